// The ods loader: content.xml streamed, the chosen table's rows and cells placed by counting,
// with repeated rows and columns expanded only where they hold something.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "outside/cell_record.h"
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

struct Content : XmlHandler {
  SheetStaging& staging;
  int32_t wanted;  // the chosen table, from 1
  int32_t table = 0;
  bool inTable = false;
  int depth = 0;  // of table:table inside the chosen one (subtables are not cells of it)
  int64_t row = 0;           // the last row placed
  int64_t rowRepeat = 1;
  int64_t column = 0;        // the last column placed
  // The cell being read.
  bool inCell = false;
  int64_t cellRepeat = 1;
  enum class Type { None, Number, Date, Time, Boolean, Text } type = Type::None;
  double number = 0;
  uint8_t dateKind = 0;
  std::string text;
  int paragraphs = 0;
  int annotation = 0;  // inside a comment, whose paragraphs are no part of the cell's text
  // The cells of the row being read, placed once the row's repeat is known to hold them.
  struct Pending {
    int64_t column, repeat;
    Type type;
    double number;
    uint8_t dateKind;
    std::string text;
  };
  std::vector<Pending> cells;

  // The date kinds of the cell styles: a data style shows a date, a time or both by the parts
  // it has; a cell style names its data style; a column names the style of its cells that
  // name none. A date at midnight is written without its time, so the style tells a date
  // and time from a date.
  std::vector<std::pair<std::string, uint8_t>> dataStyles;   // name, date kind
  std::vector<std::pair<std::string, std::string>> cellStyles;  // name, data style
  std::string dataStyle;  // the data style being read
  uint8_t dataStyleKind = 0;
  struct ColumnStyle {
    int64_t last;  // the last column of the run
    std::string style;
  };
  std::vector<ColumnStyle> columnStyles;
  int64_t styledColumns = 0;
  std::string cellStyle;

  Content(SheetStaging& s, int32_t w) : staging(s), wanted(w) {}

  uint8_t KindOfStyle(const std::string& name) const {
    for (const auto& [cell, data] : cellStyles) {
      if (cell != name) continue;
      for (const auto& [n, kind] : dataStyles)
        if (n == data) return kind;
    }
    return 0;
  }
  const std::string& StyleOfColumn(int64_t column) const {
    static const std::string none;
    for (const ColumnStyle& c : columnStyles)
      if (column <= c.last) return c.style;
    return none;
  }
  void ReadStyle(const char* name, const char** attributes) {
    if (std::strcmp(name, "number:date-style") == 0 || std::strcmp(name, "number:time-style") == 0) {
      const char* n = XmlAttribute(attributes, "style:name");
      dataStyle = n != nullptr ? n : "";
      dataStyleKind = 0;
    } else if (!dataStyle.empty()) {
      const std::string_view part = XmlLocalName(name);
      if (part == "year" || part == "month" || part == "day" || part == "day-of-week" ||
          part == "era" || part == "quarter" || part == "week-of-year")
        dataStyleKind |= DATE_KIND_DATE;
      if (part == "hours" || part == "minutes" || part == "seconds" || part == "am-pm")
        dataStyleKind |= DATE_KIND_TIME;
    } else if (std::strcmp(name, "style:style") == 0) {
      const char* n = XmlAttribute(attributes, "style:name");
      const char* d = XmlAttribute(attributes, "style:data-style-name");
      if (n != nullptr && d != nullptr) cellStyles.emplace_back(n, d);
    }
  }
  void EndStyle(const char* name) {
    if (std::strcmp(name, "number:date-style") == 0 || std::strcmp(name, "number:time-style") == 0) {
      if (!dataStyle.empty()) dataStyles.emplace_back(dataStyle, dataStyleKind);
      dataStyle.clear();
    }
  }

  void Start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "table:table") == 0) {
      if (inTable) ++depth;
      else if (++table == wanted) inTable = true;
      return;
    }
    if (table == 0) {
      ReadStyle(name, attributes);
      return;
    }
    if (!inTable || depth > 0) return;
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
      cells.clear();
    } else if (std::strcmp(name, "table:table-cell") == 0 ||
               std::strcmp(name, "table:covered-table-cell") == 0) {
      inCell = true;
      cellRepeat = Repeats(attributes, "table:number-columns-repeated");
      text.clear();
      paragraphs = 0;
      const char* style = XmlAttribute(attributes, "table:style-name");
      cellStyle = style != nullptr ? style : StyleOfColumn(column + 1);
      ReadValue(attributes);
    } else if (inCell && std::strcmp(name, "office:annotation") == 0) {
      ++annotation;
    } else if (inCell && annotation == 0 && std::strcmp(name, "text:p") == 0) {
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
    const char* t = XmlAttribute(attributes, "office:value-type");
    if (t == nullptr) return;
    const std::string_view kind = t;
    if (kind == "float" || kind == "percentage" || kind == "currency") {
      const char* v = XmlAttribute(attributes, "office:value");
      if (v != nullptr && std::from_chars(v, v + std::strlen(v), number).ec == std::errc())
        type = Type::Number;
    } else if (kind == "date") {
      const char* v = XmlAttribute(attributes, "office:date-value");
      bool hasTime = false;
      const auto d = v != nullptr ? DayNumberOfIsoDate(v, &hasTime) : std::nullopt;
      if (d) {
        type = Type::Date;
        number = *d;
        const uint8_t styled = cellStyle.empty() ? 0 : KindOfStyle(cellStyle);
        dateKind = styled == DATE_KIND_DATE || styled == DATE_KIND_DATE_TIME ? styled
                   : hasTime                                                 ? DATE_KIND_DATE_TIME
                                                                             : DATE_KIND_DATE;
      }
    } else if (kind == "time") {
      const char* v = XmlAttribute(attributes, "office:time-value");
      const auto f = v != nullptr ? DayFractionOfDuration(v) : std::nullopt;
      if (f) {
        type = Type::Time;
        number = *f;
        dateKind = DATE_KIND_TIME;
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
      if (depth > 0) --depth;
      else if (inTable) inTable = false;
      return;
    }
    if (table == 0) {
      EndStyle(name);
      return;
    }
    if (!inTable || depth > 0) return;
    if (std::strcmp(name, "office:annotation") == 0) {
      if (annotation > 0) --annotation;
    } else if (std::strcmp(name, "table:table-cell") == 0 ||
        std::strcmp(name, "table:covered-table-cell") == 0) {
      inCell = false;
      annotation = 0;
      // A cell without a type but with text is text; one with neither is empty.
      if (type == Type::None && !text.empty()) type = Type::Text;
      if (type != Type::None)
        cells.push_back(Pending{column + 1, cellRepeat, type, number, dateKind, text});
      column = std::min(column + cellRepeat, MostRepeats);
    } else if (std::strcmp(name, "table:table-row") == 0) {
      PlaceRow();
      row = std::min(row + rowRepeat, MostRepeats);
    }
  }

  void PlaceRow() {
    if (cells.empty()) return;  // empty rows, however many, cost nothing
    const Pending& last = cells.back();
    if (!staging.Fits(row + rowRepeat, last.column + last.repeat - 1)) {
      failure = "the sheet is larger than a worksheet can be (row " +
                std::to_string(row + rowRepeat) + ", column " +
                std::to_string(last.column + last.repeat - 1) + ")";
      return;
    }
    for (int64_t r = row + 1; r <= row + rowRepeat; ++r) {
      for (const Pending& p : cells) {
        for (int64_t c = p.column; c < p.column + p.repeat; ++c) {
          if (!Put(r, c, p)) {
            failure = staging.ErrorText();
            return;
          }
        }
      }
    }
    cells.clear();
  }

  bool Put(int64_t r, int64_t c, const Pending& p) {
    switch (p.type) {
      case Type::Number: return staging.Number(r, c, p.number, 0);
      case Type::Date:
      case Type::Time: return staging.Number(r, c, p.number, p.dateKind);
      case Type::Boolean: return staging.Boolean(r, c, p.number != 0);
      case Type::Text: return staging.Text(r, c, p.text);
      case Type::None: break;
    }
    return true;
  }

  void Characters(std::string_view s) override {
    if (inTable && depth == 0 && inCell) Gather(s);
  }
};

bool ParseContent(ZipPackage& zip, XmlHandler& handler, std::string& error) {
  XmlStream xml(handler);
  std::string why;
  const bool read = zip.Read("content.xml", [&](std::string_view bytes) {
    return xml.Feed(bytes, false, why);
  }, error);
  if (read && xml.Feed({}, true, why)) return true;
  if (!why.empty()) error = std::string("not a readable ") + What + ": content.xml: " + why;
  return false;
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
  SheetStaging staging(zip.FileBytes());
  Content content(staging, picked);
  if (!ParseContent(zip, content, error)) return false;
  if (content.table == 0) {
    error = std::string("not a readable ") + What + ": it holds no table";
    return false;
  }
  if (!staging.Finish(plan, out, textsCut)) {
    error = staging.ErrorText();
    return false;
  }
  return true;
}

}  // namespace wk
