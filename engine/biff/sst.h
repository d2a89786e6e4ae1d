// The shared string table: the SST record and its CONTINUE records, built as strings arrive.
//
// A record holds at most 8,224 bytes of data, so the table goes on in CONTINUE records. A
// string's count and flags (3 bytes) never part from its first character: when they would, the
// string starts in the next record. A string split across records goes on, in the next
// record, with a flags byte of its own before the rest of its characters; a UTF-16 character is
// never split, nor a surrogate pair (a character beyond U+FFFF) parted over two records.
//
// Only the SST record (whose counts are known at the end) and the record being filled stay in
// memory; each CONTINUE record filled before them goes to an overflow sink (a scratch file),
// so the table's size in memory is bounded whatever the number of strings.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/biff/record.h"
#include "engine/biff/strings.h"
#include "engine/core/writer.h"

namespace tblw::biff {

namespace sst {
inline constexpr uint16_t kId = 0x00FC;
inline constexpr uint16_t kCountsLength = 8;  // then the strings
inline constexpr size_t kTotal = 0, kUnique = 4;
inline constexpr size_t kStringHeaderLength = 3;  // u16 character count, flags
}  // namespace sst

class SstBuilder {
 public:
  // `overflow` receives the CONTINUE records between the SST record and the last one.
  explicit SstBuilder(Sink& overflow);

  // Appends a string: it is string number unique() before the call.
  Status add(const BiffText& text) { return add(text.bytes, text.units, text.wide); }
  // The same from the characters as stored (units bytes, or 2 * units when wide).
  Status add(std::string_view bytes, size_t units, bool wide);
  // Counts one cell that refers to the table.
  void addReference() { ++total_; }

  uint32_t unique() const { return unique_; }
  // The bytes of the whole table as it stands (SST, the overflow, the record being filled).
  uint64_t size() const { return first_.size() + overflowSize_ + current_.size(); }

  // Completes the table. It is then written as head(), what the overflow sink received, and
  // tail(), in this order.
  void close();
  const Bytes& head() const { return first_; }
  const Bytes& tail() const { return current_; }

 private:
  size_t room() const { return kMaxRecordData - (current_.size() - currentData_); }
  Status nextRecord();

  Sink& overflow_;
  Bytes first_;    // the SST record once full (or once closed)
  Bytes current_;  // the record being filled
  size_t currentData_ = 0;
  uint64_t overflowSize_ = 0;
  uint32_t total_ = 0;
  uint32_t unique_ = 0;
};

}  // namespace tblw::biff
