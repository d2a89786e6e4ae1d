// The shared string table with its CONTINUE records.
#include "engine/biff/sst.h"

#include <algorithm>
#include <cassert>

namespace tblw::biff {

SstBuilder::SstBuilder(Sink& overflow) : overflow_(overflow) {
  currentData_ = AppendRecord(current_, sst::kId, sst::kCountsLength);
}

Status SstBuilder::nextRecord() {
  CloseRecord(current_, currentData_);
  if (first_.empty()) {
    first_.swap(current_);
  } else {
    Status s = overflow_.write(current_.data(), current_.size());
    if (!s.ok()) return s;
    overflowSize_ += current_.size();
  }
  current_.clear();
  currentData_ = AppendRecord(current_, continue_record::kId, 0);
  return Status::Ok();
}

namespace {

// True when the UTF-16LE unit at bytes[at] is the first of a surrogate pair.
bool HighSurrogateAt(std::string_view bytes, size_t at) {
  const uint8_t high = static_cast<uint8_t>(bytes[at + 1]);
  return high >= 0xD8 && high <= 0xDB;
}

// The bytes of the first character: two units for a surrogate pair.
size_t FirstCharacterBytes(std::string_view bytes, bool wide) {
  if (bytes.empty()) return 0;
  if (!wide) return 1;
  return bytes.size() >= 4 && HighSurrogateAt(bytes, 0) ? 4 : 2;
}

}  // namespace

Status SstBuilder::add(std::string_view bytes, size_t units, bool wide) {
  assert(units <= 0xFFFF);
  const size_t unit = wide ? 2 : 1;
  const uint8_t flags = wide ? kStringHighByte : 0;
  if (room() < sst::kStringHeaderLength + FirstCharacterBytes(bytes, wide)) {
    Status s = nextRecord();
    if (!s.ok()) return s;
  }
  le::PutU16(current_, static_cast<uint16_t>(units));
  le::PutU8(current_, flags);
  size_t done = 0;
  while (done < bytes.size()) {
    size_t n = std::min(bytes.size() - done, room() / unit * unit);
    // Readers decode each record's part of a string on its own: a surrogate pair split over
    // two records would be two broken halves.
    if (wide && n > 0 && done + n < bytes.size() && HighSurrogateAt(bytes, done + n - 2)) n -= 2;
    if (n == 0) {
      Status s = nextRecord();
      if (!s.ok()) return s;
      le::PutU8(current_, flags);  // the rest of a split string restates its flags
      continue;
    }
    le::PutBytes(current_, bytes.data() + done, n);
    done += n;
  }
  ++unique_;
  return Status::Ok();
}

void SstBuilder::close() {
  CloseRecord(current_, currentData_);
  if (first_.empty()) first_.swap(current_);
  le::SetU32(first_, kRecordHeaderSize + sst::kTotal, total_);
  le::SetU32(first_, kRecordHeaderSize + sst::kUnique, unique_);
}

}  // namespace tblw::biff
