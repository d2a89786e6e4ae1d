#include "wkgrid/spreadsheet/sheet_staging.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "wkgrid/column_letters.h"
#include "wkgrid/display_text.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/sheet.h"
#include "wkgrid/spreadsheet/zip_package.h"
#include "wkgrid/typing_rules.h"

namespace wk {
namespace {

constexpr uint32_t NoKept = UINT32_MAX;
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

SheetStaging::SheetStaging(uint64_t fileBytes)
    : budget_(std::max<uint64_t>(ExpansionBound(fileBytes), uint64_t{256} << 20)) {}

bool SheetStaging::Fits(int64_t row, int64_t column) const {
  // The cells a worksheet of that size needs are weighed against the budget when it is made.
  return row >= 1 && column >= 1 && row <= MostRows && column <= MaxColumns;
}

bool SheetStaging::Add(int64_t row, int64_t column, const Entry& entry) {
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
  try {
    entries_.push_back(entry);
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
  entries_.back().row = static_cast<uint32_t>(row);
  entries_.back().column = static_cast<uint32_t>(column);
  rows_ = std::max(rows_, row);
  columns_ = std::max(columns_, column);
  return true;
}

uint32_t SheetStaging::KeepText(std::string_view utf8) {
  // The stored form right away: the texts are kept as the worksheet will keep them.
  bool cut = false;
  const std::string stored = StoredFileText(utf8, &cut);
  return KeepStored(stored, cut);
}

uint32_t SheetStaging::KeepStored(std::string_view stored, bool cut) {
  if (cut) ++cut_;
  if (texts_.size() + stored.size() + 4 >= NoKept) return NoKept - 1;
  const uint32_t at = static_cast<uint32_t>(texts_.size());
  const uint32_t n = static_cast<uint32_t>(stored.size());
  char length[4];
  std::memcpy(length, &n, 4);
  texts_.append(length, 4);
  texts_.append(stored);
  return at;
}

std::string_view SheetStaging::KeptText(uint32_t offset) const {
  if (offset == NoKept || offset >= texts_.size()) return {};
  uint32_t n = 0;
  std::memcpy(&n, texts_.data() + offset, 4);
  return std::string_view(texts_.data() + offset + 4, n);
}

bool SheetStaging::Number(int64_t row, int64_t column, double value, uint8_t dateKind) {
  return Add(row, column, Entry{0, 0, value, NoKept, CELL_KIND_NUMBER, dateKind, 0});
}

bool SheetStaging::Boolean(int64_t row, int64_t column, bool value) {
  return Add(row, column, Entry{0, 0, value ? 1.0 : 0.0, NoKept, CELL_KIND_NUMBER, 0, 1});
}

bool SheetStaging::Text(int64_t row, int64_t column, std::string_view utf8) {
  if (utf8.empty()) return Fits(row, column) || Add(row, column, Entry{});
  try {
    return Add(row, column, Entry{0, 0, 0, KeepText(utf8), CELL_KIND_TEXT, 0, 0});
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
}

bool SheetStaging::Error(int64_t row, int64_t column, std::string_view text) {
  try {
    return Add(row, column, Entry{0, 0, 0, KeepText(text), ErrorCellKind, 0, 0});
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
}

bool SheetStaging::StoredText(int64_t row, int64_t column, uint8_t kind, std::string_view stored,
                              bool cut) {
  try {
    return Add(row, column, Entry{0, 0, 0, KeepStored(stored, cut), kind, 0, 0});
  } catch (const std::bad_alloc&) {
    error_ = "not enough memory for the worksheet";
    return false;
  }
}

void SheetStaging::DatesWithTimesInTheirColumns() {
  std::vector<bool> timed(static_cast<std::size_t>(columns_) + 1, false);
  for (const Entry& e : entries_)
    if (e.kind == CELL_KIND_NUMBER && e.dateKind == DATE_KIND_DATE_TIME) timed[e.column] = true;
  for (Entry& e : entries_)
    if (e.kind == CELL_KIND_NUMBER && e.dateKind == DATE_KIND_DATE && timed[e.column])
      e.dateKind = DATE_KIND_DATE_TIME;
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
  if (static_cast<uint64_t>(columns_) * static_cast<uint64_t>(rows) * sizeof(Cell) > budget_) {
    error_ = TooMuchMemory();
    return false;
  }
  if (const MemoryFit fit = FitInMemory(columns_ * rows, texts_.size()); !fit.fits) {
    error_ = DoesNotFitMessage(columns_ * rows, fit.need);
    return false;
  }
  try {
    // What the worksheet shows for a cell, in the host text it keeps.
    auto shown = [&](const Entry& e) -> std::string {
      if (e.kind == CELL_KIND_NUMBER && e.boolean) return e.number != 0 ? "TRUE" : "FALSE";
      if (e.kind == CELL_KIND_NUMBER)
        return GeneratedDisplay(e.number, e.dateKind != 0 ? 2 : 0, e.dateKind);
      return std::string(KeptText(e.text));
    };
    std::vector<std::string> titles;
    if (plan.header) {
      titles.resize(static_cast<std::size_t>(columns_));
      for (const Entry& e : entries_) {
        if (e.row == 1 && e.kind != CELL_KIND_EMPTY) titles[e.column - 1] = shown(e);
      }
    }
    TypingRules rules = plan.typing;
    if (!ResolveTextColumns(rules, titles, columns_, error_)) return false;

    auto sheet = std::make_unique<Sheet>(static_cast<int32_t>(columns_),
                                         static_cast<int32_t>(rows));
    if (plan.header) {
      for (int32_t c = 1; c <= columns_; ++c) {
        const std::string& t = titles[static_cast<std::size_t>(c) - 1];
        if (!t.empty()) sheet->SetTitle(c, sheet->AddText(t));
      }
    } else {
      for (int32_t c = 1; c <= columns_; ++c) sheet->SetTitle(c, sheet->AddText(ColumnLetters(c)));
    }
    for (const Entry& e : entries_) {
      if (plan.header && e.row == 1) continue;
      const int32_t row = static_cast<int32_t>(plan.header ? e.row - 1 : e.row);
      Cell* cell = sheet->At(static_cast<int32_t>(e.column), row);
      *cell = Cell{};
      if (e.kind == CELL_KIND_EMPTY) continue;
      const bool keepText =
          rules.noTyping || (e.column <= rules.textColumns.size() && rules.textColumns[e.column - 1] != 0);
      if (keepText || e.kind == CELL_KIND_TEXT) {
        const std::string text = keepText ? shown(e) : std::string(KeptText(e.text));
        if (text.empty() || Listed(rules.emptyTexts, text)) continue;
        *cell = TextCell(CELL_KIND_TEXT, sheet->AddText(text));
      } else if (e.kind == CELL_KIND_NUMBER) {
        cell->kind = CELL_KIND_NUMBER;
        cell->SetNumber(e.number);
        cell->dateKind = e.dateKind;
        cell->formatCategory = e.dateKind != 0 ? 2 : 0;
        if (e.boolean) {
          cell->flags = HasDisplay;
          cell->SetText(sheet->AddNumberText(e.number, e.number != 0 ? "TRUE" : "FALSE"));
        }
      } else {
        *cell = TextCell(e.kind, sheet->AddText(KeptText(e.text)));
      }
    }
    for (int64_t i = 0; i < cut_; ++i) sheet->CountTextCut();
    *textsCut = cut_;
    // The staging is no longer needed: its memory goes before the worksheet is handed on.
    std::vector<Entry>().swap(entries_);
    std::string().swap(texts_);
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
