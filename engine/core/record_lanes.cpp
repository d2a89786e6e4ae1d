/*
 * Passes blocks of records from several filling threads to one draining thread through a ring of
 * slots. open gives a block its slot, the setters and write fill it without the lock, close marks
 * it Done under the lock, and drain takes the slots in block order and frees them for later
 * blocks. A slot thus belongs to one side at a time, and a lane must not be used by two threads at
 * once.
 */
#include "engine/core/record_lanes.h"

#include <algorithm>
#include <cstring>

namespace tblw {

RecordLanes::RecordLanes(std::span<const Variable> variables, uint32_t blocks, uint32_t inFlight,
                         const Writer* layingOut)
    : variables_(variables), layingOut_(layingOut), width_(variables.size()), blocks_(blocks),
      slots_(std::max<uint32_t>(inFlight, 1)) {
  if (layingOut_ == nullptr) return;
  for (Slot& s : slots_) s.laidOut = layingOut_->makeLaneBlock();
}

void RecordLanes::viewRow(const Slot& s, const Kept* kept, std::vector<Value>& row) const {
  row.resize(width_);
  for (size_t i = 0; i < width_; ++i) {
    row[i].kind = kept[i].kind;
    row[i].number = kept[i].number;
    row[i].text = std::string_view(s.texts.data() + kept[i].at, kept[i].size);
    row[i].error = kept[i].error;
  }
}

int32_t RecordLanes::open(uint32_t block, uint64_t firstRecord) {
  const size_t n = slots_.size();
  std::unique_lock<std::mutex> lock(mutex_);
  // Block b takes slot b % n once block b - n, which held it, has been drained.
  room_.wait(lock, [&] { return stopped_ || block < drained_ + n; });
  if (stopped_ || block >= blocks_) return -1;
  // With 3 slots, block 5 gets lane 2, once drained_ has reached 3 and block 2 has left it.
  const auto lane = static_cast<int32_t>(block % n);
  Slot& s = slots_[static_cast<size_t>(lane)];
  s.state = State::Filling;
  s.block = block;
  s.firstRecord = firstRecord;
  s.endsRun = false;
  s.failure = Status::Ok();
  s.records = 0;
  s.texts.clear();
  // The rest of the reset needs no lock: drain leaves the slot alone until it is Done with this
  // block number.
  lock.unlock();
  if (s.laidOut) s.laidOut->clear();
  s.values.assign(width_, Kept{});
  return lane;
}

RecordLanes::Kept* RecordLanes::value(int32_t lane, int32_t index) {
  if (lane < 0 || static_cast<size_t>(lane) >= slots_.size() || index < 0 ||
      static_cast<size_t>(index) >= width_)
    return nullptr;
  Slot& s = slots_[static_cast<size_t>(lane)];
  // Laid out, the one row is reused for every record. Otherwise, with 4 values per record, 2
  // records complete and index 1, the place is 2 * 4 + 1 = 9.
  const size_t row = layingOut_ != nullptr ? 0 : s.records;
  return &s.values[row * width_ + static_cast<size_t>(index)];
}

bool RecordLanes::setNumber(int32_t lane, int32_t index, double number) {
  Kept* v = value(lane, index);
  if (v == nullptr) return false;
  *v = Kept{ValueKind::Number, number, 0, 0};
  return true;
}

// text must end in a zero byte. Setting a value again appends its new text and leaves the earlier
// bytes unused until texts is cleared.
bool RecordLanes::setText(int32_t lane, int32_t index, const char* text, bool error) {
  Kept* v = value(lane, index);
  if (v == nullptr) return false;
  std::vector<char>& texts = slots_[static_cast<size_t>(lane)].texts;
  const size_t size = std::strlen(text);
  const size_t at = texts.size();
  texts.insert(texts.end(), text, text + size);
  *v = Kept{ValueKind::Text, 0.0, at, size, error};
  return true;
}

bool RecordLanes::setMissing(int32_t lane, int32_t index) {
  Kept* v = value(lane, index);
  if (v == nullptr) return false;
  *v = Kept{};
  return true;
}

bool RecordLanes::write(int32_t lane) {
  if (lane < 0 || static_cast<size_t>(lane) >= slots_.size()) return false;
  Slot& s = slots_[static_cast<size_t>(lane)];
  if (layingOut_ != nullptr) {
    viewRow(s, s.values.data(), s.row);
    // s.records grows only after success, so a record that fails here is left out while those
    // before it still reach drain.
    Status st = layingOut_->layOutRecord(s.row, s.firstRecord + s.records, *s.laidOut);
    if (!st.ok()) {
      fail(lane, std::move(st));
      return false;
    }
    ++s.records;
    std::fill(s.values.begin(), s.values.end(), Kept{});
    s.texts.clear();
  } else {
    ++s.records;
    s.values.resize((s.records + 1) * width_);  // the next record starts with missing values
  }
  // A stale answer only fills a record more, which is never drained.
  return !halted_.load(std::memory_order_relaxed);
}

void RecordLanes::close(int32_t lane, bool endsRun, Status failure) {
  if (lane < 0 || static_cast<size_t>(lane) >= slots_.size()) return;
  Slot& s = slots_[static_cast<size_t>(lane)];
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A failure already noted by write or fail wins over the one passed in, and either ends the
    // run whatever endsRun says.
    if (s.failure.ok()) s.failure = std::move(failure);
    s.endsRun = endsRun || !s.failure.ok();
    s.state = State::Done;
  }
  ready_.notify_all();
}

void RecordLanes::fail(int32_t lane, Status failure) {
  if (lane < 0 || static_cast<size_t>(lane) >= slots_.size()) return;
  Slot& s = slots_[static_cast<size_t>(lane)];
  if (s.failure.ok()) s.failure = std::move(failure);
}

void RecordLanes::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so that a thread in open cannot test stopped_, miss the change and sleep
    // through the notification.
    stopped_ = true;
    halted_.store(true, std::memory_order_relaxed);
  }
  room_.notify_all();
  ready_.notify_all();
}

RecordLanes::End RecordLanes::drain(
    const std::function<Status(std::span<const Value>)>& write,
    const std::function<Status(LaneBlock&, uint64_t, size_t)>& take, Status* failure) {
  std::vector<Value> record;
  End end = End::All;
  for (uint32_t b = 0; b < blocks_ && end == End::All; ++b) {
    Slot& s = slots_[b % slots_.size()];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Only close ends this wait, not stop, so every block that drain reaches must be opened and
      // closed.
      ready_.wait(lock, [&] { return s.state == State::Done && s.block == b; });
    }
    // Closed, so nobody else touches the slot until it is handed out again below.
    if (layingOut_ != nullptr && s.records != 0) {
      if (Status st = take(*s.laidOut, s.firstRecord, s.records); !st.ok()) {
        *failure = std::move(st);
        end = End::Failed;
      }
    }
    for (size_t r = 0; layingOut_ == nullptr && r < s.records; ++r) {
      viewRow(s, s.values.data() + r * width_, record);
      if (Status st = write(record); !st.ok()) {
        *failure = std::move(st);
        end = End::Failed;
        break;
      }
    }
    // Looked at after the records, so that those completed before the failure are handed on first.
    if (end == End::All && !s.failure.ok()) {
      *failure = s.failure;
      end = End::Failed;
    } else if (end == End::All && s.endsRun) {
      end = End::EndedEarly;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      s.state = State::Free;
      ++drained_;
    }
    room_.notify_all();
  }
  stop();
  return end;
}

}  // namespace tblw
