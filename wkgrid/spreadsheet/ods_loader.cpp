// The ods loader: content.xml streamed, the chosen table's rows and cells placed by counting,
// with repeated rows and columns expanded only where they hold something.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "outside/cell_record.h"
#include "wkgrid/column_letters.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/spreadsheet/chunked_part.h"
#include "wkgrid/spreadsheet/number_text.h"
#include "wkgrid/spreadsheet/sheet_staging.h"
#include "wkgrid/spreadsheet/spreadsheet_dates.h"
#include "wkgrid/spreadsheet/spreadsheet_input.h"
#include "wkgrid/spreadsheet/xml_stream.h"
#include "wkgrid/spreadsheet/zip_package.h"
#include "wkgrid/utf8_text.h"

namespace wk {
namespace {

constexpr const char* What = "ods workbook";
constexpr std::size_t GatheredTextBytes = MaxTextBytes + 8;
// Counts of repeats beyond any worksheet's size are held here, so sums cannot overflow.
constexpr int64_t MostRepeats = int64_t{1} << 40;

int64_t Repeats(const char** attributes, const char* name) {
  const char* v = XmlAttribute(attributes, name);
  if (v == nullptr) return 1;
  int64_t n = 0;
  const auto r = std::from_chars(v, v + std::strlen(v), n);
  if (r.ec != std::errc() || n < 1) return 1;
  return std::min(n, MostRepeats);
}

// The tables' names first (one pass that stops at nothing but is cheap: no cell is kept), then
// the cells of the chosen one.
struct TableNames : XmlHandler {
  std::vector<std::string> names;
  void Start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "table:table") == 0) {
      const char* n = XmlAttribute(attributes, "table:name");
      names.emplace_back(n != nullptr ? n : "");
    }
  }
  void End(const char*) override {}
  void Characters(std::string_view) override {}
};

// Beyond: a number past the largest double, its office:value kept as its text.
enum class CellType { None, Number, Date, Time, Boolean, Text, Error, Beyond };

// A cell of a row, placed once the row's repeat is known to hold it; its text in the form the
// worksheet keeps it (StoredFileText).
struct Pending {
  int64_t column, repeat;
  CellType type;
  double number;
  uint8_t dateKind;
  bool formatted;       // a date or time under its style's format: number is its serial
  NumberFormat format;
  bool cut, empty;
  std::string text;
};

// A row's cells, repeat times from the row after row, into the staging; false with a message.
bool PlaceCells(SheetStaging& staging, int64_t row, int64_t repeat, const Pending* cells,
                std::size_t count, std::string& failure) {
  const Pending& last = cells[count - 1];
  if (!staging.Fits(row + repeat, last.column + last.repeat - 1)) {
    failure = "the sheet is larger than a worksheet can be (row " +
              std::to_string(row + repeat) + ", column " +
              std::to_string(last.column + last.repeat - 1) + ")";
    return false;
  }
  for (int64_t r = row + 1; r <= row + repeat; ++r) {
    for (const Pending* p = cells; p != cells + count; ++p) {
      for (int64_t c = p->column; c < p->column + p->repeat; ++c) {
        bool ok = true;
        switch (p->type) {
          case CellType::Number: ok = staging.Number(r, c, p->number, 0); break;
          case CellType::Date:
          case CellType::Time:
            ok = p->formatted
                     ? staging.FormattedNumber(r, c, p->number, p->format, DateSystem::Calendar)
                     : staging.Number(r, c, p->number, p->dateKind);
            break;
          case CellType::Boolean: ok = staging.Boolean(r, c, p->number != 0); break;
          case CellType::Text:
            ok = p->empty ? staging.Fits(r, c) || staging.Text(r, c, {})
                          : staging.StoredText(r, c, CELL_KIND_TEXT, p->text, p->cut);
            break;
          case CellType::Error: ok = staging.StoredText(r, c, ErrorCellKind, p->text, p->cut); break;
          case CellType::Beyond:
            failure = "cell " + ColumnLetters(c) + std::to_string(r) + ": " +
                      p->text.substr(0, 40) + " is beyond the largest number";
            return false;
          case CellType::None: break;
        }
        if (!ok) {
          failure = staging.ErrorText();
          return false;
        }
      }
    }
  }
  return true;
}

// Where the rows of the chosen table go: into the staging, or into a chunk's record of them.
// row is the last row placed before them: in a chunk, counted from the row it starts after.
struct RowSink {
  virtual ~RowSink() = default;
  virtual bool Place(int64_t row, int64_t repeat, std::vector<Pending>& cells,
                     std::string& failure) = 0;
};

struct StagedRows : RowSink {
  SheetStaging& staging;
  explicit StagedRows(SheetStaging& s) : staging(s) {}
  bool Place(int64_t row, int64_t repeat, std::vector<Pending>& cells,
             std::string& failure) override {
    return PlaceCells(staging, row, repeat, cells.data(), cells.size(), failure);
  }
};

// The number formats of the cell styles: a data style's parts written as the format code they
// stand for, parsed once; a cell style names its data style. styles.xml holds the common
// styles, content.xml the automatic ones, which may name a common data style.
struct StyleBook {
  std::vector<std::pair<std::string, NumberFormat>> dataStyles;  // name, format
  std::vector<std::pair<std::string, std::string>> cellStyles;   // name, data style
  std::string dataStyle;  // the data style being read
  std::string dataStyleCode;
  bool dataStyleElapsed = false;

  NumberFormat FormatOfStyle(const std::string& name) const {
    for (const auto& [cell, data] : cellStyles) {
      if (cell != name) continue;
      for (const auto& [n, format] : dataStyles)
        if (n == data) return format;
    }
    return {};
  }
  void Start(const char* name, const char** attributes) {
    if (std::strcmp(name, "number:date-style") == 0 || std::strcmp(name, "number:time-style") == 0) {
      const char* n = XmlAttribute(attributes, "style:name");
      const char* truncate = XmlAttribute(attributes, "number:truncate-on-overflow");
      dataStyle = n != nullptr ? n : "";
      dataStyleCode.clear();
      dataStyleElapsed = truncate != nullptr && std::strcmp(truncate, "false") == 0;
    } else if (!dataStyle.empty()) {
      AddPart(XmlLocalName(name), attributes);
    } else if (std::strcmp(name, "style:style") == 0) {
      const char* n = XmlAttribute(attributes, "style:name");
      const char* d = XmlAttribute(attributes, "style:data-style-name");
      if (n != nullptr && d != nullptr) cellStyles.emplace_back(n, d);
    }
  }
  // A part of a data style as the letters of a format code, a blank after each.
  void AddPart(std::string_view part, const char** attributes) {
    const char* style = XmlAttribute(attributes, "number:style");
    const bool longForm = style != nullptr && std::strcmp(style, "long") == 0;
    const char* textual = XmlAttribute(attributes, "number:textual");
    const bool named = textual != nullptr && std::strcmp(textual, "true") == 0;
    std::string code;
    if (part == "year") code = longForm ? "yyyy" : "yy";
    else if (part == "month") code = named ? (longForm ? "mmmm" : "mmm") : (longForm ? "mm" : "m");
    else if (part == "day") code = longForm ? "dd" : "d";
    else if (part == "day-of-week") code = longForm ? "dddd" : "ddd";
    else if (part == "era" || part == "quarter" || part == "week-of-year") code = "y d";
    else if (part == "hours") code = longForm ? "hh" : "h";
    else if (part == "minutes") code = longForm ? "mm" : "m";
    else if (part == "am-pm") code = "AM/PM";
    else if (part == "seconds") {
      code = longForm ? "ss" : "s";
      const char* places = XmlAttribute(attributes, "number:decimal-places");
      const int n = places != nullptr && places[0] >= '1' && places[0] <= '9' ? places[0] - '0' : 0;
      if (n > 0) code += "." + std::string(static_cast<std::size_t>(n), '0');
    }
    if (code.empty()) return;
    // The first unit of a time that does not wrap at 24 hours counts on: [hh]:mm:ss.
    if (dataStyleElapsed && dataStyleCode.empty() && (part == "hours" || part == "minutes"))
      code = "[" + code + "]";
    dataStyleCode += code;
    dataStyleCode += ' ';
  }
  void End(const char* name) {
    if (std::strcmp(name, "number:date-style") == 0 || std::strcmp(name, "number:time-style") == 0) {
      if (!dataStyle.empty()) dataStyles.emplace_back(dataStyle, NumberFormatOfCode(dataStyleCode));
      dataStyle.clear();
    }
  }
};

// styles.xml's data and cell styles.
struct CommonStyles : XmlHandler {
  StyleBook book;
  void Start(const char* name, const char** attributes) override { book.Start(name, attributes); }
  void End(const char* name) override { book.End(name); }
  void Characters(std::string_view) override {}
};

// content.xml's styles and the chosen table's rows. Cut after any row end: a chunk after the
// first starts inside the table the first ended in, with the styles the first read, and fails
// on what would need more (a cell before its first row, a column's style).
struct Content : ChunkHandler {
  RowSink& staging;
  int32_t wanted;  // the chosen table, from 1
  int32_t table = 0;
  bool inTable = false;
  int depth = 0;  // of table:table inside the chosen one (subtables are not cells of it)
  int64_t row = 0;           // the last row placed
  int64_t rowRepeat = 1;
  int64_t column = 0;        // the last column placed
  bool later = false;        // a chunk after the first
  bool columnKnown = true;
  bool finished = false;     // the chosen table ended
  // The cell being read.
  bool inCell = false;
  int64_t cellRepeat = 1;
  using Type = CellType;
  Type type = Type::None;
  double number = 0;
  uint8_t dateKind = 0;
  bool formatted = false;
  NumberFormat format;
  std::string text;
  std::string valueText;  // of a number past the largest double
  int paragraphs = 0;
  int inParagraph = 0;  // of the cell's own: the white space between its elements is no text
  int annotation = 0;  // inside a comment, whose paragraphs are no part of the cell's text
  std::vector<Pending> cells;  // of the row being read

  // A column names the style of its cells that name none. A date at midnight is written
  // without its time, so the style tells a date and time from a date.
  StyleBook styles;
  struct ColumnStyle {
    int64_t last;  // the last column of the run
    std::string style;
  };
  std::vector<ColumnStyle> columnStyles;
  int64_t styledColumns = 0;
  std::string cellStyle;

  Content(RowSink& s, int32_t w, const StyleBook& common) : staging(s), wanted(w), styles(common) {}
  // A chunk after first: inside its table, with its styles.
  Content(RowSink& s, const Content& first)
      : staging(s), wanted(first.wanted), table(first.table), inTable(true), later(true),
        columnKnown(false), styles(first.styles), columnStyles(first.columnStyles),
        styledColumns(first.styledColumns) {}

  bool AtCut() const override {
    return finished || (inTable && depth == 0 && !inCell && annotation == 0 && cells.empty() &&
                        styles.dataStyle.empty());
  }

  const std::string& StyleOfColumn(int64_t column) const {
    static const std::string none;
    for (const ColumnStyle& c : columnStyles)
      if (column <= c.last) return c.style;
    return none;
  }

  void Start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "table:table") == 0) {
      if (inTable) ++depth;
      else if (++table == wanted) inTable = true;
      return;
    }
    if (table == 0) {
      styles.Start(name, attributes);
      return;
    }
    if (!inTable || depth > 0) return;
    if (later && (std::strcmp(name, "table:table-column") == 0 ||
                  (!columnKnown && (std::strcmp(name, "table:table-cell") == 0 ||
                                    std::strcmp(name, "table:covered-table-cell") == 0)))) {
      failure = "a column or a cell the chunk cannot place";
      return;
    }
    if (std::strcmp(name, "table:table-column") == 0) {
      const char* d = XmlAttribute(attributes, "table:default-cell-style-name");
      styledColumns = std::min(styledColumns + Repeats(attributes, "table:number-columns-repeated"),
                               MostRepeats);
      if (columnStyles.empty() || columnStyles.back().style != (d != nullptr ? d : ""))
        columnStyles.push_back(ColumnStyle{styledColumns, d != nullptr ? d : ""});
      else
        columnStyles.back().last = styledColumns;
    } else if (std::strcmp(name, "table:table-row") == 0) {
      rowRepeat = Repeats(attributes, "table:number-rows-repeated");
      column = 0;
      columnKnown = true;
      cells.clear();
    } else if (std::strcmp(name, "table:table-cell") == 0 ||
               std::strcmp(name, "table:covered-table-cell") == 0) {
      inCell = true;
      cellRepeat = Repeats(attributes, "table:number-columns-repeated");
      text.clear();
      paragraphs = 0;
      inParagraph = 0;
      const char* style = XmlAttribute(attributes, "table:style-name");
      cellStyle = style != nullptr ? style : StyleOfColumn(column + 1);
      ReadValue(attributes);
    } else if (inCell && std::strcmp(name, "office:annotation") == 0) {
      ++annotation;
    } else if (inCell && annotation == 0 && std::strcmp(name, "text:p") == 0) {
      ++inParagraph;
      if (paragraphs >= 0 && paragraphs++ > 0) Gather("\n");
    } else if (inCell && std::strcmp(name, "text:s") == 0) {
      const int64_t n = std::min<int64_t>(Repeats(attributes, "text:c"), GatheredTextBytes);
      Gather(std::string(static_cast<std::size_t>(n), ' '));
    } else if (inCell && std::strcmp(name, "text:tab") == 0) {
      Gather("\t");
    } else if (inCell && std::strcmp(name, "text:line-break") == 0) {
      Gather("\n");
    }
  }

  void ReadValue(const char** attributes) {
    type = Type::None;
    dateKind = 0;
    number = 0;
    formatted = false;
    // An error cell (a formula's #DIV/0!, #N/A ...) shows its error as its paragraph; the
    // office:value-type beside it holds an empty string or a number that is none.
    const char* e = XmlAttribute(attributes, "calcext:value-type");
    if (e != nullptr && std::strcmp(e, "error") == 0) {
      type = Type::Error;
      return;
    }
    const char* t = XmlAttribute(attributes, "office:value-type");
    if (t == nullptr) return;
    const std::string_view kind = t;
    if (kind == "float" || kind == "percentage" || kind == "currency") {
      const char* v = XmlAttribute(attributes, "office:value");
      const Parsed parsed = v != nullptr ? ParseNumberText(v, number) : Parsed::None;
      if (parsed == Parsed::Number) type = Type::Number;
      if (parsed == Parsed::Beyond) {
        type = Type::Beyond;
        valueText = v;
      }
    } else if (kind == "date") {
      const char* v = XmlAttribute(attributes, "office:date-value");
      bool hasTime = false;
      const auto d = v != nullptr ? DayNumberOfIsoDate(v, &hasTime) : std::nullopt;
      if (d) {
        // Read once: the style's lookup between two reads of *d leaves GCC at -Os unsure of it.
        const double day = *d;
        type = Type::Date;
        number = day;
        format = cellStyle.empty() ? NumberFormat{} : styles.FormatOfStyle(cellStyle);
        if (format.dateKind == DATE_KIND_DATE || format.dateKind == DATE_KIND_DATE_TIME) {
          formatted = true;
          number = day - DayNumberOfSerial(0, DateSystem::Calendar);
        } else {
          dateKind = hasTime ? DATE_KIND_DATE_TIME : DATE_KIND_DATE;
        }
      }
    } else if (kind == "time") {
      const char* v = XmlAttribute(attributes, "office:time-value");
      const auto days = v != nullptr ? DaysOfDuration(v) : std::nullopt;
      if (days) {
        type = Type::Time;
        number = *days;
        format = cellStyle.empty() ? NumberFormat{} : styles.FormatOfStyle(cellStyle);
        // 24 hours or more is an elapsed time, which keeps its days whatever the style shows.
        if (!(number >= 0 && number < 1) && format.elapsed == 0) {
          const uint8_t decimals = format.decimals;
          format = NumberFormatOfCode("[hh]:mm:ss");
          format.decimals = decimals;
        }
        formatted = format.dateKind != 0;
        if (!formatted) {
          number -= std::floor(number);
          dateKind = DATE_KIND_TIME;
        }
      }
    } else if (kind == "boolean") {
      const char* v = XmlAttribute(attributes, "office:boolean-value");
      type = Type::Boolean;
      number = v != nullptr && (std::strcmp(v, "true") == 0 || std::strcmp(v, "1") == 0);
    } else if (kind == "string") {
      type = Type::Text;
      if (const char* v = XmlAttribute(attributes, "office:string-value")) {
        Gather(v);
        paragraphs = -1;  // the value stands; the paragraphs only repeat it
      }
    }
  }

  void Gather(std::string_view s) {
    if (paragraphs < 0 || annotation > 0) return;
    if (text.size() < GatheredTextBytes) text.append(s.substr(0, GatheredTextBytes - text.size()));
  }

  void End(const char* name) override {
    if (std::strcmp(name, "table:table") == 0) {
      if (depth > 0) {
        --depth;
      } else if (inTable) {
        inTable = false;
        finished = true;
      }
      return;
    }
    if (table == 0) {
      styles.End(name);
      return;
    }
    if (!inTable || depth > 0) return;
    if (std::strcmp(name, "office:annotation") == 0) {
      if (annotation > 0) --annotation;
    } else if (inCell && annotation == 0 && std::strcmp(name, "text:p") == 0) {
      if (inParagraph > 0) --inParagraph;
    } else if (std::strcmp(name, "table:table-cell") == 0 ||
        std::strcmp(name, "table:covered-table-cell") == 0) {
      inCell = false;
      annotation = 0;
      // A cell without a type but with text is text; one with neither is empty.
      if (type == Type::None && !text.empty()) type = Type::Text;
      if (type != Type::None) {
        bool cut = false;
        std::string stored = type == Type::Text || type == Type::Error ? StoredFileText(text, &cut)
                             : type == Type::Beyond                    ? valueText
                                                                       : std::string();
        cells.push_back(
            Pending{column + 1, cellRepeat, type, number, dateKind, formatted, format, cut,
                    text.empty(), std::move(stored)});
      }
      column = std::min(column + cellRepeat, MostRepeats);
    } else if (std::strcmp(name, "table:table-row") == 0) {
      PlaceRow();
      row = std::min(row + rowRepeat, MostRepeats);
    }
  }

  void PlaceRow() {
    if (cells.empty()) return;  // empty rows, however many, cost nothing
    if (staging.Place(row, rowRepeat, cells, failure)) cells.clear();
  }

  void Characters(std::string_view s) override {
    if (inTable && depth == 0 && inCell && inParagraph > 0) Gather(s);
  }
};

bool ParseContent(ZipPackage& zip, XmlHandler& handler, std::string& error,
                  const char* part = "content.xml") {
  XmlStream xml(handler);
  std::string why;
  const bool read = zip.Read(part, [&](std::string_view bytes) {
    return xml.Feed(bytes, false, why);
  }, error);
  if (read && xml.Feed({}, true, why)) return true;
  if (!why.empty()) error = std::string("not a readable ") + What + ": " + part + ": " + why;
  return false;
}

// A chunk's rows, kept until the chunks before it are in the staging.
struct RecordedRows : RowSink {
  struct Row {
    int64_t row, repeat;
    std::size_t first, count;  // its cells in cells
  };
  std::vector<Row> rows;
  std::vector<Pending> cells;
  bool Place(int64_t row, int64_t repeat, std::vector<Pending>& placed, std::string&) override {
    rows.push_back(Row{row, repeat, cells.size(), placed.size()});
    cells.insert(cells.end(), std::make_move_iterator(placed.begin()),
                 std::make_move_iterator(placed.end()));
    return true;
  }
};

struct ContentChunk : ChunkHandler {
  RecordedRows rows;
  Content content;
  ContentChunk(int32_t wanted, const StyleBook& common) : content(rows, wanted, common) {}
  explicit ContentChunk(const Content& first) : content(rows, first) {}
  void Start(const char* name, const char** attributes) override {
    content.Start(name, attributes);
    if (!content.failure.empty()) failure = content.failure;
  }
  void End(const char* name) override {
    content.End(name);
    if (!content.failure.empty()) failure = content.failure;
  }
  void Characters(std::string_view text) override { content.Characters(text); }
  bool AtCut() const override { return content.AtCut(); }
};

// The chosen table in chunks into the staging; false when it must be read on one thread.
bool ContentInChunks(ZipPackage& zip, int32_t wanted, const StyleBook& common,
                     SheetStaging& staging) {
  ChunkedParse how;
  how.rowEnd = "</table:table-row>";
  how.container = "table:table";
  how.make = [&](std::size_t, const ChunkHandler* first) {
    return first == nullptr
               ? std::make_unique<ContentChunk>(wanted, common)
               : std::make_unique<ContentChunk>(static_cast<const ContentChunk*>(first)->content);
  };
  int64_t base = 0;  // the row the chunk starts after
  bool ended = false, anyTable = false;
  std::string failure;
  how.take = [&](ChunkHandler& chunk) {
    auto& c = static_cast<ContentChunk&>(chunk);
    anyTable = anyTable || c.content.table != 0;
    if (ended) return true;  // what follows the chosen table holds none of its cells
    for (const RecordedRows::Row& r : c.rows.rows) {
      if (!PlaceCells(staging, std::min(base + r.row, MostRepeats), r.repeat,
                      c.rows.cells.data() + r.first, r.count, failure))
        return false;
    }
    base = std::min(base + c.content.row, MostRepeats);
    ended = c.content.finished;
    std::vector<RecordedRows::Row>().swap(c.rows.rows);
    std::vector<Pending>().swap(c.rows.cells);
    return true;
  };
  return ParseInChunks(zip, "content.xml", how) && anyTable;
}

}  // namespace

bool LoadOds(const char* path, const SheetChoice& choice, const LoadPlan& plan, GsSheet* out,
             int64_t* textsCut, std::string& error) {
  ZipPackage zip;
  if (!zip.Open(path, What, error)) return false;
  if (!zip.Has("content.xml")) {
    error = std::string("not an ") + What + " (a zip package without content.xml)";
    return false;
  }
  int32_t picked = 1;
  if (!choice.name.empty() || choice.index > 1) {
    TableNames names;
    if (!ParseContent(zip, names, error)) return false;
    picked = PickSheet(choice, names.names, error);
    if (picked == 0) return false;
  }
  CommonStyles common;
  if (zip.Has("styles.xml") && !ParseContent(zip, common, error, "styles.xml")) return false;
  auto staging = std::make_unique<SheetStaging>(zip.FileBytes());
  if (ChunkThreads() < 2 || !ContentInChunks(zip, picked, common.book, *staging)) {
    // On one thread, which gives every refusal its message.
    staging = std::make_unique<SheetStaging>(zip.FileBytes());
    StagedRows rows(*staging);
    Content content(rows, picked, common.book);
    if (!ParseContent(zip, content, error)) return false;
    if (content.table == 0) {
      error = std::string("not a readable ") + What + ": it holds no table";
      return false;
    }
  }
  if (!staging->Finish(plan, out, textsCut)) {
    error = staging->ErrorText();
    return false;
  }
  return true;
}

}  // namespace wk
