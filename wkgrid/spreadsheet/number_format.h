// A workbook's number format as far as it decides what a cell is and how it is shown: a
// plain number, a date, a time or both (and how many decimals its seconds have), one part
// of a date alone (yyyy, mmmm, dddd, d, hh, ss), or an elapsed time ([h]:mm:ss) that keeps
// its whole days. Parsed once per format: a workbook has few formats and millions of cells.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_NUMBER_FORMAT_H
#define GRIDSEND_WKGRID_SPREADSHEET_NUMBER_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wk {

struct NumberFormat {
  uint8_t dateKind = 0;  // DATE_KIND_*; 0 for a plain number
  uint8_t decimals = 0;  // of the seconds, 0 to 3
  // One part of a date or a clock alone: 'y', 'm' (month), 'd', 'h' or 's', with the count of
  // its letters (mmmm 4); 0 when the format shows the whole date or time.
  char part = 0;
  uint8_t partWidth = 0;
  // An elapsed time: its first unit ('h', 'm' or 's'), the digits it is padded to, and its
  // last unit ([h]:mm 'm'); 0 for none.
  char elapsed = 0;
  uint8_t elapsedWidth = 0;
  char elapsedLast = 0;

  bool General() const { return dateKind == 0 && elapsed == 0; }
  bool operator==(const NumberFormat&) const = default;
};

// The first section of a format code (d, m, y, h and s outside quotes, brackets and escapes;
// an m next to h or s is minutes; [h], [mm], [ss] elapsed time; ".000" after the seconds).
NumberFormat NumberFormatOfCode(std::string_view code);
// The built-in formats of the xlsx and xls families: 14 to 22 and 45 to 47 show dates and
// times, every other id a number.
NumberFormat NumberFormatOfBuiltIn(int32_t id);

// The displayed text of a worksheet number under a format that is not General: a DayNumber
// for a date (its time cut to the format's decimals of a second), days for an elapsed
// time ("36:00:00" for 1.5 under [h]:mm:ss). out holds GeneratedDisplayBytes; its length.
std::size_t WriteFormattedNumber(char* out, double number, uint8_t dateKind,
                                 const NumberFormat& format);

}  // namespace wk

#endif
