/*
 * Keeps written bytes in memory chunks charged to a shared budget and sends the rest to a file
 * opened on demand. The chunks hold the start of the data and the file its continuation, so read
 * goes through the chunks first, and rewind sets both back to their beginning. A failed write,
 * rewind or read is kept in status_ and returned by later calls.
 */
#include "engine/core/spool.h"

#include <algorithm>
#include <cstring>

namespace tblw {
namespace {
size_t spoolMemoryCap = kDefaultSpoolMemoryCap;
}  // namespace

void SetSpoolMemoryCap(size_t bytes) { spoolMemoryCap = bytes; }
size_t SpoolMemoryCap() { return spoolMemoryCap; }

Spool::Spool(SpoolBudget& budget, OpenFile openFile)
    : budget_(budget), openFile_(std::move(openFile)) {
  // Only the first open spool takes up the cap, so a cap changed while spools are open has no
  // effect until all of them are gone.
  if (budget_.openSpools++ == 0) budget_.left = spoolMemoryCap;
}

Spool::~Spool() {
  budget_.left += held_;
  --budget_.openSpools;
}

Status Spool::Create(SpoolBudget& budget, OpenFile openFile, std::unique_ptr<Scratch>& out) {
  std::unique_ptr<Spool> spool(new Spool(budget, std::move(openFile)));
  // No memory to give: the file from the start, as a plain scratch file would be.
  if (budget.left == 0) {
    Status s = spool->openFile_(spool->file_);
    if (!s.ok()) return s;
  }
  out = std::move(spool);
  return Status::Ok();
}

Status Spool::write(const void* data, size_t size) {
  if (!status_.ok()) return status_;
  const auto* p = static_cast<const uint8_t*>(data);
  size_ += size;
  // Once the file is open, memory is not used again even if another spool gives budget back; later
  // bytes in a chunk would be read too early.
  if (file_) return spill(p, size);
  while (size > 0) {
    if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity) {
      // With 1.5 MiB left, the chunks get 1 MiB and 0.5 MiB; then the capacity is 0 and the
      // unwritten remainder spills.
      const size_t capacity = std::min(kChunkSize, budget_.left);
      if (capacity == 0) return spill(p, size);
      chunks_.push_back({std::make_unique_for_overwrite<uint8_t[]>(capacity), capacity, 0});
      budget_.left -= capacity;
      held_ += capacity;
    }
    Chunk& c = chunks_.back();
    const size_t n = std::min(size, c.capacity - c.used);
    std::memcpy(c.bytes.get() + c.used, p, n);
    c.used += n;
    p += n;
    size -= n;
  }
  return Status::Ok();
}

Status Spool::spill(const uint8_t* data, size_t size) {
  if (!file_) {
    if (Status s = openFile_(file_); !s.ok()) return status_ = s;
  }
  Status s = file_->write(data, size);
  if (!s.ok()) status_ = s;
  return s;
}

Status Spool::rewind() {
  if (!status_.ok()) return status_;
  readChunk_ = 0;
  readPos_ = 0;
  if (file_) {
    Status s = file_->rewind();
    if (!s.ok()) status_ = s;
    return s;
  }
  return Status::Ok();
}

Status Spool::read(void* data, size_t size, size_t* got) {
  *got = 0;
  if (!status_.ok()) return status_;
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0 && readChunk_ < chunks_.size()) {
    const Chunk& c = chunks_[readChunk_];
    const size_t n = std::min(size, c.used - readPos_);
    std::memcpy(p, c.bytes.get() + readPos_, n);
    p += n;
    size -= n;
    *got += n;
    readPos_ += n;
    if (readPos_ == c.used) {
      ++readChunk_;
      readPos_ = 0;
    }
  }
  // One call can cross from memory to file: asked for 16 bytes with 10 left in the chunks, it
  // requests the other 6 here.
  if (size == 0 || !file_) return Status::Ok();
  size_t fromFile = 0;
  Status s = file_->read(p, size, &fromFile);
  if (!s.ok()) return status_ = s;
  *got += fromFile;
  return Status::Ok();
}

}  // namespace tblw
