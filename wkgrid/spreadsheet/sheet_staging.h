// The cells of a spreadsheet as its loader meets them, in any order and with gaps, kept until
// the end of the sheet shows the worksheet's size; then the worksheet itself, made with the
// load's titles and typing rules. A spreadsheet's cells carry their own types: of the rules,
// only the empty texts, noTyping and the text columns apply (a cell kept as text shows the
// text the worksheet would show for it); decimal marks, date formats and zones are for texts
// that still need typing, which a spreadsheet has none of.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_SHEET_STAGING_H
#define GRIDSEND_WKGRID_SPREADSHEET_SHEET_STAGING_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outside/abi.h"
#include "wkgrid/load_plan.h"
#include "wkgrid/spreadsheet/number_format.h"
#include "wkgrid/spreadsheet/spreadsheet_dates.h"
#include "wkgrid/spreadsheet/staging_notes.h"

namespace wk {

// The kind of an error cell (#DIV/0!, #N/A ...): an other kind, its displayed text the error.
inline constexpr uint8_t ErrorCellKind = 16;

class SheetStaging {
 public:
  // The memory the cells may take, staged and in the worksheet: a small file that repeats a
  // cell or names a far row cannot make a worksheet of gigabytes. At least 256 MiB, more for
  // a file whose package may expand further (ExpansionBound).
  explicit SheetStaging(uint64_t fileBytes);

  // Rows and columns count from 1, as the spreadsheet numbers them. Each call returns false
  // with a message when the cell lies past the worksheet's limits or no memory is left.
  //
  // A workbook's number cell: every loader's one entry for it. value as the workbook holds it
  // (a serial day count under a date or time format), format the cell's number format
  // (NumberFormatOfCode or NumberFormatOfBuiltIn, parsed once per format), system the
  // workbook's. The cell becomes what a spreadsheet shows: a number in full digits; a date, a
  // time or both, its value kept whole and its text as the format shows it (the decimals of
  // a second it has, one part alone: "2024", "February"); an elapsed time of a day or more a
  // number shown in its hours ("36:00:00"), one below a day a time; serial 60 of the 1900
  // system the text 1900-02-29, counted in a note of its column. A loader keeps one parsed
  // NumberFormat per format of the workbook (xlsx: per cell format; ods: per data style; xls:
  // per XF, from its FORMAT code or built-in id) and hands the cell's to every call.
  bool FormattedNumber(int64_t row, int64_t column, double value, const NumberFormat& format,
                       DateSystem system);
  // A number, or with dateKind a DayNumber shown as the worksheet shows every date: for a
  // date read from an ISO text, which has no format.
  bool Number(int64_t row, int64_t column, double value, uint8_t dateKind);
  bool Boolean(int64_t row, int64_t column, bool value);
  bool Text(int64_t row, int64_t column, std::string_view utf8);
  bool Error(int64_t row, int64_t column, std::string_view text);
  // A formula whose file holds no value: an empty cell, counted for a note on its column.
  bool Uncached(int64_t row, int64_t column);
  // A text or error cell (kind) whose text is already in its stored form (StoredFileText, cut
  // telling whether it was cut): the same as Text or Error with the text it was made from.
  bool StoredText(int64_t row, int64_t column, uint8_t kind, std::string_view stored, bool cut);
  // True when a cell at (row, column) would lie inside the worksheet's limits; a loader checks
  // a run of repeated cells with it before it stores them one by one.
  bool Fits(int64_t row, int64_t column) const;

  // Makes the dates of every column that holds dates and times dates and times too: for a
  // reader that reports a date and time at midnight as a date alone.
  void DatesWithTimesInTheirColumns();

  // The worksheet, registered; false with a message. A sheet without a cell is refused.
  bool Finish(const LoadPlan& plan, GsSheet* out, int64_t* textsCut);

  const std::string& ErrorText() const { return error_; }

 private:
  // 16 bytes a cell: its number, or the offset of its kept text; where it lies; what it is.
  struct Entry {
    union {
      double number;
      uint64_t text;  // offset in texts_, or NoKept
    };
    uint32_t row;
    uint16_t column;   // counted from 0
    uint8_t kind;      // a worksheet kind, ErrorCellKind or BooleanKind
    // A number's date kind (0 to 3) or, from FirstLook on, its look in looks_.
    uint8_t look;
  };
  // A number shown by a format of its own, with the date kind its cell has.
  struct Look {
    NumberFormat format;
    uint8_t dateKind;
  };
  static constexpr uint8_t FirstLook = 4;
  // The cells in blocks of a fixed size, so that growing never copies them (a vector that
  // doubles holds the old and the new copy for a moment: half as much again at the peak).
  class Entries {
   public:
    static constexpr std::size_t BlockCells = std::size_t{1} << 15;
    void push_back(const Entry& e);  // throws std::bad_alloc
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();
    template <typename F>
    void ForEach(F&& f) {
      for (std::size_t i = 0; i < size_; ++i) f(blocks_[i / BlockCells][i % BlockCells]);
    }

   private:
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    std::size_t size_ = 0;
  };

  // The kept texts, each as 4 bytes of length and its bytes, in blocks of a fixed size (for
  // the same reason): a text starts a new block where the last has no room for it.
  class Texts {
   public:
    static constexpr std::size_t BlockBytes = std::size_t{1} << 20;
    uint64_t Keep(std::string_view stored);  // its offset; throws std::bad_alloc
    std::string_view At(uint64_t offset) const;
    uint64_t Bytes() const { return bytes_; }
    void clear();

   private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = BlockBytes;  // in the last block
    uint64_t bytes_ = 0;
  };

  bool Add(int64_t row, int64_t column, Entry entry);
  uint8_t LookOf(const NumberFormat& format, uint8_t dateKind);
  uint8_t DateKindOf(const Entry& e) const;
  // What the worksheet shows for a number entry, into text (GeneratedDisplayBytes).
  std::size_t WriteShown(char* text, const Entry& e) const;
  bool LeapDay(int64_t row, int64_t column, double serial, const NumberFormat& format);
  // A text of the column (from 1) kept in its stored form; a cut one counted for its column.
  uint64_t KeepText(int64_t column, std::string_view utf8);
  uint64_t KeepStored(int64_t column, std::string_view stored, bool cut);
  std::string_view KeptText(uint64_t offset) const;

  Entries entries_;
  Texts texts_;
  std::vector<Look> looks_;
  // Per column: the cells of serial 60 made texts, and the first of them.
  struct LeapDays {
    int64_t count = 0, row = 0;
  };
  std::vector<LeapDays> leapDays_;
  int64_t rows_ = 0;
  int64_t columns_ = 0;
  std::map<int64_t, int64_t> cutByColumn_;  // texts cut to MaxTextBytes, by column
  CellCounts uncached_{"formula without a cached value", "formulas without a cached value",
                       ", left empty", false};
  uint64_t budget_;
  std::string error_;
};

}  // namespace wk

#endif
