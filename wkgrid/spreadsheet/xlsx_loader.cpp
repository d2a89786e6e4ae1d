// The xlsx loader: the workbook's part list, its styles (for the formats that make numbers
// dates) and shared strings, then the chosen sheet's XML streamed cell by cell into the
// staging.
#include <charconv>
#include <cstring>
#include <memory>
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

constexpr const char* What = "xlsx workbook";
// A cell's text is gathered up to a little past the longest text kept, so a cut is seen.
constexpr std::size_t GatheredTextBytes = MaxTextBytes + 8;

bool IsTrue(const char* v) {
  return v != nullptr && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0);
}

// An attribute by its local name whatever its prefix (r:id, or another prefix bound to the
// same namespace).
const char* PrefixedAttribute(const char** attributes, std::string_view local) {
  for (const char** a = attributes; a != nullptr && *a != nullptr; a += 2) {
    const char* colon = std::strchr(a[0], ':');
    if (colon != nullptr && local == colon + 1) return a[1];
  }
  return nullptr;
}

bool ParseInt(std::string_view s, int64_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.remove_suffix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A cell reference "BC12": its column and row; false when it is none.
bool ParseReference(std::string_view ref, int64_t& column, int64_t& row) {
  std::size_t i = 0;
  column = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && column < (int64_t{1} << 40)) {
    column = column * 26 + (ref[i] - 'A' + 1);
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  return ParseInt(ref.substr(i), row) && row >= 1;
}

void Gather(std::string& into, std::string_view text) {
  if (into.size() < GatheredTextBytes)
    into.append(text.substr(0, GatheredTextBytes - into.size()));
}

// Feeds a part of the package to a handler.
bool ParsePart(ZipPackage& zip, const std::string& part, XmlHandler& handler,
               std::string& error) {
  XmlStream xml(handler);
  std::string why;
  const bool read = zip.Read(part, [&](std::string_view bytes) {
    return xml.Feed(bytes, false, why);
  }, error);
  if (!read) {
    if (!why.empty()) error = "not a readable " + std::string(What) + ": " + part + ": " + why;
    return false;
  }
  if (!xml.Feed({}, true, why)) {
    error = "not a readable " + std::string(What) + ": " + part + ": " + why;
    return false;
  }
  return true;
}

struct WorkbookPart : XmlHandler {
  std::vector<std::string> names, ids;
  bool system1904 = false;
  void Start(const char* name, const char** attributes) override {
    const std::string_view local = XmlLocalName(name);
    if (local == "workbookPr") system1904 = IsTrue(XmlAttribute(attributes, "date1904"));
    if (local == "sheet") {
      const char* n = XmlAttribute(attributes, "name");
      const char* id = PrefixedAttribute(attributes, "id");
      names.emplace_back(n != nullptr ? n : "");
      ids.emplace_back(id != nullptr ? id : "");
    }
  }
  void End(const char*) override {}
  void Characters(std::string_view) override {}
};

struct Relationships : XmlHandler {
  std::vector<std::string> ids, targets, types;
  void Start(const char* name, const char** attributes) override {
    if (XmlLocalName(name) != "Relationship") return;
    const char* id = XmlAttribute(attributes, "Id");
    const char* target = XmlAttribute(attributes, "Target");
    const char* type = XmlAttribute(attributes, "Type");
    ids.emplace_back(id != nullptr ? id : "");
    targets.emplace_back(target != nullptr ? target : "");
    types.emplace_back(type != nullptr ? type : "");
  }
  void End(const char*) override {}
  void Characters(std::string_view) override {}
  // The part a target names, from the folder of the workbook.
  static std::string Part(const std::string& target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    return "xl/" + target;
  }
  std::string ById(const std::string& id) const {
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == id) return Part(targets[i]);
    return {};
  }
  std::string ByType(std::string_view suffix) const {
    for (std::size_t i = 0; i < types.size(); ++i) {
      const std::string& t = types[i];
      if (t.size() >= suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0)
        return Part(targets[i]);
    }
    return {};
  }
};

// The date kind of each cell format (a cell's s attribute), from the number formats.
struct StylesPart : XmlHandler {
  std::vector<std::pair<int64_t, uint8_t>> custom;  // numFmtId, its date kind
  std::vector<uint8_t> formats;
  bool inCellXfs = false;
  void Start(const char* name, const char** attributes) override {
    const std::string_view local = XmlLocalName(name);
    if (local == "numFmt") {
      const char* id = XmlAttribute(attributes, "numFmtId");
      const char* code = XmlAttribute(attributes, "formatCode");
      int64_t n = 0;
      if (id != nullptr && code != nullptr && ParseInt(id, n))
        custom.emplace_back(n, DateKindOfFormatCode(code));
    } else if (local == "cellXfs") {
      inCellXfs = true;
    } else if (local == "xf" && inCellXfs) {
      const char* id = XmlAttribute(attributes, "numFmtId");
      int64_t n = 0;
      uint8_t kind = 0;
      if (id != nullptr && ParseInt(id, n)) {
        kind = DateKindOfBuiltInFormat(static_cast<int32_t>(n));
        for (const auto& c : custom)
          if (c.first == n) kind = c.second;
      }
      formats.push_back(kind);
    }
  }
  void End(const char* name) override {
    if (XmlLocalName(name) == "cellXfs") inCellXfs = false;
  }
  void Characters(std::string_view) override {}
};

// Shared strings: the texts of each <si>, runs joined, phonetic readings left out.
struct SharedStrings : XmlHandler {
  std::vector<std::string> texts;
  std::string current;
  bool inItem = false, inText = false;
  int phonetic = 0;
  void Start(const char* name, const char**) override {
    const std::string_view local = XmlLocalName(name);
    if (local == "si") {
      inItem = true;
      current.clear();
    } else if (local == "rPh") {
      ++phonetic;
    } else if (local == "t") {
      inText = inItem && phonetic == 0;
    }
  }
  void End(const char* name) override {
    const std::string_view local = XmlLocalName(name);
    if (local == "si") {
      texts.push_back(current);
      inItem = false;
    } else if (local == "rPh") {
      --phonetic;
    } else if (local == "t") {
      inText = false;
    }
  }
  void Characters(std::string_view text) override {
    if (inText) Gather(current, text);
  }
};

struct SheetPart : XmlHandler {
  SheetStaging& staging;
  const std::vector<std::string>& shared;
  const std::vector<uint8_t>& formats;
  bool system1904;
  int64_t row = 0, column = 0;
  std::string type;
  int64_t style = 0;
  std::string value, inline_;
  bool inValue = false, inInline = false, inText = false, inCell = false;
  int phonetic = 0;

  SheetPart(SheetStaging& s, const std::vector<std::string>& sh, const std::vector<uint8_t>& f,
            bool d1904)
      : staging(s), shared(sh), formats(f), system1904(d1904) {}

  void Start(const char* name, const char** attributes) override {
    const std::string_view local = XmlLocalName(name);
    if (local == "row") {
      const char* r = XmlAttribute(attributes, "r");
      int64_t n = 0;
      row = r != nullptr && ParseInt(r, n) && n >= 1 ? n : row + 1;
      column = 0;
    } else if (local == "c") {
      inCell = true;
      const char* r = XmlAttribute(attributes, "r");
      int64_t c = 0, rr = 0;
      if (r != nullptr && ParseReference(r, c, rr)) {
        column = c;
        row = rr;
      } else {
        ++column;
      }
      if (row == 0) row = 1;
      const char* t = XmlAttribute(attributes, "t");
      type = t != nullptr ? t : "n";
      const char* s = XmlAttribute(attributes, "s");
      style = 0;
      if (s != nullptr && !ParseInt(s, style)) style = 0;
      value.clear();
      inline_.clear();
    } else if (inCell && local == "v") {
      inValue = true;
    } else if (inCell && local == "is") {
      inInline = true;
    } else if (inInline && local == "rPh") {
      ++phonetic;
    } else if (inInline && local == "t") {
      inText = phonetic == 0;
    }
  }

  void End(const char* name) override {
    const std::string_view local = XmlLocalName(name);
    if (local == "v") {
      inValue = false;
    } else if (local == "t") {
      inText = false;
    } else if (local == "rPh") {
      --phonetic;
    } else if (local == "is") {
      inInline = false;
    } else if (local == "c" && inCell) {
      inCell = false;
      if (!Emit()) failure = staging.ErrorText();
    }
  }

  void Characters(std::string_view text) override {
    if (inValue) Gather(value, text);
    else if (inText) Gather(inline_, text);
  }

  bool Emit() {
    if (type == "inlineStr") return staging.Text(row, column, inline_);
    if (value.empty()) return staging.Fits(row, column) || staging.Text(row, column, {});
    if (type == "s") {
      int64_t i = 0;
      if (!ParseInt(value, i) || i < 0 || static_cast<std::size_t>(i) >= shared.size()) {
        failure = "a cell names a shared string the workbook does not have";
        return true;
      }
      return staging.Text(row, column, shared[static_cast<std::size_t>(i)]);
    }
    if (type == "str") return staging.Text(row, column, value);
    if (type == "b") return staging.Boolean(row, column, value != "0");
    if (type == "e") return staging.Error(row, column, value);
    if (type == "d") {
      bool hasTime = false;
      if (const auto d = DayNumberOfIsoDate(value, &hasTime))
        return staging.Number(row, column, *d, hasTime ? DATE_KIND_DATE_TIME : DATE_KIND_DATE);
      return staging.Text(row, column, value);
    }
    double number = 0;
    if (!ParseDouble(value, number)) {
      failure = "a number cell holds '" + value.substr(0, 40) + "'";
      return true;
    }
    const uint8_t kind =
        style >= 0 && static_cast<std::size_t>(style) < formats.size() ? formats[static_cast<std::size_t>(style)] : 0;
    if (kind != 0) number = DayNumberOfSerial(number, system1904, kind);
    return staging.Number(row, column, number, kind);
  }
};

}  // namespace

bool LoadXlsx(const char* path, const SheetChoice& choice, const LoadPlan& plan, GsSheet* out,
              int64_t* textsCut, std::string& error) {
  ZipPackage zip;
  if (!zip.Open(path, What, error)) return false;
  if (!zip.Has("xl/workbook.xml") && !zip.Has("[Content_Types].xml")) {
    error = std::string("not an ") + What + " (a zip package without a workbook)";
    return false;
  }
  WorkbookPart workbook;
  if (!ParsePart(zip, "xl/workbook.xml", workbook, error)) return false;
  Relationships rels;
  if (!ParsePart(zip, "xl/_rels/workbook.xml.rels", rels, error)) return false;
  const int32_t picked = PickSheet(choice, workbook.names, error);
  if (picked == 0) return false;
  const std::string sheetPart = rels.ById(workbook.ids[static_cast<std::size_t>(picked) - 1]);
  if (sheetPart.empty() || !zip.Has(sheetPart)) {
    error = std::string("not a readable ") + What + ": the worksheet '" +
            workbook.names[static_cast<std::size_t>(picked) - 1] + "' has no part";
    return false;
  }
  StylesPart styles;
  const std::string stylesPart = rels.ByType("/styles");
  if (!stylesPart.empty() && zip.Has(stylesPart) && !ParsePart(zip, stylesPart, styles, error))
    return false;
  SharedStrings strings;
  const std::string stringsPart = rels.ByType("/sharedStrings");
  if (!stringsPart.empty() && zip.Has(stringsPart) &&
      !ParsePart(zip, stringsPart, strings, error))
    return false;
  SheetStaging staging(zip.FileBytes());
  SheetPart sheet(staging, strings.texts, styles.formats, workbook.system1904);
  if (!ParsePart(zip, sheetPart, sheet, error)) return false;
  std::vector<std::string>().swap(strings.texts);
  if (!staging.Finish(plan, out, textsCut)) {
    error = staging.ErrorText();
    return false;
  }
  return true;
}

}  // namespace wk
