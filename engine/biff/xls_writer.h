// engine/biff/: the xls writer, the BIFF8 records it is made of (record.h, globals.h, cells.h,
// sst.h, strings.h) and the compound file that holds them (compound_file.h). Uses engine/core/
// alone.
//
// The Excel 97-2003 workbook writer (FormatCode 7): one worksheet, BIFF8 in a compound file.
//
// Layout: row 1 holds the variable names as texts, each record is one row below, one column
// per variable in index order.
//
// Cells:
// - Numbers are NUMBER cells (the double as it is, general format).
// - Texts are LABELSST cells: every text goes once into the shared string table (the same text
//   shares one entry while the table of seen texts stays under 64 MB; past that, new texts get
//   entries of their own), as a compressed string when every character is at most U+00FF, else
//   as UTF-16. A text reaching a Numeric or Date variable is a text cell.
// - Dates are NUMBER cells holding the spreadsheet serial (core/date_hub.h), rounded to the
//   millisecond, in the format "yyyy-mm-dd", or "yyyy-mm-dd hh:mm:ss" when the value has a
//   time of day. A date the serials cannot show (before 1 January 1900) is a text cell in ISO form, YYYY-MM-DD, with
//   " hh:mm:ss" (and ".mmm" when there are milliseconds) when it has a time of day; years before
//   the year 1 are numbered as ISO does (0000 is 1 BC).
// - A worksheet's error cell (Value::error) is a BOOLERR error cell where BIFF8 has its error,
//   else a text cell of its text.
// - Missing values, empty texts and empty variable names are no cell.
// Limits, each failing the record or the dictionary that passes it, nothing cut:
// - 256 columns (TooManyFields), 65,536 rows: 65,535 records below the names (TooManyRecords);
// - 32,767 characters (UTF-16 code units) per text (TextTooLong);
// - a number that is not finite (ValueTooLarge); a Date value outside the calendar, past
//   31 December 9999 (DateOutOfRange);
// - a Workbook stream of at most 2,000,000,000 bytes (TooManyRecords), which only a sheet of
//   very many long distinct texts reaches.
// A failing record leaves no cell behind: the file that finish() completes holds every record
// accepted before it.
//
// The file is deterministic: no clock, user name or timestamp goes into it. The shared string
// table precedes the sheet in the stream, so the cells are spooled to a scratch file (as are the
// table's CONTINUE records) and the Workbook stream is assembled at finish(), straight into the
// compound file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/writer.h"

namespace tblw {

inline constexpr int32_t kXlsFormatCode = 7;
inline constexpr uint32_t kXlsMaxRows = 65536;
inline constexpr uint32_t kXlsMaxRecords = kXlsMaxRows - 1;  // below the names row
inline constexpr uint32_t kXlsMaxColumns = 256;
inline constexpr size_t kXlsMaxTextLength = 32767;

std::unique_ptr<Writer> MakeXlsWriter(WriterHost& host);

}  // namespace tblw
