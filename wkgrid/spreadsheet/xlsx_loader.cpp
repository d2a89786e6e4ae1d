// The xlsx loader: the workbook's part list, its styles (for the formats that make numbers
// dates) and shared strings, then the chosen sheet's XML streamed cell by cell into the
// staging.
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "outside/cell_record.h"
#include "wkgrid/column_letters.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/sheet.h"
#include "wkgrid/spreadsheet/chunked_part.h"
#include "wkgrid/spreadsheet/compound_file.h"
#include "wkgrid/spreadsheet/number_text.h"
#include "wkgrid/spreadsheet/sheet_staging.h"
#include "wkgrid/spreadsheet/spreadsheet_dates.h"
#include "wkgrid/spreadsheet/spreadsheet_input.h"
#include "wkgrid/spreadsheet/xlsx_escapes.h"
#include "wkgrid/spreadsheet/xml_stream.h"
#include "wkgrid/spreadsheet/zip_package.h"
#include "wkgrid/utf8_text.h"

namespace wk {
namespace {

constexpr const char* What = "xlsx workbook";
// A cell's text is gathered up to a little past the longest text kept, escapes undecoded, so
// a cut is seen.
constexpr std::size_t GatheredTextBytes = EscapedBytesFor(MaxTextBytes + 8);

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
      DecodeXlsxEscapes(names.back());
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

// The number format of each cell format (a cell's s attribute), each code parsed once.
struct StylesPart : XmlHandler {
  std::vector<std::pair<int64_t, NumberFormat>> custom;  // numFmtId, its format
  std::vector<NumberFormat> formats;
  bool inCellXfs = false;
  void Start(const char* name, const char** attributes) override {
    const std::string_view local = XmlLocalName(name);
    if (local == "numFmt") {
      const char* id = XmlAttribute(attributes, "numFmtId");
      const char* code = XmlAttribute(attributes, "formatCode");
      int64_t n = 0;
      if (id != nullptr && code != nullptr && ParseInt(id, n))
        custom.emplace_back(n, NumberFormatOfCode(code));
    } else if (local == "cellXfs") {
      inCellXfs = true;
    } else if (local == "xf" && inCellXfs) {
      const char* id = XmlAttribute(attributes, "numFmtId");
      int64_t n = 0;
      NumberFormat format;
      if (id != nullptr && ParseInt(id, n)) {
        if (n >= 0 && n <= INT32_MAX) format = NumberFormatOfBuiltIn(static_cast<int32_t>(n));
        for (const auto& c : custom)
          if (c.first == n) format = c.second;
      }
      formats.push_back(format);
    }
  }
  void End(const char* name) override {
    if (XmlLocalName(name) == "cellXfs") inCellXfs = false;
  }
  void Characters(std::string_view) override {}
};

// A shared string in the form the worksheet keeps it (StoredFileText).
struct SharedText {
  std::string_view stored;
  bool cut;
  bool empty;  // made from no text at all
};

// The shared strings, their bytes in one run: a workbook may hold hundreds of thousands.
class SharedTextList {
 public:
  void push_back(std::string_view stored, bool cut, bool empty) {
    refs_.push_back(Ref{bytes_.size(), static_cast<uint32_t>(stored.size()), cut, empty});
    bytes_.append(stored);
  }
  // Appends the strings of a later chunk, emptying it.
  void Take(SharedTextList& later) {
    if (refs_.empty()) {
      swap(later);
      return;
    }
    const uint64_t base = bytes_.size();
    bytes_.append(later.bytes_);
    refs_.reserve(refs_.size() + later.refs_.size());
    for (Ref r : later.refs_) {
      r.at += base;
      refs_.push_back(r);
    }
    later.clear();
  }
  std::size_t size() const { return refs_.size(); }
  bool empty() const { return refs_.empty(); }
  SharedText operator[](std::size_t i) const {
    const Ref& r = refs_[i];
    return SharedText{std::string_view(bytes_).substr(r.at, r.length), r.cut, r.empty};
  }
  void clear() {
    std::string().swap(bytes_);
    std::vector<Ref>().swap(refs_);
  }
  void swap(SharedTextList& other) {
    bytes_.swap(other.bytes_);
    refs_.swap(other.refs_);
  }

 private:
  struct Ref {
    uint64_t at;
    uint32_t length;
    bool cut;
    bool empty;
  };
  std::string bytes_;
  std::vector<Ref> refs_;
};

// Shared strings: the texts of each <si>, runs joined, phonetic readings left out. Cut after any
// </si>, each chunk's texts following the last's.
struct SharedStrings : ChunkHandler {
  SharedTextList texts;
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
      DecodeXlsxEscapes(current);
      bool cut = false;
      std::string stored = StoredFileText(current, &cut);
      texts.push_back(stored, cut, current.empty());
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
  bool AtCut() const override { return !inItem && !inText && phonetic == 0; }
};

// Where a sheet's cells go: into the staging, or into a chunk's record of them. A row is
// relative when it counts from the row the chunk starts after.
struct SheetCells {
  virtual ~SheetCells() = default;
  // A number as the workbook holds it, under the cell format of that index.
  virtual bool Number(int64_t row, bool relative, int64_t column, double value,
                      uint32_t style) = 0;
  // A date from an ISO text, as a DayNumber.
  virtual bool Date(int64_t row, bool relative, int64_t column, double dayNumber,
                    uint8_t dateKind) = 0;
  virtual bool Boolean(int64_t row, bool relative, int64_t column, bool value) = 0;
  // A text or an error cell; shared: the shared string of that index, not text.
  virtual bool Text(int64_t row, bool relative, int64_t column, uint8_t kind,
                    std::string_view text) = 0;
  virtual bool Shared(int64_t row, bool relative, int64_t column, std::size_t index) = 0;
  // A cell without a value: stored as an empty one only past the cells the sheet has.
  virtual bool Empty(int64_t row, bool relative, int64_t column) = 0;
  // A formula without a value: empty, and counted.
  virtual bool Uncached(int64_t row, bool relative, int64_t column) = 0;
  virtual const std::string& ErrorText() const = 0;
};

// The number format of a cell's style; an unknown style shows a plain number.
const NumberFormat& FormatOfStyle(const std::vector<NumberFormat>& formats, uint32_t style) {
  static const NumberFormat general;
  return style < formats.size() ? formats[style] : general;
}

struct StagedCells : SheetCells {
  SheetStaging& staging;
  const SharedTextList& shared;
  const std::vector<NumberFormat>& formats;
  DateSystem system;
  StagedCells(SheetStaging& s, const SharedTextList& sh, const std::vector<NumberFormat>& f,
              DateSystem d)
      : staging(s), shared(sh), formats(f), system(d) {}
  bool Number(int64_t row, bool, int64_t column, double value, uint32_t style) override {
    return staging.FormattedNumber(row, column, value, FormatOfStyle(formats, style), system);
  }
  bool Date(int64_t row, bool, int64_t column, double dayNumber, uint8_t dateKind) override {
    return staging.Number(row, column, dayNumber, dateKind);
  }
  bool Boolean(int64_t row, bool, int64_t column, bool value) override {
    return staging.Boolean(row, column, value);
  }
  bool Text(int64_t row, bool, int64_t column, uint8_t kind, std::string_view text) override {
    return kind == ErrorCellKind ? staging.Error(row, column, text)
                                 : staging.Text(row, column, text);
  }
  bool Shared(int64_t row, bool, int64_t column, std::size_t index) override {
    const SharedText t = shared[index];
    if (t.empty) return staging.Fits(row, column) || staging.Text(row, column, {});
    return staging.StoredText(row, column, CELL_KIND_TEXT, t.stored, t.cut);
  }
  bool Empty(int64_t row, bool, int64_t column) override {
    return staging.Fits(row, column) || staging.Text(row, column, {});
  }
  bool Uncached(int64_t row, bool, int64_t column) override {
    return staging.Uncached(row, column);
  }
  const std::string& ErrorText() const override { return staging.ErrorText(); }
};

// Rows and columns counted past this are refused before the next step: every worksheet ends
// long before, and the count stays far from overflowing.
constexpr int64_t MostCounted = int64_t{1} << 52;

// A sheet's cells, in the order written. A chunk after the first knows neither the row it
// starts after (its rows count from it until one names its number) nor the column (a cell
// without a reference before the chunk's first row makes the chunk fail).
struct SheetPart : ChunkHandler {
  SheetCells& staging;
  std::size_t sharedCount;
  int64_t row = 0, column = 0;
  bool relative = false, columnKnown = true;
  std::string type;
  int64_t style = 0;
  std::string value, inline_;
  bool inValue = false, inInline = false, inText = false, inCell = false;
  bool formula = false, valueGiven = false;
  int phonetic = 0;

  SheetPart(SheetCells& s, std::size_t sh) : staging(s), sharedCount(sh) {}

  void Start(const char* name, const char** attributes) override {
    const std::string_view local = XmlLocalName(name);
    if (local == "row") {
      const char* r = XmlAttribute(attributes, "r");
      int64_t n = 0;
      if (r != nullptr && ParseInt(r, n) && n >= 1) {
        row = n;
        relative = false;
      } else if (row >= MostCounted) {
        // Far past any worksheet, and a step from overflowing the count.
        failure = "the sheet is larger than a worksheet can be (the row after row " +
                  std::to_string(row) + ")";
        return;
      } else {
        ++row;
      }
      column = 0;
      columnKnown = true;
    } else if (local == "c") {
      inCell = true;
      const char* r = XmlAttribute(attributes, "r");
      int64_t c = 0, rr = 0;
      if (r != nullptr && ParseReference(r, c, rr)) {
        column = c;
        row = rr;
        relative = false;
        columnKnown = true;
      } else if (columnKnown && column >= MostCounted) {
        failure = "the sheet is larger than a worksheet can be (the cell after column " +
                  std::to_string(column) + " of row " + std::to_string(row) + ")";
        return;
      } else if (columnKnown) {
        ++column;
      } else {
        failure = "a cell without a reference before the chunk's first row";
        return;
      }
      if (row == 0 && !relative) row = 1;
      const char* t = XmlAttribute(attributes, "t");
      type = t != nullptr ? t : "n";
      const char* s = XmlAttribute(attributes, "s");
      style = 0;
      if (s != nullptr && !ParseInt(s, style)) style = 0;
      value.clear();
      inline_.clear();
      formula = false;
      valueGiven = false;
    } else if (inCell && local == "f") {
      formula = true;
    } else if (inCell && local == "v") {
      inValue = true;
      valueGiven = true;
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

  bool AtCut() const override {
    return !inCell && !inValue && !inInline && !inText && phonetic == 0;
  }

  bool Emit() {
    const bool rel = relative;
    if (type == "inlineStr") {
      DecodeXlsxEscapes(inline_);
      return TextCell(CELL_KIND_TEXT, inline_);
    }
    // A formula's text result may be empty; any other empty value (openpyxl writes <v></v>)
    // is no value at all.
    if (value.empty())
      return formula && !(type == "str" && valueGiven) ? staging.Uncached(row, rel, column)
                                                       : staging.Empty(row, rel, column);
    if (type == "s") {
      int64_t i = 0;
      if (!ParseInt(value, i) || i < 0 || static_cast<std::size_t>(i) >= sharedCount) {
        failure = "a cell names a shared string the workbook does not have";
        return true;
      }
      return staging.Shared(row, rel, column, static_cast<std::size_t>(i));
    }
    if (type == "str") {
      DecodeXlsxEscapes(value);
      return TextCell(CELL_KIND_TEXT, value);
    }
    if (type == "b") return staging.Boolean(row, rel, column, value != "0");
    if (type == "e") return TextCell(ErrorCellKind, value);
    if (type == "d") {
      bool hasTime = false;
      if (const auto d = DayNumberOfIsoDate(value, &hasTime))
        return staging.Date(row, rel, column, *d, hasTime ? DATE_KIND_DATE_TIME : DATE_KIND_DATE);
      return TextCell(CELL_KIND_TEXT, value);
    }
    double number = 0;
    const Parsed parsed = ParseNumberText(value, number);
    if (parsed == Parsed::Beyond && !relative) {
      failure = "cell " + ColumnLetters(column) + std::to_string(row) + ": " +
                value.substr(0, 40) + " is beyond the largest number";
      return true;
    }
    if (parsed != Parsed::Number) {
      // A chunk that does not know its row leaves the message to the serial read.
      failure = parsed == Parsed::Beyond ? "a number beyond the largest"
                                         : "a number cell holds '" + value.substr(0, 40) + "'";
      return true;
    }
    return staging.Number(row, rel, column, number,
                          style >= 0 && style <= UINT32_MAX ? static_cast<uint32_t>(style)
                                                            : UINT32_MAX);
  }

  // An empty text is an empty cell; an empty error is kept.
  bool TextCell(uint8_t kind, const std::string& text) {
    if (kind == CELL_KIND_TEXT && text.empty()) return staging.Empty(row, relative, column);
    return staging.Text(row, relative, column, kind, text);
  }
};

// A chunk's cells, kept until the chunks before it are in the staging.
struct RecordedCells : SheetCells {
  enum : uint8_t { NumberOp, DateOp, BooleanOp, TextOp, SharedOp, EmptyOp, UncachedOp };
  struct Cell {
    int64_t row, column;
    double number;    // the number, or the shared string's index
    uint32_t text;    // the stored text's offset in texts, or a number's style
    uint32_t length;
    uint8_t op, kind, relative, cut;
  };
  std::vector<Cell> cells;
  std::string texts;
  std::string error;

  bool Number(int64_t row, bool relative, int64_t column, double value,
              uint32_t style) override {
    return Add(Cell{row, column, value, style, 0, NumberOp, 0, relative, 0});
  }
  bool Date(int64_t row, bool relative, int64_t column, double dayNumber,
            uint8_t dateKind) override {
    return Add(Cell{row, column, dayNumber, 0, 0, DateOp, dateKind, relative, 0});
  }
  bool Boolean(int64_t row, bool relative, int64_t column, bool value) override {
    return Add(Cell{row, column, value ? 1.0 : 0.0, 0, 0, BooleanOp, 0, relative, 0});
  }
  bool Text(int64_t row, bool relative, int64_t column, uint8_t kind,
            std::string_view text) override {
    bool cut = false;
    const std::string stored = StoredFileText(text, &cut);
    if (texts.size() + stored.size() > UINT32_MAX) return Fail();
    const Cell c{row, column, 0, static_cast<uint32_t>(texts.size()),
                 static_cast<uint32_t>(stored.size()), TextOp, kind, relative, cut};
    texts += stored;
    return Add(c);
  }
  bool Shared(int64_t row, bool relative, int64_t column, std::size_t index) override {
    return Add(Cell{row, column, static_cast<double>(index), 0, 0, SharedOp, 0, relative, 0});
  }
  bool Empty(int64_t row, bool relative, int64_t column) override {
    return Add(Cell{row, column, 0, 0, 0, EmptyOp, 0, relative, 0});
  }
  bool Uncached(int64_t row, bool relative, int64_t column) override {
    return Add(Cell{row, column, 0, 0, 0, UncachedOp, 0, relative, 0});
  }
  const std::string& ErrorText() const override { return error; }

  static constexpr std::size_t MostChunkCells = std::size_t{1} << 26;

  bool Add(const Cell& c) {
    // Far more cells than a chunk of a few hundred KiB holds: the serial read says what is
    // wrong.
    if (cells.size() >= MostChunkCells) return Fail();
    cells.push_back(c);
    return true;
  }
  bool Fail() {
    error = "the chunk is read again on one thread";
    return false;
  }

  // Into the staging, rows counted from base; base becomes the row the chunk ends on.
  bool Replay(SheetStaging& staging, const SharedTextList& shared,
              const std::vector<NumberFormat>& formats, DateSystem system, int64_t& base) const {
    // Rows this far out are past every worksheet; the serial read reports them.
    constexpr int64_t Far = int64_t{1} << 52;
    for (const Cell& c : cells) {
      if (c.relative && c.row > Far - base) return false;
      const int64_t row = c.relative ? base + c.row : c.row;
      bool ok = true;
      switch (c.op) {
        case NumberOp:
          ok = staging.FormattedNumber(row, c.column, c.number, FormatOfStyle(formats, c.text),
                                       system);
          break;
        case DateOp: ok = staging.Number(row, c.column, c.number, c.kind); break;
        case BooleanOp: ok = staging.Boolean(row, c.column, c.number != 0); break;
        case TextOp:
          ok = staging.StoredText(row, c.column, c.kind,
                                  std::string_view(texts).substr(c.text, c.length), c.cut != 0);
          break;
        case SharedOp: {
          const SharedText t = shared[static_cast<std::size_t>(c.number)];
          ok = t.empty ? staging.Fits(row, c.column) || staging.Text(row, c.column, {})
                       : staging.StoredText(row, c.column, CELL_KIND_TEXT, t.stored, t.cut);
          break;
        }
        case UncachedOp: ok = staging.Uncached(row, c.column); break;
        default: ok = staging.Fits(row, c.column) || staging.Text(row, c.column, {});
      }
      if (!ok) return false;
    }
    return true;
  }
};

struct SheetChunk : ChunkHandler {
  RecordedCells cells;
  SheetPart part;
  SheetChunk(std::size_t sharedCount, bool first) : part(cells, sharedCount) {
    if (!first) {
      part.relative = true;
      part.columnKnown = false;
    }
  }
  void Start(const char* name, const char** attributes) override {
    part.Start(name, attributes);
    if (!part.failure.empty()) failure = part.failure;
  }
  void End(const char* name) override {
    part.End(name);
    if (!part.failure.empty()) failure = part.failure;
  }
  void Characters(std::string_view text) override { part.Characters(text); }
  bool AtCut() const override { return part.AtCut(); }
};

// The shared strings in chunks; false when they must be read on one thread.
bool SharedStringsInChunks(ZipPackage& zip, const std::string& part,
                           SharedTextList& texts) {
  ChunkedParse how;
  how.rowEnd = "</si>";
  how.make = [](std::size_t, const ChunkHandler*) { return std::make_unique<SharedStrings>(); };
  how.take = [&](ChunkHandler& chunk) {
    auto& strings = static_cast<SharedStrings&>(chunk);
    texts.Take(strings.texts);
    return true;
  };
  texts.clear();
  return ParseInChunks(zip, part, how);
}

// The sheet in chunks into the staging; false when it must be read on one thread.
bool SheetInChunks(ZipPackage& zip, const std::string& part, SheetStaging& staging,
                   const SharedTextList& shared, const std::vector<NumberFormat>& formats,
                   DateSystem system) {
  ChunkedParse how;
  how.rowEnd = "</row>";
  how.make = [&](std::size_t index, const ChunkHandler*) {
    return std::make_unique<SheetChunk>(shared.size(), index == 0);
  };
  int64_t base = 0;
  how.take = [&](ChunkHandler& chunk) {
    auto& c = static_cast<SheetChunk&>(chunk);
    if (!c.cells.Replay(staging, shared, formats, system, base)) return false;
    constexpr int64_t Far = int64_t{1} << 52;
    if (c.part.relative && c.part.row > Far - base) return false;
    base = c.part.relative ? base + c.part.row : c.part.row;
    std::vector<RecordedCells::Cell>().swap(c.cells.cells);
    std::string().swap(c.cells.texts);
    return true;
  };
  return ParseInChunks(zip, part, how);
}

}  // namespace

bool LoadXlsx(const char* path, const SheetChoice& choice, const LoadPlan& plan, GsSheet* out,
              int64_t* textsCut, std::string& error) {
  ZipPackage zip;
  if (!zip.Open(path, What, error)) {
    if (IsEncryptedPackage(path))
      error = std::string("not a readable ") + What + ": it is password-protected";
    return false;
  }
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
  // The shared strings and the sheet are parsed in chunks on several threads where they can
  // be; where they cannot, on this one, which gives every refusal its message.
  const bool chunks = ChunkThreads() >= 2;
  SharedStrings strings;
  const std::string stringsPart = rels.ByType("/sharedStrings");
  if (!stringsPart.empty() && zip.Has(stringsPart) &&
      !(chunks && SharedStringsInChunks(zip, stringsPart, strings.texts))) {
    strings.texts.clear();
    if (!ParsePart(zip, stringsPart, strings, error)) return false;
  }
  const DateSystem system = workbook.system1904 ? DateSystem::Serial1904 : DateSystem::Serial1900;
  auto staging = std::make_unique<SheetStaging>(zip.FileBytes());
  if (!(chunks && SheetInChunks(zip, sheetPart, *staging, strings.texts, styles.formats,
                                system))) {
    staging = std::make_unique<SheetStaging>(zip.FileBytes());
    StagedCells cells(*staging, strings.texts, styles.formats, system);
    SheetPart sheet(cells, strings.texts.size());
    if (!ParsePart(zip, sheetPart, sheet, error)) return false;
  }
  strings.texts.clear();
  if (!staging->Finish(plan, out, textsCut)) {
    error = staging->ErrorText();
    return false;
  }
  return true;
}

}  // namespace wk
