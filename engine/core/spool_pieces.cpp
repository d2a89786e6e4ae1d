/*
 * Turns a spool into the final output piece by piece. LayOutSpool rewinds the spool and has
 * MakePieces group the marked stretches of records, then either lays the pieces out one after
 * another or hands them to a Crew. Reading and writing stay on the calling thread on both paths;
 * the workers run only the layout. The two settings are plain variables without a lock, so they
 * must be set while no LayOutSpool is running.
 */
#include "engine/core/spool_pieces.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace tblw {
namespace {

size_t pieceBytes = kDefaultPieceBytes;
unsigned fixedWorkers = 0;
// Beyond this the calling thread's reads and writes are the slower part anyway.
constexpr unsigned kMaxWorkers = 4;

struct Piece {
  uint64_t first = 0, end = 0;  // records [first, end)
  size_t inSize = 0, outSize = 0;
};

// Whole marks per piece, at least one, up to about pieceBytes of spool and output.
std::vector<Piece> MakePieces(const SpoolMarks& marks, uint64_t records, uint64_t spoolSize,
                              const PieceLayout& layout) {
  if (records == 0) return {};
  struct Bound {
    uint64_t record, at;
  };
  std::vector<Bound> bounds{{0, 0}};
  uint64_t record = 0;
  for (uint64_t at : marks.starts()) {
    // With 600 records the bounds become 0, 256, 512 and 600. With 512 the mark at 512 is dropped,
    // as the closing bound already stands there and a second one would make an empty stretch.
    record += SpoolMarks::kRecordsPerMark;
    if (record >= records) break;
    bounds.push_back({record, at});
  }
  bounds.push_back({records, spoolSize});
  std::vector<Piece> pieces;
  for (size_t i = 0; i + 1 < bounds.size();) {
    // The first stretch is taken whatever its size, so one larger than pieceBytes still becomes a
    // piece and the loop moves on.
    size_t j = i + 1;
    auto sizeTo = [&](size_t k) {
      return static_cast<size_t>(bounds[k].at - bounds[i].at) +
             layout.outputSize(bounds[i].record, bounds[k].record);
    };
    while (j + 1 < bounds.size() && sizeTo(j + 1) <= pieceBytes) ++j;
    pieces.push_back({bounds[i].record, bounds[j].record,
                      static_cast<size_t>(bounds[j].at - bounds[i].at),
                      layout.outputSize(bounds[i].record, bounds[j].record)});
    i = j;
  }
  return pieces;
}

Status ReadFully(Scratch& spool, uint8_t* out, size_t size) {
  // A read may give less than was asked for; one that gives nothing must fail, or the loop would
  // never end.
  while (size > 0) {
    size_t got = 0;
    if (Status s = spool.read(out, size, &got); !s.ok()) return s;
    if (got == 0) return Status::Fail(ErrorCode::Internal, "the scratch file ended early");
    out += got;
    size -= got;
  }
  return Status::Ok();
}

Status LayOutHere(Scratch& spool, const std::vector<Piece>& pieces, const PieceLayout& layout,
                  Sink& out) {
  std::vector<uint8_t> in, laidOut;
  for (const Piece& p : pieces) {
    in.resize(p.inSize);
    laidOut.resize(p.outSize);
    if (Status s = ReadFully(spool, in.data(), p.inSize); !s.ok()) return s;
    if (Status s = layout.layOut(in.data(), p.inSize, p.first, p.end, laidOut.data()); !s.ok()) {
      return s;
    }
    if (Status s = out.write(laidOut.data(), p.outSize); !s.ok()) return s;
  }
  return Status::Ok();
}

// The calling thread reads piece after piece into a ring of slots, as far ahead as the ring
// allows, and writes the oldest once a worker has laid it out; the workers take the pieces in
// the order they were read.
class Crew {
 public:
  // Two slots more than workers: with 2 workers, pieces 0 to 3 are read before the first wait, and
  // piece 4 takes slot 0 once piece 0 is written.
  Crew(const std::vector<Piece>& pieces, const PieceLayout& layout, unsigned workers)
      : pieces_(pieces), layout_(layout), slots_(workers + 2) {
    try {
      for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
      // As many as there are; none, and the caller lays the table out itself.
    }
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;
  // Also the way out after a failure in layOut: queued pieces are dropped, but a layout in
  // progress is waited for, since it still uses a slot and the caller's pieces.
  ~Crew() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  bool staffed() const { return !threads_.empty(); }

  Status layOut(Scratch& spool, Sink& out) {
    const size_t n = pieces_.size();
    size_t read = 0;
    for (size_t written = 0; written < n; ++written) {
      // At most slots_.size() pieces are read and not yet written, so the slot filled here is
      // free. No worker looks at it until queued_ counts the piece, so filling it needs no lock.
      for (; read < n && read - written < slots_.size(); ++read) {
        const Piece& p = pieces_[read];
        Slot& s = slots_[read % slots_.size()];
        s.in.resize(p.inSize);
        s.out.resize(p.outSize);
        if (Status st = ReadFully(spool, s.in.data(), p.inSize); !st.ok()) return st;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          s.done = false;
          ++queued_;
        }
        work_.notify_one();
      }
      Slot& s = slots_[written % slots_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return s.done; });
      }
      if (!s.status.ok()) return s.status;
      if (Status st = out.write(s.out.data(), pieces_[written].outSize); !st.ok()) return st;
    }
    return Status::Ok();
  }

 private:
  struct Slot {
    std::vector<uint8_t> in, out;
    bool done = false;  // guarded by mutex_
    Status status;      // the layout's, set before done
  };

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stopping_ || taken_ < queued_; });
      if (stopping_) return;
      const size_t k = taken_++;
      Slot& s = slots_[k % slots_.size()];
      // Unlocked, so that several pieces are laid out at once; taken_ gives out each k once, so no
      // other worker uses this slot meanwhile.
      lock.unlock();
      const Piece& p = pieces_[k];
      Status st = layout_.layOut(s.in.data(), p.inSize, p.first, p.end, s.out.data());
      lock.lock();
      s.status = std::move(st);
      s.done = true;
      done_.notify_one();
    }
  }

  const std::vector<Piece>& pieces_;
  const PieceLayout& layout_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  size_t queued_ = 0, taken_ = 0;  // pieces handed to the workers, and taken by them
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// A fixed number skips the limits. Otherwise one processor is left to the calling thread: 8
// processors and 3 pieces give min(7, 4, 2) = 2 workers, while one processor, or an unknown number
// (reported as 0), gives none.
unsigned WorkersFor(size_t pieces) {
  if (fixedWorkers != 0) return fixedWorkers;
  if (pieces < 2) return 0;
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(
      std::min<size_t>({processors - 1, kMaxWorkers, pieces - 1}));
}

}  // namespace

void SetSpoolPieceBytes(size_t bytes) { pieceBytes = bytes; }
void SetSpoolLayoutWorkers(unsigned workers) { fixedWorkers = workers; }

Status LayOutSpool(Scratch& spool, const SpoolMarks& marks, uint64_t records,
                   const PieceLayout& layout, Sink& out) {
  if (Status s = spool.rewind(); !s.ok()) return s;
  // Declared before the crew, which keeps a reference to it and so must be destroyed first.
  const std::vector<Piece> pieces = MakePieces(marks, records, spool.size(), layout);
  if (const unsigned workers = WorkersFor(pieces.size()); workers > 0) {
    Crew crew(pieces, layout, workers);
    // If no thread could be started, nothing has been read yet, and the serial path still begins
    // at the start of the spool.
    if (crew.staffed()) return crew.layOut(spool, out);
  }
  return LayOutHere(spool, pieces, layout, out);
}

}  // namespace tblw
