/*
 * Gathers the bytes of a block's records in one buffer, then admits the records one by one and
 * appends those admitted to the spool in a single write.
 */
#include "engine/core/spool_block.h"

namespace tblw {

void SpoolBlock::addRecord(const uint8_t* data, size_t size) {
  bytes.append(reinterpret_cast<const char*>(data), size);
  // Records of 5 and 7 bytes give ends 5 and 12; the 32-bit offsets require a block below 4 GiB.
  ends.push_back(static_cast<uint32_t>(bytes.size()));
}

void SpoolBlock::widen(size_t field, size_t width) {
  // ends.size() is the number of the record not yet added, so widen must come before that record's
  // addRecord.
  widenings.push_back({static_cast<uint32_t>(ends.size()), static_cast<uint32_t>(field),
                       static_cast<uint32_t>(width)});
}

void SpoolBlock::clear() {
  LaneBlock::clear();
  ends.clear();
  widenings.clear();
  notes.clearCounts();
}

Status TakeSpoolBlock(SpoolBlock& block, uint64_t firstRecord, size_t records, Scratch& spool,
                      SpoolMarks& marks, uint64_t& spooled, TextNotes& notes,
                      const std::function<void(size_t, size_t)>& widen,
                      const std::function<Status(uint64_t)>& admit, size_t* taken) {
  *taken = 0;
  if (records > block.ends.size())
    return Status::Fail(ErrorCode::Internal, "a block holds fewer records than it says");
  const uint64_t start = spool.size();
  size_t next = 0;  // the next widening
  Status refusal;
  size_t k = 0;
  for (; k < records; ++k) {
    for (; next < block.widenings.size() && block.widenings[next].record == k; ++next)
      widen(block.widenings[next].field, block.widenings[next].width);
    refusal = admit(firstRecord + k);
    if (!refusal.ok()) break;
    ++spooled;
    marks.recordSpooled(spooled, start + block.ends[k]);
  }
  if (k > 0) {
    // Records admitted before a refusal are still written: refused at k = 2, the first ends[1]
    // bytes go out.
    if (Status s = spool.write(block.bytes.data(), block.ends[k - 1]); !s.ok()) return s;
  }
  *taken = k;
  if (!refusal.ok()) return refusal;
  notes.addCounts(block.notes);
  return Status::Ok();
}

}  // namespace tblw
