// engine/lotus/: the wks, wq1 and wrk writer, their cells (cells.h), their formats (format.h)
// and records (records.h). Uses engine/core/ alone.
//
// The writer of the Lotus-family worksheets (.wks FormatCode 0, .wq1 11, .wrk 15): one sheet,
// the variable names as labels in its first row, one row per record below, one column per
// variable in index order. The active range and the column widths precede the cells in the
// file but are known only at the end, so the cells are spooled to a scratch file and the file
// is laid out in finish().
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/writer.h"
#include "engine/lotus/cells.h"
#include "engine/lotus/format.h"

namespace tblw::lotus {

// Column widths, fitted to the widest cell of each column plus one, within what every
// release's width command accepts and a DOS screen shows.
inline constexpr int kMinColumnWidth = 4;
inline constexpr int kMaxColumnWidth = 72;

class LotusWriter : public Writer {
 public:
  LotusWriter(WriterHost& host, const LotusFormat& format) : host_(host), format_(format) {}

  Status begin(std::span<const Variable> variables) override;
  Status record(std::span<const Value> values, uint64_t recordIndex) override;
  Status finish() override;
  uint64_t recordLimit() const override;

 private:
  void spoolCell(const LotusCell& cell, uint16_t column, uint16_t row);
  // Room for n more bytes of the current row.
  uint8_t* room(size_t n);
  Status flushRow();

  WriterHost& host_;
  const LotusFormat& format_;
  std::vector<Variable> variables_;
  std::unique_ptr<Scratch> cells_;
  std::vector<size_t> widths_;  // widest cell per column
  uint32_t rows_ = 0;           // rows written, the names included
  le::Bytes row_;               // the records of the current row, stored in place
  size_t rowUsed_ = 0;          // bytes of row_ they take
  LotusCell cell_;
  std::u32string scratchText_;
};

std::unique_ptr<Writer> MakeLotusWriter(WriterHost& host, const LotusFormat& format);

}  // namespace tblw::lotus
