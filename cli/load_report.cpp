/*
 * Describes a loaded sheet, and later the fields the engine chose for it, as verbose lines.
 * SayLoadFound says one line on the load and then one per column, whose kinds ColumnKinds gets by
 * reading every row and sorting each cell with KindOf. SayFieldsChosen asks the engine instead, so
 * it has something to say only once an export has fitted its fields.
 */
#include "cli/load_report.h"

#include <array>
#include <cstring>
#include <string>

#include "cli/plugin_entry.h"
#include "cli/say.h"

namespace gs::cli {
namespace {

// Kinds, the last, is the number of kinds and sizes the arrays. The order is that of kKindNames,
// since a kind is used as the index into both the counts and the names.
enum Kind { Numbers, Dates, DateTimes, Times, Texts, Others, Kinds };
constexpr std::array<const char*, Kinds> kKindNames = {"numbers", "dates", "date-times",
                                                        "times",   "texts", "other cells"};

// The kind a cell's record says, a formula by its value; -1 for an empty cell.
int KindOf(CellRecord record) {
  // The record is passed by value, so resolving the formula leaves the caller's copy as it was
  // read.
  if (record.bytes[WK_CELL_KIND_BYTE] == WK_CELL_KIND_FORMULA) {
    // A formula resolves in at most a few steps; a chain that does not end is "other".
    for (int step = 0; step < 4 && record.bytes[WK_CELL_KIND_BYTE] == WK_CELL_KIND_FORMULA; ++step)
      ResolveFormula(&record);
  }
  const int kind = record.bytes[WK_CELL_KIND_BYTE];
  if (kind == WK_CELL_KIND_EMPTY || kind == WK_CELL_KIND_SKIPPED) return -1;
  if (kind == WK_CELL_KIND_NUMBER) {
    // Dates are stored as numbers; only the format category tells them apart, and the date kind
    // then splits off times and date-times.
    if (record.bytes[WK_CELL_FORMAT_CATEGORY_BYTE] != WK_FORMAT_CATEGORY_DATE) return Numbers;
    switch (record.bytes[WK_CELL_DATE_KIND_BYTE]) {
      case WK_DATE_KIND_TIME: return Times;
      case WK_DATE_KIND_DATE_TIME: return DateTimes;
      default: return Dates;
    }
  }
  const bool text = kind >= WK_CELL_KIND_TEXT && kind <= WK_CELL_KIND_TEXT_LAST;
  if (text || kind == WK_CELL_KIND_TEXT_WIDE) return Texts;
  return Others;
}

std::string Shown(int32_t delimiter) {
  switch (delimiter) {
    case '\t': return "tab";
    case ' ': return "space";
    default: {
      std::string quoted = "''";
      // Puts the character between the two quotes: a semicolon gives ';' in quotes.
      quoted.insert(1, 1, static_cast<char>(delimiter));
      return quoted;
    }
  }
}

}  // namespace

std::string ColumnKinds(GsSheet sheet, int32_t column) {
  std::array<long long, Kinds> counts{};
  long long empty = 0;
  const int32_t rows = WkSheetRows(sheet);
  for (int32_t row = 1; row <= rows; ++row) {
    CellRecord record{};
    // A cell that cannot be read is left out of the counts, the empty ones included.
    if (ReadCell(sheet, &record, column, row, 1, 0) != 0) continue;
    const int kind = KindOf(record);
    if (kind < 0) {
      ++empty;
    } else {
      ++counts[static_cast<std::size_t>(kind)];
    }
  }
  int kindsSeen = 0;
  for (long long n : counts) kindsSeen += n > 0 ? 1 : 0;
  // A column without a single counted cell is "empty", even if some of its cells could not be
  // read.
  if (kindsSeen == 0) return "empty";
  std::string said;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] == 0) continue;
    if (!said.empty()) said.append(", ");
    said.append(kKindNames[k]);
    // Counts appear only in a mixed column: three numbers, a text and two empty cells give
    // "numbers 3, texts 1, 2 empty", while three numbers and two empty cells give "numbers, 2
    // empty".
    if (kindsSeen > 1) said.append(" ").append(std::to_string(counts[k]));
  }
  if (empty > 0) said.append(", ").append(std::to_string(empty)).append(" empty");
  return said;
}

void SayLoadFound(const std::string& input, GsSheet sheet, const WkLoadReport& report,
                  bool header) {
  const int32_t columns = WkSheetColumns(sheet);
  std::string line;
  if (report.encoding[0] != '\0') {
    // strnlen stops at the end of the array, so a name that fills it without a terminating zero is
    // still read within bounds.
    line = "encoding " + std::string(report.encoding, strnlen(report.encoding,
                                                              sizeof report.encoding));
  }
  // A delimiter of 0 leaves out the decimal mark as well as the delimiter.
  if (report.delimiter != 0) {
    line += (line.empty() ? "" : ", ") + std::string("delimiter ") + Shown(report.delimiter) +
            (report.delimiterSniffed != 0 ? " (found)" : "");
    line += std::string(", decimal mark ") + (report.decimalComma != 0 ? "','" : "'.'") +
            (report.decimalCommaSniffed != 0 ? " (found)" : "");
  }
  line += (line.empty() ? "" : ", ") +
          std::string(header ? "titles from the first row" : "titles A, B, C ...") + ", " +
          std::to_string(WkSheetRows(sheet)) + " rows, " + std::to_string(columns) + " columns";
  SayVerbose(input, line);
  std::string title(WK_MAX_TEXT_BYTES + 1, '\0');
  for (int32_t c = 1; c <= columns; ++c) {
    GetColumnTitle(sheet, c, title.data());
    // The buffer keeps its full length, so c_str() is what cuts the title at its terminating zero.
    SayVerbose(input, "column " + std::to_string(c) + " \"" + title.c_str() + "\": " +
                          ColumnKinds(sheet, c));
  }
}

void SayFieldsChosen(const std::string& output, GsSheet sheet, int32_t colFirst) {
  FieldChoice field;
  // The result for field 0 serves as the number of fields; zero or a negative one means the loop
  // says nothing.
  const int32_t fields = EngineField(0, &field);
  std::string title(WK_MAX_TEXT_BYTES + 1, '\0');
  for (int32_t i = 0; i < fields; ++i) {
    if (EngineField(i, &field) < 0) return;
    // Field i belongs to sheet column colFirst + i: with colFirst 3, field 0 takes the title of
    // column 3.
    GetColumnTitle(sheet, colFirst + i, title.data());
    std::string line = "column " + std::to_string(colFirst + i) + " \"" + title.c_str() +
                       "\": field " + std::string(1, static_cast<char>(field.type)) +
                       ", width " + std::to_string(field.width);
    if (field.decimals > 0) {
      line.append(", ").append(std::to_string(field.decimals));
      line.append(field.decimals == 1 ? " decimal" : " decimals");
    }
    SayVerbose(output, line);
  }
}

}  // namespace gs::cli
