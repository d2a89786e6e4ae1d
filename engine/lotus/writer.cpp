// The Lotus-family writer and its registration for FormatCodes 0 (.wks), 11 (.wq1) and
// 15 (.wrk). File layout: BOF, RANGE, CALCMODE, CALCORDER, one column width per column,
// LABELFMT, the cells row by row, EOF. libwps needs at least four records before EOF and reads
// the column widths against the RANGE, so the RANGE comes first.
#include "engine/lotus/writer.h"

#include <algorithm>
#include <array>

#include "engine/core/text_notes.h"

namespace tblw::lotus {
namespace {

// The copy buffer in finish() is this size plus the file head, so the first write can carry the
// whole head and still 64 KiB of cells, however many column width records the head has.
constexpr size_t kCopyChunk = 64 * 1024;

// Names the place of a failure for the user. recordIndex counts from 0 and the message from 1, so
// index 4 reads "record 5".
std::string Where(const Variable& variable, uint64_t recordIndex) {
  return "column " + (variable.name.empty() ? std::string("(unnamed)") : variable.name) +
         ", record " + std::to_string(recordIndex + 1);
}

}  // namespace

Status LotusWriter::begin(std::span<const Variable> variables) {
  // This check keeps the later casts of a column index to uint16_t exact, and the single column
  // byte of a wq1 cell too: with 256 columns the last index is 255.
  if (variables.size() > format_.maxColumns) {
    return Status::Fail(ErrorCode::TooManyFields,
                        std::to_string(variables.size()) + " columns; a " + format_.name +
                            " worksheet holds at most " + std::to_string(format_.maxColumns));
  }
  variables_.assign(variables.begin(), variables.end());
  widths_.assign(variables_.size(), 0);
  if (Status s = host_.openScratch(cells_); !s.ok()) return s;
  // Room for a row of numbers from the start; labels grow it when they need more.
  row_.resize(std::max<size_t>(variables_.size(), 1) * kNumberRecordSize);
  // Row 0: the names. An empty name leaves its cell empty.
  rowUsed_ = 0;
  // Changes to the names are summed over the row and noted once for the file: cut counts names,
  // replaced counts characters.
  uint64_t cut = 0, replaced = 0;
  for (size_t i = 0; i < variables_.size(); ++i) {
    if (variables_[i].name.empty()) continue;
    LabelChange change;
    PlanLabel(format_, variables_[i].name, cell_, scratchText_, &change);
    cut += change.cutFrom != 0 ? 1 : 0;
    replaced += change.replaced;
    spoolCell(cell_, static_cast<uint16_t>(i), 0);
  }
  if (const std::string changes = TitleChanges(cut, format_.maxLabelChars, replaced);
      !changes.empty()) {
    if (Status s = host_.textNotes().fileChange(changes); !s.ok()) return s;
  }
  // Writes the names and makes rows_ 1, so the first record lands in row 1. This happens even when
  // there are no names to store.
  return flushRow();
}

Status LotusWriter::record(std::span<const Value> values, uint64_t recordIndex) {
  if (!cells_) return Status::Fail(ErrorCode::FileNotOpen);
  if (values.size() != variables_.size()) {
    return Status::Fail(ErrorCode::Internal, "a record with " + std::to_string(values.size()) +
                                                 " values for " +
                                                 std::to_string(variables_.size()) + " columns");
  }
  // rows_ already includes the row of names. With 2,048 rows, record index 2046 goes into row
  // 2047, the last, and index 2047 is refused.
  if (rows_ >= format_.maxRows) {
    return Status::Fail(ErrorCode::TooManyRecords,
                        "record " + std::to_string(recordIndex + 1) + "; a " + format_.name +
                            " worksheet holds " + std::to_string(format_.maxRows) +
                            " rows: the column names and " +
                            std::to_string(format_.maxRows - 1) + " records");
  }
  const auto row = static_cast<uint16_t>(rows_);
  // A failed record leaves rows_ unchanged as well, so the next one accepted takes the same row
  // number and the sheet gets no gap.
  rowUsed_ = 0;  // nothing of a record that failed half-way is kept
  TextNotes& notes = host_.textNotes();
  for (size_t i = 0; i < values.size(); ++i) {
    LabelChange change;
    Status s = PlanCell(format_, variables_[i].type, values[i], cell_, scratchText_, &change);
    if (!s.ok()) {
      s.detail = Where(variables_[i], recordIndex);
      return s;
    }
    // Both notes come before the cell is spooled, and either may refuse the record. The row
    // reaches the scratch file only after the last cell has passed.
    if (change.cutFrom != 0) s = notes.cut(i, recordIndex, change.cutFrom, format_.maxLabelChars);
    if (s.ok()) {
      s = notes.replaced(i, recordIndex, change.replaced, change.firstReplaced, format_.codePage);
    }
    if (!s.ok()) return s;
    spoolCell(cell_, static_cast<uint16_t>(i), row);
  }
  return flushRow();
}

// Grows to twice the size or to the exact need, whichever is larger: with 34 bytes, 17 of them
// used, a request for 71 gives max(68, 88) = 88. Growing may move the buffer, so a pointer from an
// earlier call must not be kept. The caller advances rowUsed_ itself.
uint8_t* LotusWriter::room(size_t n) {
  if (row_.size() - rowUsed_ < n) row_.resize(std::max(row_.size() * 2, rowUsed_ + n));
  return row_.data() + rowUsed_;
}

void LotusWriter::spoolCell(const LotusCell& cell, uint16_t column, uint16_t row) {
  uint8_t* end = nullptr;
  switch (cell.kind) {
    case LotusCell::Kind::None:
      // An empty cell takes no bytes and leaves the column's width alone; the addresses in the
      // neighbouring records show the gap.
      return;
    case LotusCell::Kind::Integer:
      end = StoreIntegerRecord(room(kIntegerRecordSize), format_.address, cell.format, column,
                               row, cell.integer);
      break;
    case LotusCell::Kind::Number:
      end = StoreNumberRecord(room(kNumberRecordSize), format_.address, cell.format, column,
                              row, cell.number);
      break;
    case LotusCell::Kind::Label: {
      // The text is cut before its size is taken, so the room asked for and the record stored
      // agree to the byte.
      const std::string_view kept = LabelKeeps(format_.labelText, cell.text);
      end = StoreLabelRecord(room(LabelRecordSize(kept)), format_.address,
                             format_.labelText, cell.format, column, row, kPrefixLeft, kept);
      break;
    }
  }
  rowUsed_ = static_cast<size_t>(end - row_.data());
  widths_[column] = std::max(widths_[column], cell.width);
}

Status LotusWriter::flushRow() {
  // A row without cells still counts. Its number is used up although nothing is written, which
  // keeps later records on their own rows.
  ++rows_;
  if (rowUsed_ == 0) return Status::Ok();
  Status s = cells_->write(row_.data(), rowUsed_);
  rowUsed_ = 0;
  return s;
}

uint64_t LotusWriter::recordLimit() const { return format_.maxRows - 1; }  // below the names

Status LotusWriter::finish() {
  // cells_ is null before begin() has opened it and again after a finish() that copied all the
  // cells.
  if (!cells_) return Status::Fail(ErrorCode::FileNotOpen);
  le::Bytes head;
  BofRecord(head, format_.bofVersion);
  // Without variables, size() - 1 would wrap around, so the empty area is written instead.
  // Otherwise both ends are inclusive: 3 variables and 10 records give last column 2 and last row
  // 10.
  if (variables_.empty()) {
    RangeRecord(head, kRangeEmpty, kRangeEmpty, kRangeEmpty, kRangeEmpty);
  } else {
    RangeRecord(head, 0, 0, static_cast<uint16_t>(variables_.size() - 1),
                static_cast<uint16_t>(rows_ - 1));
  }
  CalcModeRecord(head, kCalcModeAutomatic);
  CalcOrderRecord(head, kCalcOrderNatural);
  for (size_t i = 0; i < widths_.size(); ++i) {
    // The cap of 1000 makes the cast to int and the + 1 harmless for a text of any length. A
    // widest cell of 0 gives width 4, 10 gives 11, and 80 gives 72.
    const auto fitted = std::clamp(static_cast<int>(std::min<size_t>(widths_[i], 1000)) + 1,
                                   kMinColumnWidth, kMaxColumnWidth);
    ColumnWidthRecord(head, static_cast<uint16_t>(i), static_cast<uint8_t>(fitted));
  }
  LabelFormatRecord(head, kPrefixLeft);

  // The head goes out with the first cells, so that every write but the last is a whole chunk.
  Sink& out = host_.output();
  if (Status s = cells_->rewind(); !s.ok()) return s;
  std::vector<uint8_t> chunk(head.size() + kCopyChunk);
  std::copy(head.begin(), head.end(), chunk.begin());
  size_t filled = head.size();
  // Only the first pass starts with filled above zero, since the head is already in the chunk.
  // With no cells, that pass reads nothing, writes the head and stops at the got test. Otherwise
  // the loop ends on a read that returns nothing, with nothing left to write.
  for (;;) {
    size_t got = 0;
    if (Status s = cells_->read(chunk.data() + filled, chunk.size() - filled, &got); !s.ok()) {
      return s;
    }
    filled += got;
    if (filled == 0) break;
    if (Status s = out.write(chunk.data(), filled); !s.ok()) return s;
    if (got == 0) break;
    filled = 0;
  }
  cells_.reset();

  le::Bytes tail;
  EofRecord(tail);
  return out.write(tail.data(), tail.size());
}

// The writer keeps a reference to format, not a copy, so format must outlive it; the constants in
// format.h do.
std::unique_ptr<Writer> MakeLotusWriter(WriterHost& host, const LotusFormat& format) {
  return std::make_unique<LotusWriter>(host, format);
}

namespace {

std::unique_ptr<Writer> MakeWks(WriterHost& host) { return MakeLotusWriter(host, kLotus123Format); }
std::unique_ptr<Writer> MakeWq1(WriterHost& host) {
  return MakeLotusWriter(host, kQuattroProFormat);
}
std::unique_ptr<Writer> MakeWrk(WriterHost& host) { return MakeLotusWriter(host, kSymphonyFormat); }

// Initialising these constants is what registers the three factories, at program start; their
// values are not read here.
const bool registeredWks = RegisterWriter(kLotus123Format.formatCode, &MakeWks);
const bool registeredWq1 = RegisterWriter(kQuattroProFormat.formatCode, &MakeWq1);
const bool registeredWrk = RegisterWriter(kSymphonyFormat.formatCode, &MakeWrk);

}  // namespace
}  // namespace tblw::lotus
