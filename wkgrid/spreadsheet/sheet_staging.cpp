/*
 * Collects a spreadsheet's cells as small entries and, once all are in, turns them into a
 * worksheet. The calls that store a cell choose its kind and look and go through Add, which checks
 * limits and budget and widens rows_ and columns_; empty texts and formulas without a value stay
 * out of the entries. Texts go into texts_, and an entry holds only their offset. Finish comes
 * last: it needs the final size and the titles before it can fill a cell, and it empties the
 * entries and texts once the worksheet is ready.
 */
#include "wkgrid/spreadsheet/sheet_staging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "wkgrid/column_letters.h"
#include "wkgrid/display_text.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/sheet.h"
#include "wkgrid/spreadsheet/module_services.h"
#include "wkgrid/spreadsheet/spreadsheet_dates.h"
#include "wkgrid/spreadsheet/zip_package.h"
#include "wkgrid/typing_rules.h"

namespace wk {
namespace {

// Stands in an entry for a cell without text: KeptText answers it with an empty view before
// Texts::At could take it for an offset.
constexpr uint64_t NoKept = UINT64_MAX;
// A boolean while staged: a number 1 or 0 shown TRUE or FALSE.
constexpr uint8_t BooleanKind = 0xB0;
// The worksheet's size limit, as counted by a spreadsheet whose first row may be titles.
constexpr int64_t MostRows = int64_t{INT32_MAX} + 1;

bool Listed(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string TooMuchMemory() {
  return "the sheet's cells would take more memory than a workbook of this size can need "
         "(repeated or far-off cells): refused";
}

}  // namespace

// The budget is applied twice: Add holds the entries to it, and Finish the cells of the full grid.
// At the least budget, 256 MiB, and 16 bytes an entry, 16,777,216 cells can be staged.
SheetStaging::SheetStaging(uint64_t fileBytes)
    : budget_(std::max<uint64_t>(ExpansionBound(fileBytes), uint64_t{256} << 20)) {}

bool SheetStaging::Fits(int64_t row, int64_t column) const {
  // The cells a worksheet of that size needs are weighed against the budget when it is made.
  return row >= 1 && column >= 1 && row <= MostRows && column <= MaxColumns;
}

// A block is added only when the last is full, so stored entries stay where they are. Entry 40,000
// lies in block 1 at place 7,232 (40,000 - 32,768). size_ grows last: if the allocation throws,
// the entries are as before.
void SheetStaging::Entries::push_back(const Entry& e) {
  if (size_ % BlockCells == 0 && size_ / BlockCells == blocks_.size())
    blocks_.push_back(std::make_unique_for_overwrite<Entry[]>(BlockCells));
  blocks_[size_ / BlockCells][size_ % BlockCells] = e;
  ++size_;
}

void SheetStaging::Entries::clear() {
  std::vector<std::unique_ptr<Entry[]>>().swap(blocks_);
  size_ = 0;
}

// The only way into entries_. rows_ and columns_ grow only once the entry is stored, so Finish can
// size the worksheet by them and find a place for each entry.
bool SheetStaging::Add(int64_t row, int64_t column, Entry entry) {
  if (!Fits(row, column)) {
    error_ = "the sheet is larger than a worksheet can be (cell " + ColumnLetters(
                 static_cast<int32_t>(std::min<int64_t>(column, MaxColumns))) +
             std::to_string(row) + ")";
    return false;
  }
  if ((entries_.size() + 1) * sizeof(Entry) > budget_) {
    error_ = TooMuchMemory();
    return false;
  }
  // A row can be 2,147,483,648, too large for int32_t but not for uint32_t. The column counts from
  // 0 from here on, while the row still counts from 1.
  entry.row = static_cast<uint32_t>(row);
  entry.column = static_cast<uint16_t>(column - 1);
  try {
    entries_.push_back(entry);
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
  rows_ = std::max(rows_, row);
  columns_ = std::max(columns_, column);
  return true;
}

uint64_t SheetStaging::KeepText(int64_t column, std::string_view utf8) {
  // The stored form right away: the texts are kept as the worksheet will keep them.
  bool cut = false;
  const std::string stored = StoredFileText(utf8, &cut);
  return KeepStored(column, stored, cut);
}

// Counts a cut under the column as numbered from 1, the number Finish passes to CountTextCut;
// entries number theirs from 0.
uint64_t SheetStaging::KeepStored(int64_t column, std::string_view stored, bool cut) {
  if (cut) ++cutByColumn_[column];
  return texts_.Keep(stored);
}

std::string_view SheetStaging::KeptText(uint64_t offset) const {
  return offset == NoKept ? std::string_view() : texts_.At(offset);
}

// used_ starts at BlockBytes, as if a full block were there, so the first text makes a block
// without a case of its own. The end of a block too short for the next text stays unused, and
// bytes_ does not count it.
uint64_t SheetStaging::Texts::Keep(std::string_view stored) {
  // A stored text is at most MaxTextBytes, far below a block.
  static_assert(MaxTextBytes + 4 <= BlockBytes);
  const std::size_t need = 4 + stored.size();
  if (BlockBytes - used_ < need) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(BlockBytes));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  const auto n = static_cast<uint32_t>(stored.size());
  // Texts follow each other without padding, so a length may lie at an unaligned address: it is
  // copied in and out with memcpy, not through a uint32_t pointer.
  std::memcpy(at, &n, 4);
  if (n != 0) std::memcpy(at + 4, stored.data(), n);
  // The first text of the second block gets 1 * 1,048,576 + 0; At divides by BlockBytes to get
  // back to block 1, place 0.
  const uint64_t offset = (blocks_.size() - 1) * uint64_t{BlockBytes} + used_;
  used_ += need;
  bytes_ += need;
  return offset;
}

// The view points into the block: it holds until clear(), and keeping more texts does not move it.
std::string_view SheetStaging::Texts::At(uint64_t offset) const {
  const uint64_t block = offset / BlockBytes;
  if (block >= blocks_.size()) return {};
  const char* at = blocks_[block].get() + offset % BlockBytes;
  uint32_t n = 0;
  std::memcpy(&n, at, 4);
  return std::string_view(at + 4, n);
}

void SheetStaging::Texts::clear() {
  std::vector<std::unique_ptr<char[]>>().swap(blocks_);
  // With 0 here the next Keep would see room and take the last block of an empty vector.
  used_ = BlockBytes;
  bytes_ = 0;
}

namespace {

// A staged cell of a number (or a boolean's 1 or 0) and of a kept text.
template <typename Entry>
Entry NumberEntry(double value, uint8_t kind, uint8_t look) {
  Entry e{};
  e.number = value;
  e.kind = kind;
  e.look = look;
  return e;
}

template <typename Entry>
Entry TextEntry(uint64_t text, uint8_t kind) {
  Entry e{};
  e.text = text;
  e.kind = kind;
  return e;
}

}  // namespace

bool SheetStaging::Number(int64_t row, int64_t column, double value, uint8_t dateKind) {
  return Add(row, column, NumberEntry<Entry>(value, CELL_KIND_NUMBER, dateKind));
}

// The date kind is part of the match because one elapsed format can need two looks: 0.5 is a time,
// 1.5 a plain number. Looks take the codes 4 to 254, at most 251 of them, so the code fits its
// byte.
uint8_t SheetStaging::LookOf(const NumberFormat& format, uint8_t dateKind) {
  for (std::size_t i = 0; i < looks_.size(); ++i)
    if (looks_[i].dateKind == dateKind && looks_[i].format == format)
      return static_cast<uint8_t>(FirstLook + i);
  // More looks than any workbook has: the rest are shown as the worksheet shows its dates.
  if (looks_.size() >= 255 - FirstLook) return dateKind;
  looks_.push_back(Look{format, dateKind});
  return static_cast<uint8_t>(FirstLook + looks_.size() - 1);
}

uint8_t SheetStaging::DateKindOf(const Entry& e) const {
  return e.look < FirstLook ? e.look : looks_[e.look - FirstLook].dateKind;
}

std::size_t SheetStaging::WriteShown(char* text, const Entry& e) const {
  if (e.look < FirstLook)
    return WriteGeneratedDisplay(text, e.number, e.look != 0 ? FORMAT_CATEGORY_DATE : 0, e.look);
  const Look& look = looks_[e.look - FirstLook];
  return WriteFormattedNumber(text, e.number, look.dateKind, look.format);
}

bool SheetStaging::FormattedNumber(int64_t row, int64_t column, double value,
                                   const NumberFormat& format, DateSystem system) {
  if (format.General()) return Add(row, column, NumberEntry<Entry>(value, CELL_KIND_NUMBER, 0));
  // An elapsed time of a day or more is no time of day: its days, shown in hours.
  if (format.elapsed != 0 && !(value >= 0 && value < 1))
    return Add(row, column, NumberEntry<Entry>(value, CELL_KIND_NUMBER, LookOf(format, 0)));
  const uint8_t kind = format.dateKind;
  double number = 0;
  // A time below one day keeps its fraction alone, without an epoch: 0.25 stays 0.25, and -0.25
  // becomes -0.25 + 1 = 0.75.
  if (kind == DATE_KIND_TIME && value < 1) {
    number = value - std::floor(value);
  } else if (system == DateSystem::Serial1900 && kind != DATE_KIND_TIME && value >= 60 &&
             value < 61) {
    return LeapDay(row, column, value, format);
  } else {
    // A time format with a serial of 1 or more comes here too and keeps its day: 1.5 in the 1900
    // system is stored as 2415021.5.
    number = DayNumberOfSerial(value, system);
  }
  // A date alone shows as every date of the worksheet does.
  const uint8_t look =
      kind == DATE_KIND_DATE && format.part == 0 ? DATE_KIND_DATE : LookOf(format, kind);
  return Add(row, column, NumberEntry<Entry>(number, CELL_KIND_NUMBER, look));
}

// Takes serials from 60 to just below 61, which have no DayNumber of their own, and stages them as
// text. The cell is counted only after Text has accepted it, and the row noted is that of the
// first one staged.
bool SheetStaging::LeapDay(int64_t row, int64_t column, double serial,
                           const NumberFormat& format) {
  std::string text = "1900-02-29";
  if (format.dateKind == DATE_KIND_DATE_TIME) {
    // With a part set the format would show that part alone, but the text needs the whole clock
    // time. Serial 60.25 passes on 0.25, six in the morning.
    NumberFormat clock = format;
    clock.part = 0;
    char shown[GeneratedDisplayBytes];
    text += ' ';
    text.append(shown, WriteFormattedNumber(shown, serial - 60, DATE_KIND_TIME, clock));
  }
  if (!Text(row, column, text)) return false;
  if (leapDays_.size() < static_cast<std::size_t>(column)) leapDays_.resize(static_cast<std::size_t>(column));
  LeapDays& leap = leapDays_[static_cast<std::size_t>(column) - 1];
  if (leap.count++ == 0) leap.row = row;
  return true;
}

bool SheetStaging::Boolean(int64_t row, int64_t column, bool value) {
  return Add(row, column, NumberEntry<Entry>(value ? 1.0 : 0.0, BooleanKind, 0));
}

// An empty text inside the limits stores nothing, so it neither widens the sheet nor replaces an
// earlier cell. Outside them Add is called only for its message and its false.
bool SheetStaging::Text(int64_t row, int64_t column, std::string_view utf8) {
  if (utf8.empty()) return Fits(row, column) || Add(row, column, TextEntry<Entry>(NoKept, CELL_KIND_EMPTY));
  // Keeping the text allocates before Add is entered, so Add's own catch does not cover it.
  try {
    return Add(row, column, TextEntry<Entry>(KeepText(column, utf8), CELL_KIND_TEXT));
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
}

bool SheetStaging::Error(int64_t row, int64_t column, std::string_view text) {
  try {
    return Add(row, column, TextEntry<Entry>(KeepText(column, text), ErrorCellKind));
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
}

// Makes no entry, so such cells do not widen the sheet, and a sheet of nothing else is refused by
// Finish as holding no cells.
bool SheetStaging::Uncached(int64_t row, int64_t column) {
  if (!Fits(row, column)) return Text(row, column, {});
  try {
    uncached_.Count(static_cast<uint16_t>(column - 1), static_cast<uint32_t>(row), {});
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
  return true;
}

bool SheetStaging::StoredText(int64_t row, int64_t column, uint8_t kind, std::string_view stored,
                              bool cut) {
  try {
    return Add(row, column, TextEntry<Entry>(KeepStored(column, stored, cut), kind));
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
}

// Needs two passes, as a date may be staged before the first date and time of its column. Call it
// after the last cell and before Finish. Dates with a look of their own keep it.
void SheetStaging::DatesWithTimesInTheirColumns() {
  std::vector<bool> timed(static_cast<std::size_t>(columns_), false);
  entries_.ForEach([&](Entry& e) {
    if (e.kind == CELL_KIND_NUMBER && DateKindOf(e) == DATE_KIND_DATE_TIME) timed[e.column] = true;
  });
  entries_.ForEach([&](Entry& e) {
    if (e.kind == CELL_KIND_NUMBER && e.look == DATE_KIND_DATE && timed[e.column])
      e.look = DATE_KIND_DATE_TIME;
  });
}

bool SheetStaging::Finish(const LoadPlan& plan, GsSheet* out, int64_t* textsCut) {
  if (entries_.empty()) {
    error_ = "the sheet holds no cells";
    return false;
  }
  const int64_t rows = plan.header ? rows_ - 1 : rows_;
  if (!SizeAllowed(columns_, rows)) {
    error_ = "the worksheet would be too large (" + std::to_string(columns_) + " columns, " +
             std::to_string(rows) + " rows)";
    return false;
  }
  // Weighs the full grid, not the staged cells: a lone cell at row 2,000,000 of column 50 asks for
  // 100,000,000 cells. SizeAllowed comes first and bounds the product.
  if (static_cast<uint64_t>(columns_) * static_cast<uint64_t>(rows) * sizeof(Cell) > budget_) {
    error_ = TooMuchMemory();
    return false;
  }
  if (const MemoryFit fit = FitInMemory(columns_ * rows, texts_.Bytes()); !fit.fits) {
    error_ = DoesNotFitMessage(columns_ * rows, fit.need, fit.groupAllows);
    return false;
  }
  try {
    // What the worksheet shows for a cell, in the host text it keeps.
    auto shown = [&](const Entry& e) -> std::string {
      if (e.kind == BooleanKind) return e.number != 0 ? "TRUE" : "FALSE";
      if (e.kind == CELL_KIND_NUMBER) {
        char text[GeneratedDisplayBytes];
        return std::string(text, WriteShown(text, e));
      }
      return std::string(KeptText(e.text));
    };
    std::vector<std::string> titles;
    if (plan.header) {
      titles.resize(static_cast<std::size_t>(columns_));
      // A pass of its own: row 1 may have been staged after other rows, and ResolveTextColumns
      // needs the titles before any cell is filled.
      entries_.ForEach([&](const Entry& e) {
        if (e.row == 1 && e.kind != CELL_KIND_EMPTY) titles[e.column] = shown(e);
      });
    }
    TypingRules rules = plan.typing;
    if (!ResolveTextColumns(rules, titles, columns_, error_)) return false;

    auto sheet = NewSheet(static_cast<int32_t>(columns_), static_cast<int32_t>(rows));
    if (plan.header) {
      for (int32_t c = 1; c <= columns_; ++c) {
        const std::string& t = titles[static_cast<std::size_t>(c) - 1];
        if (!t.empty()) sheet->SetTitle(c, sheet->AddText(t));
      }
    } else {
      for (int32_t c = 1; c <= columns_; ++c) sheet->SetTitle(c, sheet->AddText(ColumnLetters(c)));
    }
    CellCounts errors("error cell", "error cells", "", true);
    entries_.ForEach([&](const Entry& e) {
      // Counted even in a title row; AddNotes leaves the first row out when it holds the titles.
      if (e.kind == ErrorCellKind) errors.Count(e.column, e.row, KeptText(e.text));
      if (plan.header && e.row == 1) return;
      const int32_t row = static_cast<int32_t>(plan.header ? e.row - 1 : e.row);
      const int32_t column = int32_t{e.column} + 1;
      // Entries come in the order they were stored, so a position staged twice ends as the later
      // one; the reset clears the flags and date kind the earlier one left.
      Cell* cell = sheet->At(column, row);
      *cell = Cell{};
      if (e.kind == CELL_KIND_EMPTY) return;
      // textColumns may be shorter than the sheet, and columns past its end keep their types. In a
      // text column an error becomes plain text too.
      const bool keepText = rules.noTyping || (e.column < rules.textColumns.size() &&
                                               rules.textColumns[e.column] != 0);
      const bool number = e.kind == CELL_KIND_NUMBER || e.kind == BooleanKind;
      if (keepText || e.kind == CELL_KIND_TEXT) {
        const std::string text = keepText ? shown(e) : std::string(KeptText(e.text));
        // Leaves the cell empty. Only texts and cells kept as text are compared, so a number that
        // reads like an empty text stays a number in a typed column.
        if (text.empty() || Listed(rules.emptyTexts, text)) return;
        *cell = TextCell(CELL_KIND_TEXT, sheet->AddText(text));
      } else if (number) {
        cell->kind = CELL_KIND_NUMBER;
        cell->SetNumber(e.number);
        const uint8_t dateKind = e.kind == BooleanKind ? 0 : DateKindOf(e);
        cell->dateKind = dateKind;
        cell->formatCategory = dateKind != 0 ? FORMAT_CATEGORY_DATE : 0;
        if (e.kind == BooleanKind) {
          cell->flags = HasDisplay;
          cell->SetText(sheet->AddNumberText(e.number, e.number != 0 ? "TRUE" : "FALSE"));
        } else if (e.look >= FirstLook) {
          // Kept only where the format shows other than the worksheet would.
          char text[GeneratedDisplayBytes];
          const std::string_view shown(text, WriteShown(text, e));
          if (!ShowsAsGenerated(shown, e.number, cell->formatCategory, dateKind)) {
            cell->flags = HasDisplay;
            cell->SetText(sheet->AddNumberText(e.number, shown));
          }
        }
      } else {
        *cell = TextCell(e.kind, sheet->AddText(KeptText(e.text)));
      }
    });
    errors.AddNotes(*sheet, plan.header);
    uncached_.AddNotes(*sheet, plan.header);
    for (std::size_t c = 0; c < leapDays_.size(); ++c) {
      const LeapDays& leap = leapDays_[c];
      if (leap.count == 0) continue;
      const auto column = static_cast<int32_t>(c + 1);
      sheet->AddLoadNote({column, true,
                          std::to_string(leap.count) + (leap.count == 1 ? " date" : " dates") +
                              " 1900-02-29 kept as text (serial 60 of the 1900 date system, "
                              "a day no calendar has), first in cell " +
                              ColumnLetters(column) + std::to_string(leap.row)});
    }
    int64_t cuts = 0;
    for (const auto& [column, count] : cutByColumn_) {
      for (int64_t i = 0; i < count; ++i) sheet->CountTextCut(static_cast<int32_t>(column));
      cuts += count;
    }
    *textsCut = cuts;
    // The staging is no longer needed: its memory goes before the worksheet is handed on.
    entries_.clear();
    texts_.clear();
    *out = RegisterSheet(std::move(sheet));
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
  if (*out == 0) {
    error_ = "too many worksheets are open";
    return false;
  }
  return true;
}

}  // namespace wk
