// The Excel 97-2003 workbook writer: cells spooled while records arrive, the Workbook stream
// assembled into the compound file at the end.
#include "engine/biff/xls_writer.h"

#include <charconv>
#include <functional>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/biff/cells.h"
#include "engine/biff/compound_file.h"
#include "engine/biff/globals.h"
#include "engine/biff/sst.h"
#include "engine/biff/strings.h"
#include "engine/core/date_hub.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_index.h"
#include "engine/core/value_text.h"

namespace tblw {
namespace {

using biff::BiffText;
using le::Bytes;

// The cell XFs, after the 15 style XFs: one per distinct number format, shared by every cell.
constexpr uint16_t kXfGeneral = biff::xf::kStyleCount;
constexpr uint16_t kXfDate = biff::xf::kStyleCount + 1;
constexpr uint16_t kXfDateTime = biff::xf::kStyleCount + 2;
constexpr uint16_t kXfTime = biff::xf::kStyleCount + 3;
constexpr uint16_t kFormatDate = biff::format::kFirstUserIndex;
constexpr uint16_t kFormatDateTime = biff::format::kFirstUserIndex + 1;
constexpr uint16_t kFormatTime = biff::format::kFirstUserIndex + 2;
// Four FONT records: the format reserves the first four (and never uses index 4).
constexpr int kFontCount = 4;
constexpr uint16_t kFontHeight = 200;  // 10 points

// Memory allowed to the table that finds repeated texts: the text plus a node's bookkeeping.
constexpr size_t kSharedTextBudget = 64u << 20;
constexpr size_t kSharedTextOverhead = 64;
// The records of the stream besides the string table and the cells: under a kilobyte.
constexpr uint64_t kFixedRecordsBound = 4096;

// BIFF texts of a few fixed ASCII words.
BiffText AsciiText(std::u32string_view s) {
  BiffText t;
  biff::EncodeBiffText(s, t);
  return t;
}

// A column as a user sees it on the sheet: A .. IV.
std::string ColumnLetters(size_t column) {
  std::string s;
  for (size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return s;
}

Status CopyScratch(Scratch& from, cfb::CfbWriter& to) {
  Status s = from.rewind();
  if (!s.ok()) return s;
  std::vector<uint8_t> buf(64 * 1024);
  for (;;) {
    size_t got = 0;
    s = from.read(buf.data(), buf.size(), &got);
    if (!s.ok()) return s;
    if (got == 0) return Status::Ok();
    s = to.write(buf.data(), got);
    if (!s.ok()) return s;
  }
}

class XlsWriter final : public Writer {
 public:
  explicit XlsWriter(WriterHost& host) : host_(host) {}

  Status begin(std::span<const Variable> variables) override;
  Status record(std::span<const Value> values, uint64_t recordIndex) override;
  Status finish() override;
  uint64_t recordLimit() const override { return kXlsMaxRecords; }
  bool worthAPipeline() const override { return true; }

 private:
  std::string where(size_t column, uint64_t recordIndex) const;
  Status check(const Value& value, size_t column, uint64_t recordIndex);
  Status putText(uint16_t row, uint16_t column, std::string_view text);
  Status putValue(uint16_t row, uint16_t column, const Value& value);
  Status checkStreamSize(uint64_t recordIndex) const;

  WriterHost& host_;
  std::vector<Variable> variables_;
  std::unique_ptr<Scratch> cells_;
  std::unique_ptr<Scratch> sstOverflow_;
  std::unique_ptr<biff::SstBuilder> sst_;
  // Looked up by the host's view of the text, without a copy.
  TextIndex seenTexts_;
  size_t seenTextBytes_ = 0;
  Bytes row_;
  std::u32string codePoints_;
  BiffText text_;
  uint32_t rows_ = 0;  // rows in use, the names row included
  bool begun_ = false;
};

std::string XlsWriter::where(size_t column, uint64_t recordIndex) const {
  const std::string& name = variables_[column].name;
  return "column " + (name.empty() ? ColumnLetters(column) : name) + ", record " +
         std::to_string(recordIndex + 1);
}

Status XlsWriter::begin(std::span<const Variable> variables) {
  if (variables.size() > kXlsMaxColumns) {
    return Status::Fail(ErrorCode::TooManyFields,
                        std::to_string(variables.size()) +
                            " variables; a worksheet holds at most 256 columns");
  }
  variables_.assign(variables.begin(), variables.end());
  Status s = host_.openScratch(cells_);
  if (s.ok()) s = host_.openScratch(sstOverflow_);
  if (!s.ok()) return s;
  sst_ = std::make_unique<biff::SstBuilder>(*sstOverflow_);
  begun_ = true;
  row_.clear();
  for (size_t c = 0; c < variables_.size(); ++c) {
    s = putText(0, static_cast<uint16_t>(c), variables_[c].name);
    if (!s.ok()) return s;
  }
  rows_ = 1;
  return cells_->write(row_.data(), row_.size());
}

// Everything that can make a value unwritable, tested before any cell of the record is kept.
Status XlsWriter::check(const Value& value, size_t column, uint64_t recordIndex) {
  switch (value.kind) {
    case ValueKind::Missing:
      return Status::Ok();
    case ValueKind::Text:
      // A character never takes less than one byte of host text, so only texts longer than
      // the limit in bytes need counting.
      if (value.text.size() > kXlsMaxTextLength) {
        DecodeHostText(value.text, codePoints_);
        biff::EncodeBiffText(codePoints_, text_);
        if (text_.units > kXlsMaxTextLength) {
          return Status::Fail(ErrorCode::TextTooLong,
                              where(column, recordIndex) + ": " + std::to_string(text_.units) +
                                  " characters, at most 32767 in a cell");
        }
      }
      return Status::Ok();
    case ValueKind::Number:
      if (variables_[column].type == VarType::Date) {
        if (!DateValueInRange(value.number)) {
          return Status::Fail(ErrorCode::DateOutOfRange,
                              where(column, recordIndex) + ": " + ShortestNumberText(value.number));
        }
      } else if (!std::isfinite(value.number)) {
        return Status::Fail(ErrorCode::ValueTooLarge,
                            where(column, recordIndex) + ": " + ShortestNumberText(value.number));
      }
      return Status::Ok();
  }
  return Status::Ok();
}

Status XlsWriter::putText(uint16_t row, uint16_t column, std::string_view text) {
  if (text.empty()) return Status::Ok();
  uint32_t index = 0;
  if (const uint32_t* seen = seenTexts_.find(text)) {
    index = *seen;
  } else {
    index = sst_->unique();
    Status s;
    if (EncodesAsItStands(text)) {
      s = sst_->add(text, text.size(), false);  // ASCII: one byte per character as it stands
    } else {
      DecodeHostText(text, codePoints_);
      biff::EncodeBiffText(codePoints_, text_);
      s = sst_->add(text_);
    }
    if (!s.ok()) return s;
    const size_t cost = text.size() + kSharedTextOverhead;
    if (seenTextBytes_ + cost <= kSharedTextBudget) {
      seenTexts_.insert(text, index);
      seenTextBytes_ += cost;
    }
  }
  sst_->addReference();
  biff::PutLabelSst(row_, row, column, kXfGeneral, index);
  return Status::Ok();
}

Status XlsWriter::putValue(uint16_t row, uint16_t column, const Value& value) {
  switch (value.kind) {
    case ValueKind::Missing:
      return Status::Ok();
    case ValueKind::Text:
      if (value.error) {
        if (const int code = biff::BiffErrorCode(value.text); code >= 0) {
          biff::PutErrorCell(row_, row, column, kXfGeneral, static_cast<uint8_t>(code));
          return Status::Ok();
        }
      }
      return putText(row, column, value.text);
    case ValueKind::Number:
      break;
  }
  if (variables_[column].type != VarType::Date) {
    biff::PutNumber(row_, row, column, kXfGeneral, value.number);
    return Status::Ok();
  }
  if (value.number >= 0.0 && value.number < 1.0) {
    // A time of day alone (the worksheet hands times over as bare day fractions): a spreadsheet
    // keeps it as the fraction under a time format. Midnight of 30 December 1899 reads the
    // same way, since its value is 0 as well.
    const double rounded = RoundToMillisecond(value.number);
    biff::PutNumber(row_, row, column, kXfTime, rounded < 1.0 ? rounded : 0.0);
    return Status::Ok();
  }
  if (const auto serial = DateValueToSpreadsheetSerial(value.number)) {
    // To the whole millisecond, as the hub reads the time of day.
    const double rounded = RoundToMillisecond(*serial);
    biff::PutNumber(row_, row, column, DateValueHasTime(value.number) ? kXfDateTime : kXfDate,
                    rounded);
    return Status::Ok();
  }
  // Before 1900: no serial, so ISO text.
  std::string text;
  AppendIsoDateValue(text, value.number);
  return putText(row, column, text);
}

Status XlsWriter::checkStreamSize(uint64_t recordIndex) const {
  const uint64_t size = kFixedRecordsBound + sst_->size() + cells_->size();
  if (size > cfb::kMaxStreamSize) {
    return Status::Fail(ErrorCode::TooManyRecords,
                        "record " + std::to_string(recordIndex + 1) +
                            ": the workbook would pass 2,000,000,000 bytes");
  }
  return Status::Ok();
}

Status XlsWriter::record(std::span<const Value> values, uint64_t recordIndex) {
  if (!begun_ || values.size() != variables_.size()) {
    return Status::Fail(ErrorCode::Internal, "xls: record does not match the dictionary");
  }
  if (recordIndex >= kXlsMaxRecords || rows_ >= kXlsMaxRows) {
    return Status::Fail(ErrorCode::TooManyRecords,
                        "record " + std::to_string(recordIndex + 1) +
                            "; a worksheet holds 65,535 records below the names row");
  }
  for (size_t c = 0; c < values.size(); ++c) {
    Status s = check(values[c], c, recordIndex);
    if (!s.ok()) return s;
  }
  const auto row = static_cast<uint16_t>(rows_);
  row_.clear();
  for (size_t c = 0; c < values.size(); ++c) {
    Status s = putValue(row, static_cast<uint16_t>(c), values[c]);
    if (!s.ok()) return s;
  }
  Status s = cells_->write(row_.data(), row_.size());
  if (!s.ok()) return s;
  ++rows_;
  return checkStreamSize(recordIndex);
}

Status XlsWriter::finish() {
  if (!begun_) return Status::Fail(ErrorCode::Internal, "xls: finish before begin");
  sst_->close();

  Bytes globals;
  biff::PutBof(globals, biff::bof::kGlobals);
  biff::PutCodepage(globals);
  biff::PutWindow1(globals);
  biff::PutDatemode(globals);
  const BiffText fontName = AsciiText(U"Arial");
  for (int i = 0; i < kFontCount; ++i) biff::PutFont(globals, kFontHeight, fontName);
  biff::PutFormat(globals, kFormatDate, AsciiText(U"yyyy-mm-dd"));
  biff::PutFormat(globals, kFormatDateTime, AsciiText(U"yyyy-mm-dd hh:mm:ss"));
  biff::PutFormat(globals, kFormatTime, AsciiText(U"hh:mm:ss"));
  for (uint16_t i = 0; i < biff::xf::kStyleCount; ++i) biff::PutStyleXf(globals, 0, i == 0);
  biff::PutCellXf(globals, biff::format::kGeneral);  // kXfGeneral
  biff::PutCellXf(globals, kFormatDate);             // kXfDate
  biff::PutCellXf(globals, kFormatDateTime);         // kXfDateTime
  biff::PutCellXf(globals, kFormatTime);             // kXfTime
  biff::PutNormalStyle(globals);
  const size_t sheetOffsetField = biff::PutBoundsheet(globals, AsciiText(U"Sheet1"));

  Bytes globalsEnd;
  biff::PutEof(globalsEnd);
  const uint64_t sheetOffset = globals.size() + sst_->size() + globalsEnd.size();
  le::SetU32(globals, sheetOffsetField, static_cast<uint32_t>(sheetOffset));

  Bytes sheetHead;
  biff::PutBof(sheetHead, biff::bof::kWorksheet);
  const auto columns = static_cast<uint16_t>(variables_.size());
  biff::PutDimensions(sheetHead, 0, columns > 0 ? rows_ : 0, 0, columns);
  Bytes sheetEnd;
  biff::PutWindow2(sheetEnd);
  biff::PutEof(sheetEnd);

  const uint64_t streamSize = sheetOffset + sheetHead.size() + cells_->size() + sheetEnd.size();
  if (streamSize > cfb::kMaxStreamSize) {
    return Status::Fail(ErrorCode::TooManyRecords, "the workbook would pass 2,000,000,000 bytes");
  }
  cfb::CfbWriter file(host_.output(), u"Workbook", streamSize);
  Status s = file.write(globals.data(), globals.size());
  if (s.ok()) s = file.write(sst_->head().data(), sst_->head().size());
  if (s.ok()) s = CopyScratch(*sstOverflow_, file);
  if (s.ok()) s = file.write(sst_->tail().data(), sst_->tail().size());
  if (s.ok()) s = file.write(globalsEnd.data(), globalsEnd.size());
  if (s.ok()) s = file.write(sheetHead.data(), sheetHead.size());
  if (s.ok()) s = CopyScratch(*cells_, file);
  if (s.ok()) s = file.write(sheetEnd.data(), sheetEnd.size());
  if (s.ok()) s = file.finish();
  return s;
}

}  // namespace

std::unique_ptr<Writer> MakeXlsWriter(WriterHost& host) {
  return std::make_unique<XlsWriter>(host);
}

}  // namespace tblw

namespace {
const bool registered = tblw::RegisterWriter(tblw::kXlsFormatCode, &tblw::MakeXlsWriter);
}  // namespace
