// The shared dBase writer: records go to a scratch file as they come, with each field's
// longest value noted; finish() chooses the widths and decimals, writes the header and then
// copies the records once from the scratch file into their fixed-width form, in pieces laid
// out on worker threads (core/spool_pieces.h). Records handed over in lanes are spooled on
// the lanes' threads, each block with its own field stats, and taken in row order
// (core/spool_block.h): the scratch file, the stats and the notes are those of one thread.
#include "engine/dbase/dbase.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>

#include "engine/core/date_hub.h"
#include "engine/core/spool_block.h"
#include "engine/core/spool_pieces.h"
#include "engine/core/text_notes.h"
#include "engine/core/value_text.h"

namespace tblw::dbase {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A text that reads in full as a finite number, in the C locale's form whatever the process
// locale is.
std::optional<double> ParseNumberText(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The toolkit's calendar: Julian leap years up to 1752, Gregorian after.
  const bool leap = year % 4 == 0 && (year <= 1752 || year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ReadDigits(std::string_view s, int& out) {
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// YYYYMMDD of a text written YYYY-MM-DD or YYYYMMDD that names a real day of the years 1..9999.
bool ParseDateText(std::string_view text, char out[8]) {
  text = TrimBlanks(text);
  std::string_view y, m, d;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  } else if (text.size() == 8) {
    y = text.substr(0, 4), m = text.substr(4, 2), d = text.substr(6, 2);
  } else {
    return false;
  }
  int year = 0, month = 0, day = 0;
  if (!ReadDigits(y, year) || !ReadDigits(m, month) || !ReadDigits(d, day)) return false;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return false;
  }
  std::copy(y.begin(), y.end(), out);
  std::copy(m.begin(), m.end(), out + 4);
  std::copy(d.begin(), d.end(), out + 6);
  return true;
}

void PutDigits(int value, int count, char* out) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

std::string WithThousands(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Numbers are counted by the decimals they need; the last count takes every number that needs
// more than 15, the most any format's field has.
constexpr int kDecimalCounts = 17;

// What the values of one field have needed so far.
struct FieldStats {
  size_t textLength = 0;  // C: longest encoded text
  bool anyNumber = false; // N: at least one value
  int decimals = 0;       // N: most decimals needed
  int intLength = 0;      // N: widest sign and integer part
  int roundedLength = 0;  // N: the same when written with no decimals
  double smallest = 0.0;  // N: the nonzero value nearest zero, 0 when none
  uint64_t smallestRecord = 0;
  // N: the numbers by the decimals they need, and the first record of each, so that finish()
  // can count those its decimals round.
  std::array<uint64_t, kDecimalCounts> byDecimals{};
  std::array<uint64_t, kDecimalCounts> firstByDecimals{};
};

// The stats of a field's later records (a lane's block) joined to those of the records before
// them, as if one run had seen them all: on a tie the earlier record stays the one named.
void Merge(FieldStats& into, const FieldStats& later) {
  into.textLength = std::max(into.textLength, later.textLength);
  into.anyNumber = into.anyNumber || later.anyNumber;
  into.decimals = std::max(into.decimals, later.decimals);
  into.intLength = std::max(into.intLength, later.intLength);
  into.roundedLength = std::max(into.roundedLength, later.roundedLength);
  if (later.smallest != 0.0 &&
      (into.smallest == 0.0 || std::fabs(later.smallest) < std::fabs(into.smallest))) {
    into.smallest = later.smallest;
    into.smallestRecord = later.smallestRecord;
  }
  for (size_t d = 0; d < into.byDecimals.size(); ++d) {
    if (into.byDecimals[d] == 0) into.firstByDecimals[d] = later.firstByDecimals[d];
    into.byDecimals[d] += later.byDecimals[d];
  }
}

// Spool layout of one value, as small as it goes, since a large table's spool is read back
// from its scratch file at the close: C u8 length + bytes; N u8 0 (blank), or u8 n and the
// number's shortest text of n bytes (the common numbers, which that text gives back exactly),
// or kSpooledDouble and the f64; D u32 YYYYMMDD, 0 blank. A record is assembled in place in
// one buffer as wide as the widest record can be, and goes to the spool in one write.
constexpr uint8_t kSpooledDouble = 0xFF;
static_assert(sizeof(NumberShape::shortest) < kSpooledDouble);
constexpr size_t kSpooledNumberBound = 1 + std::max<size_t>(sizeof(NumberShape::shortest), 8);
constexpr size_t kSpooledTextBound = 1 + kMaxTextLength;
constexpr size_t kSpooledDate = 4;

// What the records spooled so far have told of the fields.
struct Learned {
  std::vector<FieldStats> stats;
  std::vector<size_t> lowerBound;  // per field: a width the final field cannot be narrower than
  size_t recordBound = 1;
};

// What spooling records changes: the writer's own for records handed over one at a time, a
// lane's (in its block) for records spooled in lanes.
struct Spooling : Learned {
  std::vector<uint8_t> buf;  // the record being spooled
  std::u32string decoded;
  std::string encoded;
  TextNotes* notes = nullptr;
  SpoolBlock* block = nullptr;  // a lane's: where each widening is kept
};

struct DbaseBlock final : SpoolBlock {
  Spooling spooling;
  Learned fresh;  // as begin() left the writer: each block's start
  void clear() override {
    SpoolBlock::clear();
    static_cast<Learned&>(spooling) = fresh;
  }
};

class DbaseWriter final : public Writer, private PieceLayout {
 public:
  DbaseWriter(WriterHost& host, const Format& format) : host_(host), format_(format) {}

  Status begin(std::span<const Variable> variables) override {
    if (variables.empty()) {
      return Status::Fail(ErrorCode::BadVariable,
                          std::string("a ") + format_.title + " table needs at least one column");
    }
    if (variables.size() > format_.maxFields) {
      return Status::Fail(ErrorCode::TooManyFields,
                          std::to_string(variables.size()) + " columns, " + format_.title +
                              " holds at most " + std::to_string(format_.maxFields) + " fields");
    }
    variables_.assign(variables.begin(), variables.end());
    const std::vector<std::string> names = MakeFieldNames(variables);
    if (const std::string renamed = RenamedFields(variables, names); !renamed.empty()) {
      if (Status s = host_.textNotes().fileChange("field names: " + renamed); !s.ok()) return s;
    }
    fields_.resize(variables.size());
    own_.stats.assign(variables.size(), FieldStats{});
    own_.lowerBound.assign(variables.size(), 1);
    own_.notes = &host_.textNotes();
    for (size_t i = 0; i < variables.size(); ++i) {
      fields_[i].name = names[i];
      switch (variables[i].type) {
        case VarType::Numeric: fields_[i].type = 'N'; break;
        case VarType::Date:
          fields_[i].type = format_.hasDateType ? 'D' : 'C';
          own_.lowerBound[i] = 8;
          break;
        case VarType::Text: fields_[i].type = 'C'; break;
      }
    }
    own_.recordBound = 1;
    for (size_t w : own_.lowerBound) own_.recordBound += w;
    size_t spooled = 0;
    for (const Variable& v : variables) {
      spooled += v.type == VarType::Numeric ? kSpooledNumberBound
                 : v.type == VarType::Date  ? kSpooledDate
                                            : kSpooledTextBound;
    }
    own_.buf.resize(spooled);
    fresh_ = static_cast<const Learned&>(own_);
    return host_.openScratch(scratch_);
  }

  Status record(std::span<const Value> values, uint64_t recordIndex) override {
    if (!scratch_ || values.size() != variables_.size()) {
      return Status::Fail(ErrorCode::Internal, "a record does not match the dictionary");
    }
    if (recordCount_ >= format_.maxRecords) return tooManyRecords(recordIndex);
    size_t size = 0;
    if (Status s = spool(values, recordIndex, own_, &size); !s.ok()) return s;
    // Widths only grow, so a record that is already too long is reported at once.
    if (own_.recordBound > format_.maxRecordLength) return recordTooLong(own_.recordBound);
    ++recordCount_;
    Status s = scratch_->write(own_.buf.data(), size);
    if (s.ok()) marks_.recordSpooled(recordCount_, scratch_->size());
    return s;
  }

  uint64_t recordLimit() const override { return format_.maxRecords; }
  bool worthAPipeline() const override { return true; }
  bool takesLanes() const override { return true; }
  bool laysOutInLanes() const override { return true; }

  std::unique_ptr<LaneBlock> makeLaneBlock() const override {
    auto block = std::make_unique<DbaseBlock>();
    TextNotes& notes = host_.textNotes();
    block->notes.begin(variables_, notes.strict());
    block->fresh = fresh_;
    block->spooling.buf.resize(own_.buf.size());
    block->spooling.notes = &block->notes;
    block->spooling.block = block.get();
    block->clear();
    return block;
  }

  // The count limit is the same for every record; the record's length is judged when the
  // block is taken, with the widths of every record before it.
  Status layOutRecord(std::span<const Value> values, uint64_t recordIndex,
                      LaneBlock& laneBlock) const override {
    auto& block = static_cast<DbaseBlock&>(laneBlock);
    if (values.size() != variables_.size())
      return Status::Fail(ErrorCode::Internal, "a record does not match the dictionary");
    // In lanes every record reaches the table, so a record's index is the count before it.
    if (recordIndex >= format_.maxRecords) return tooManyRecords(recordIndex);
    size_t size = 0;
    if (Status s = spool(values, recordIndex, block.spooling, &size); !s.ok()) return s;
    block.addRecord(block.spooling.buf.data(), size);
    return Status::Ok();
  }

  Status takeLaneBlock(LaneBlock& laneBlock, uint64_t firstRecord, size_t records, Sink&,
                       size_t* taken) override {
    auto& block = static_cast<DbaseBlock&>(laneBlock);
    *taken = 0;
    if (!scratch_) return Status::Fail(ErrorCode::Internal, "the table was never begun");
    const auto widen = [this](size_t i, size_t width) { raiseBound(own_, i, width); };
    const auto admit = [this](uint64_t) {
      return own_.recordBound > format_.maxRecordLength ? recordTooLong(own_.recordBound)
                                                        : Status::Ok();
    };
    Status s = TakeSpoolBlock(block, firstRecord, records, *scratch_, marks_, recordCount_,
                              *own_.notes, widen, admit, taken);
    for (size_t i = 0; i < own_.stats.size(); ++i) Merge(own_.stats[i], block.spooling.stats[i]);
    return s;
  }

  Status finish() override {
    if (!scratch_) return Status::Fail(ErrorCode::Internal, "the table was never begun");
    size_t recordLength = 1;
    for (size_t i = 0; i < fields_.size(); ++i) {
      fitField(i);
      recordLength += fields_[i].width;
    }
    if (recordLength > format_.maxRecordLength) return recordTooLong(recordLength);
    for (size_t i = 0; i < fields_.size(); ++i) {
      Status s = checkSmallest(i);
      if (s.ok()) s = noteRounded(i);
      if (!s.ok()) return s;
    }

    Sink& out = host_.output();
    const le::Bytes header = format_.header(fields_, static_cast<uint32_t>(recordCount_),
                                            static_cast<uint16_t>(recordLength), host_.today());
    Status s = out.write(header.data(), header.size());
    if (!s.ok()) return s;
    recordLength_ = recordLength;
    s = LayOutSpool(*scratch_, marks_, recordCount_, *this, out);
    if (!s.ok()) return s;
    const char end = static_cast<char>(kEndOfFile);
    return out.write(&end, 1);
  }

 private:
  std::string column(size_t i) const {
    if (variables_[i].name.empty()) return "column " + std::to_string(i + 1);
    return "column \"" + variables_[i].name + "\"";
  }
  static std::string recordLabel(uint64_t recordIndex) {
    return "record " + WithThousands(recordIndex + 1);
  }

  Status recordTooLong(size_t length) const {
    return Status::Fail(ErrorCode::RecordTooLong,
                        "the fields need " + WithThousands(length) + " bytes per record, " +
                            format_.title + " allows " + WithThousands(format_.maxRecordLength));
  }

  static void raiseBound(Spooling& sp, size_t i, size_t width) {
    if (width <= sp.lowerBound[i]) return;
    sp.recordBound += width - sp.lowerBound[i];
    sp.lowerBound[i] = width;
    if (sp.block != nullptr) sp.block->widen(i, width);
  }

  // The record after the most the format holds, recordIndex counting from 0.
  Status tooManyRecords(uint64_t recordIndex) const {
    return Status::Fail(ErrorCode::TooManyRecords,
                        "record " + WithThousands(recordIndex + 1) + ": " + format_.title +
                            " holds at most " + WithThousands(format_.maxRecords) + " records");
  }

  // Spools the record into sp.buf (*size bytes), its stats and notes into sp's.
  Status spool(std::span<const Value> values, uint64_t recordIndex, Spooling& sp,
               size_t* size) const {
    uint8_t* at = sp.buf.data();
    for (size_t i = 0; i < values.size(); ++i) {
      Status s;
      switch (variables_[i].type) {
        case VarType::Numeric: s = putNumber(i, values[i], recordIndex, sp, at); break;
        case VarType::Date: s = putDate(i, values[i], recordIndex, at); break;
        case VarType::Text: s = putText(i, values[i], recordIndex, sp, at); break;
      }
      if (!s.ok()) return s;
    }
    *size = static_cast<size_t>(at - sp.buf.data());
    return Status::Ok();
  }

  // Moves `at` past the spooled value. A cut or a replaced character is noted, or in strict
  // mode fails the record.
  Status putText(size_t i, const Value& v, uint64_t recordIndex, Spooling& sp,
                 uint8_t*& at) const {
    std::string_view text;
    TextNotes& notes = *sp.notes;
    std::u32string& decoded = sp.decoded;
    std::string& encoded = sp.encoded;
    if (v.kind == ValueKind::Text && EncodesAsItStands(v.text)) {
      text = v.text;  // the same bytes in the code page
      if (text.size() > kMaxTextLength) {
        Status s = notes.cut(i, recordIndex, text.size(), kMaxTextLength);
        if (!s.ok()) return s;
        text = text.substr(0, kMaxTextLength);
      }
    } else if (v.kind == ValueKind::Text) {
      DecodeHostText(v.text, decoded);
      // One byte per character in the DOS code pages: cut as characters, never splitting one,
      // and only what is kept counts as replaced.
      if (decoded.size() > kMaxTextLength) {
        Status s = notes.cut(i, recordIndex, decoded.size(), kMaxTextLength);
        if (!s.ok()) return s;
        decoded.resize(kMaxTextLength);
      }
      char32_t first = 0;
      const size_t replaced = EncodeCodePage(decoded, format_.codePage, encoded, &first);
      if (Status s = notes.replaced(i, recordIndex, replaced, first, format_.codePage); !s.ok()) {
        return s;
      }
      text = encoded;
    } else if (v.kind == ValueKind::Number) {
      encoded = ShortestNumberText(v.number);
      text = encoded;
    }
    const size_t n = std::min(text.size(), kMaxTextLength);
    *at++ = static_cast<uint8_t>(n);
    if (n != 0) std::memcpy(at, text.data(), n);
    FieldStats& st = sp.stats[i];
    if (n > st.textLength) {
      st.textLength = n;
      raiseBound(sp, i, n);
    }
    at += n;
    return Status::Ok();
  }

  // Moves `at` past the spooled value.
  Status putNumber(size_t i, const Value& v, uint64_t recordIndex, Spooling& sp,
                   uint8_t*& at) const {
    std::optional<double> number;
    if (v.kind == ValueKind::Number) {
      number = v.number;
    } else if (v.kind == ValueKind::Text) {
      number = ParseNumberText(v.text);  // a text that is no number leaves the field blank
    }
    if (!number) {
      *at++ = 0;
      return Status::Ok();
    }
    double x = *number == 0.0 ? 0.0 : *number;  // no negative zero
    NumberShape shape;
    if (!ShapeNumber(x, shape)) {
      return Status::Fail(ErrorCode::ValueTooLarge, column(i) + ", " + recordLabel(recordIndex) +
                                                        ": " + ShortestNumberText(x) +
                                                        " is not a finite number");
    }
    if (shape.intLength > format_.maxNumericWidth) {
      return Status::Fail(ErrorCode::ValueTooLarge,
                          column(i) + ", " + recordLabel(recordIndex) + ": " + ShortestNumberText(x) +
                              " needs " + std::to_string(shape.intLength) + " digits, " +
                              format_.title + " numbers have at most " +
                              std::to_string(format_.maxNumericWidth));
    }
    FieldStats& st = sp.stats[i];
    st.anyNumber = true;
    st.decimals = std::max(st.decimals, shape.decimals);
    st.intLength = std::max(st.intLength, shape.intLength);
    st.roundedLength = std::max(st.roundedLength, shape.roundedLength);
    if (x != 0.0 && (st.smallest == 0.0 || std::fabs(x) < std::fabs(st.smallest))) {
      st.smallest = x;
      st.smallestRecord = recordIndex;
    }
    const auto need = static_cast<size_t>(std::min(shape.decimals, kDecimalCounts - 1));
    if (st.byDecimals[need]++ == 0) st.firstByDecimals[need] = recordIndex;
    raiseBound(sp, i, static_cast<size_t>(st.intLength));
    // The shortest text made for the shape goes along, so finish() need not make it again.
    if (shape.shortestLength > 0) {
      *at++ = shape.shortestLength;
      std::memcpy(at, shape.shortest, shape.shortestLength);
      at += shape.shortestLength;
    } else {
      *at++ = kSpooledDouble;
      le::StoreF64(at, x);
      at += 8;
    }
    return Status::Ok();
  }

  // Moves `at` past the spooled value.
  Status putDate(size_t i, const Value& v, uint64_t recordIndex, uint8_t*& at) const {
    uint32_t ymd = 0;  // blank
    if (v.kind == ValueKind::Number) {
      const std::optional<CivilDate> date = DateValueToCivil(v.number);
      if (!date || date->year < 1 || date->year > 9999) {
        return Status::Fail(ErrorCode::DateOutOfRange,
                            column(i) + ", " + recordLabel(recordIndex) + ": " + format_.title +
                                " holds dates of the years 1 to 9999 only");
      }
      ymd = static_cast<uint32_t>(date->year * 10000 + date->month * 100 + date->day);
    } else if (v.kind == ValueKind::Text) {
      char digits[8];
      int read = 0;
      if (ParseDateText(v.text, digits) && ReadDigits(std::string_view(digits, 8), read)) {
        ymd = static_cast<uint32_t>(read);
      }
    }
    le::StoreU32(at, ymd);
    at += kSpooledDate;
    return Status::Ok();
  }

  std::vector<FieldLayout> layout() const override {
    std::vector<FieldLayout> fields;
    for (const Field& f : fields_) fields.push_back({f.type, f.width, f.decimals});
    return fields;
  }

  // The final width and decimals of field i.
  void fitField(size_t i) {
    Field& f = fields_[i];
    const FieldStats& st = own_.stats[i];
    if (variables_[i].type == VarType::Date) {
      f.width = 8;
      f.decimals = 0;
      return;
    }
    if (variables_[i].type == VarType::Text) {
      f.width = static_cast<uint8_t>(std::max<size_t>(1, st.textLength));
      f.decimals = 0;
      return;
    }
    if (!st.anyNumber) {
      f.width = 1;
      f.decimals = 0;
      return;
    }
    const int maxWidth = format_.maxNumericWidth;
    int decimals = std::min(st.decimals, format_.maxDecimals);
    int width = st.intLength + (decimals > 0 ? decimals + 1 : 0);
    if (width > maxWidth) {
      // Fewer decimals may round a value up into one more integer digit (99.996 -> 100.00):
      // leave room for the integer part of every value rounded to no decimals.
      const int intLength = std::min(st.roundedLength, maxWidth);
      const int room = maxWidth - intLength;
      decimals = room >= 2 ? std::min(decimals, room - 1) : 0;
      width = intLength + (decimals > 0 ? decimals + 1 : 0);
    }
    f.width = static_cast<uint8_t>(width);
    f.decimals = static_cast<uint8_t>(decimals);
  }

  // Rounding is monotone in the magnitude: when the value nearest zero keeps a digit, all do.
  Status checkSmallest(size_t i) const {
    const FieldStats& st = own_.stats[i];
    if (fields_[i].type != 'N' || st.smallest == 0.0) return Status::Ok();
    char buf[48];
    const size_t n = FormatNumber(st.smallest, fields_[i].decimals, buf, sizeof buf);
    if (std::any_of(buf, buf + n, [](char c) { return c >= '1' && c <= '9'; })) {
      return Status::Ok();
    }
    return Status::Fail(ErrorCode::ValueTooLarge,
                        column(i) + ", " + recordLabel(st.smallestRecord) + ": " +
                            ShortestNumberText(st.smallest) + " has no digit within the column's " +
                            std::to_string(fields_[i].decimals) +
                            " decimals (the column's largest numbers leave no room for more)");
  }

  // The numbers that needed more decimals than the field has are rounded: noted per column,
  // or in strict mode refused with the first of them.
  Status noteRounded(size_t i) const {
    if (fields_[i].type != 'N' || variables_[i].type != VarType::Numeric) return Status::Ok();
    const FieldStats& st = own_.stats[i];
    uint64_t rounded = 0;
    uint64_t first = UINT64_MAX;
    for (int d = fields_[i].decimals + 1; d < kDecimalCounts; ++d) {
      if (st.byDecimals[static_cast<size_t>(d)] == 0) continue;
      rounded += st.byDecimals[static_cast<size_t>(d)];
      first = std::min(first, st.firstByDecimals[static_cast<size_t>(d)]);
    }
    if (rounded == 0) return Status::Ok();
    const int decimals = fields_[i].decimals;
    const std::string to = decimals == 0 ? std::string("whole numbers")
                                         : std::to_string(decimals) +
                                               (decimals == 1 ? " decimal" : " decimals");
    const std::string why = std::string(" (") + format_.title + " holds " +
                            std::to_string(format_.maxNumericWidth) + " digits)";
    TextNotes& notes = host_.textNotes();
    if (notes.strict()) {
      return Status::Fail(ErrorCode::ValueChanged, column(i) + ", " + recordLabel(first) +
                                                       ": a number rounded to " + to + why);
    }
    notes.add(i, std::to_string(rounded) + (rounded == 1 ? " number" : " numbers") +
                     " rounded to " + to + why);
    return Status::Ok();
  }

  size_t outputSize(uint64_t first, uint64_t end) const override {
    return static_cast<size_t>(end - first) * recordLength_;
  }

  // Runs on the close's worker threads: reads nothing but the fields and the piece.
  Status layOut(const uint8_t* in, size_t inSize, uint64_t first, uint64_t end,
                uint8_t* out) const override {
    const uint8_t* const stop = in + inSize;
    std::memset(out, ' ', outputSize(first, end));
    char* line = reinterpret_cast<char*>(out);
    for (uint64_t r = first; r < end; ++r, line += recordLength_) {
      line[0] = static_cast<char>(kRecordFlag);
      char* at = line + 1;
      for (size_t i = 0; i < fields_.size(); ++i) {
        Status s = copyField(in, stop, i, r, at);
        if (!s.ok()) return s;
        at += fields_[i].width;
      }
    }
    if (in != stop) {
      return Status::Fail(ErrorCode::Internal, "the spooled records do not fill their piece");
    }
    return Status::Ok();
  }

  static Status Ended() {
    return Status::Fail(ErrorCode::Internal, "the scratch file ended early");
  }

  // Moves `in` past the spooled value.
  Status copyField(const uint8_t*& in, const uint8_t* stop, size_t i, uint64_t recordIndex,
                   char* dst) const {
    const Field& f = fields_[i];
    const auto left = static_cast<size_t>(stop - in);
    switch (variables_[i].type) {
      case VarType::Text: {
        if (left < 1 || left - 1 < in[0]) return Ended();
        const uint8_t len = in[0];
        // The field is as wide as its longest text: copied straight into the line,
        // left-aligned on the blanks already there.
        if (len > f.width) {
          return Status::Fail(ErrorCode::Internal, column(i) + ", " + recordLabel(recordIndex) +
                                                       ": the text does not fit its field");
        }
        std::memcpy(dst, in + 1, len);
        in += 1 + len;
        return Status::Ok();
      }
      case VarType::Date: {
        if (left < kSpooledDate) return Ended();
        const uint32_t ymd = le::GetU32(in);
        in += kSpooledDate;
        if (ymd != 0) PutDigits(static_cast<int>(ymd), 8, dst);  // else blank
        return Status::Ok();
      }
      case VarType::Numeric: {
        if (left < 1) return Ended();
        const uint8_t tag = in[0];
        if (tag == 0) {
          ++in;
          return Status::Ok();
        }
        char num[48];
        size_t n = 0;
        if (tag == kSpooledDouble) {
          if (left < 9) return Ended();
          n = FormatNumber(le::GetF64(in + 1), f.decimals, num, sizeof num);
          in += 9;
        } else {
          if (left - 1 < tag) return Ended();
          const std::string_view shortest(reinterpret_cast<const char*>(in + 1), tag);
          n = FormatShortestText(shortest, f.decimals, num, sizeof num);
          in += 1 + tag;
        }
        if (n > f.width) {
          return Status::Fail(ErrorCode::Internal, column(i) + ", " + recordLabel(recordIndex) +
                                                       ": the number does not fit its field");
        }
        std::copy(num, num + n, dst + (f.width - n));  // right-aligned
        return Status::Ok();
      }
    }
    return Status::Ok();
  }

  WriterHost& host_;
  const Format& format_;
  std::vector<Variable> variables_;
  std::vector<Field> fields_;
  Spooling own_;    // the records taken so far
  Learned fresh_;   // as begin() left own_: each lane block's start
  std::unique_ptr<Scratch> scratch_;
  uint64_t recordCount_ = 0;
  SpoolMarks marks_;
  size_t recordLength_ = 1;  // the final one, once finish() has chosen the widths
};

}  // namespace

std::unique_ptr<Writer> MakeWriter(WriterHost& host, const Format& format) {
  return std::make_unique<DbaseWriter>(host, format);
}

}  // namespace tblw::dbase
