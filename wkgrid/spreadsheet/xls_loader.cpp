// The xls loader: the BIFF8 and BIFF5/7 workbooks in a compound file (the Workbook or Book
// stream) and the single-stream worksheets of BIFF2 to BIFF4, read record by record. The
// workbook's globals come first (code page, date system, formats, cell formats, shared
// strings, sheets); then the chosen sheet's cells go into the staging, each number through
// one function that tells dates, times and date-times by its cell format's number format.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "outside/cell_record.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/spreadsheet/biff_records.h"
#include "wkgrid/spreadsheet/compound_file.h"
#include "wkgrid/spreadsheet/le_fields.h"
#include "wkgrid/spreadsheet/number_format.h"
#include "wkgrid/spreadsheet/sheet_staging.h"
#include "wkgrid/spreadsheet/spreadsheet_dates.h"
#include "wkgrid/spreadsheet/spreadsheet_input.h"
#include "wkgrid/spreadsheet/xls_text.h"
#include "wkgrid/utf8_text.h"

namespace wk {
namespace {

constexpr const char* Refusal = "not a readable xls workbook: ";
// A cell's text is read up to a little past the longest text kept, so a cut is seen.
constexpr std::size_t GatheredTextBytes = MaxTextBytes + 8;

// Record ids. BIFF2 has ids of its own for most cells; BIFF3 on share them.
enum : uint16_t {
  Biff2Blank = 0x0001,
  Biff2Integer = 0x0002,
  Biff2Number = 0x0003,
  Biff2Label = 0x0004,
  Biff2BoolErr = 0x0005,
  Formula = 0x0006,
  Biff2String = 0x0007,
  Biff2Bof = 0x0009,
  EofRecord = 0x000A,
  Biff2Format = 0x001E,
  DateMode = 0x0022,
  FilePass = 0x002F,
  CodePageRecord = 0x0042,
  Biff2Xf = 0x0043,
  BoundSheet = 0x0085,
  MulRk = 0x00BD,
  MulBlank = 0x00BE,
  Biff5Xf = 0x00E0,
  Sst = 0x00FC,
  LabelSst = 0x00FD,
  RString = 0x00D6,
  Blank = 0x0201,
  Number = 0x0203,
  Label = 0x0204,
  BoolErr = 0x0205,
  Biff3Formula = 0x0206,
  StringRecord = 0x0207,
  Biff3Bof = 0x0209,
  Biff3Xf = 0x0243,
  Rk = 0x027E,
  Biff4Formula = 0x0406,
  Biff4Bof = 0x0409,
  Format = 0x041E,
  Biff4Xf = 0x0443,
  Bof = 0x0809,
};

enum class Version { Biff2, Biff3, Biff4, Biff5, Biff8 };

// BOF's substream types.
constexpr uint16_t GlobalsType = 0x0005, WorksheetType = 0x0010;

bool IsCell(uint16_t id) {
  switch (id) {
    case Biff2Integer: case Biff2Number: case Biff2Label: case Biff2BoolErr: case Formula:
    case Number: case Label: case BoolErr: case Biff3Formula: case Biff4Formula: case Rk:
    case MulRk: case LabelSst: case RString: case Biff2Blank: case Blank: case MulBlank:
      return true;
    default: return false;
  }
}

std::string Hex(uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", id);
  return text;
}

// The text of an error cell's code, as the spreadsheet shows it.
const char* ErrorText(uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    default: return "#N/A";  // 0x2A, and a code no version defines
  }
}

// An RK value: a double's high 30 bits or a signed 30-bit integer, either of them perhaps a
// hundredth.
double RkValue(uint32_t rk) {
  double v = 0;
  if ((rk & 0x02) != 0) v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  else v = std::bit_cast<double>(static_cast<uint64_t>(rk & 0xFFFFFFFC) << 32);
  return (rk & 0x01) != 0 ? v / 100 : v;
}

// A number format: its id, and its code where a FORMAT record gives one (an id without one is
// a built-in format).
struct XlsFormat {
  uint16_t id = 0;
  bool hasCode = false;
  std::string code;
  // What the code makes of a number, found once.
  bool parsed = false;
  NumberFormat shows;
};

// The shared strings in their stored form, their bytes in one run.
class SharedStrings {
 public:
  void Add(std::string_view utf8) {
    bool cut = false;
    const std::string stored = StoredFileText(utf8, &cut);
    refs_.push_back(Ref{bytes_.size(), static_cast<uint32_t>(stored.size()), cut});
    bytes_ += stored;
  }
  void Reserve(std::size_t n) { refs_.reserve(n); }
  std::size_t size() const { return refs_.size(); }
  std::string_view At(std::size_t i, bool& cut) const {
    cut = refs_[i].cut;
    return std::string_view(bytes_).substr(refs_[i].at, refs_[i].length);
  }

 private:
  struct Ref {
    std::size_t at;
    uint32_t length;
    bool cut;
  };
  std::string bytes_;
  std::vector<Ref> refs_;
};

struct SheetEntry {
  std::string name;
  uint32_t offset;
  uint8_t visibility;  // 0 visible, 1 hidden, 2 very hidden
};

class XlsReader {
 public:
  XlsReader(std::string_view stream, SheetStaging& staging) : stream_(stream), staging_(staging) {}

  // The globals of a workbook stream (BIFF5 on), up to their EOF.
  bool Globals(std::string& error);
  // The cells of a worksheet's substream from offset (its BOF), or of a whole BIFF2-4 file.
  bool Cells(std::size_t offset, std::string& error);
  const std::vector<SheetEntry>& Sheets() const { return sheets_; }

 private:
  bool Fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
  }
  bool Short(const BiffRecord& r, std::size_t need, std::string& error) {
    if (r.data.size() >= need) return false;
    error = "a record (" + Hex(r.id) + ") at offset " + std::to_string(r.offset) + " holds " +
            std::to_string(r.data.size()) + " bytes, fewer than its " + std::to_string(need);
    return true;
  }
  bool Staged(bool ok, std::string& error) {
    if (!ok) error = staging_.ErrorText();
    return ok;
  }
  bool Early() const { return version_ <= Version::Biff4; }

  bool Settings(const BiffRecord& r, BiffStream& in, std::string& error, bool& handled);
  bool Cell(const BiffRecord& r, BiffStream& in, std::string& error);
  bool ReadSst(const BiffRecord& r, BiffStream& in, std::string& error);
  // The string of a record from offset at into text_, the record's CONTINUE records read as
  // the rest of it (a long text goes on in them: in BIFF8 each begins with the string's
  // flags again, before it the bytes simply go on). False at a string that runs past its
  // data, or with error set.
  bool LongString(const BiffRecord& r, BiffStream& in, std::size_t at, int lengthBytes,
                  std::string& error);
  void ByteString(const uint8_t* p, std::size_t n, std::string& out);
  // A string of a cell record from offset at: length in lengthBytes, then BIFF8's unicode
  // form or the older versions' bytes in the code page. False when it runs past the record.
  bool CellString(const BiffRecord& r, std::size_t at, int lengthBytes, std::string& out);
  // Where a cell's number format comes from: its XF (BIFF3 on) or, in BIFF2, the format
  // index its attributes carry.
  XlsFormat& FormatOfXf(uint16_t xf);
  XlsFormat& FormatById(uint16_t id);

  // The one place a number cell is staged: value, its number format (code or built-in id)
  // and the date system give the staged number and its date kind.
  bool NumberCell(uint16_t row, uint16_t column, double value, XlsFormat& format);
  bool TextCell(uint16_t row, uint16_t column, std::string_view utf8);

  std::string_view stream_;
  SheetStaging& staging_;
  Version version_ = Version::Biff8;
  bool system1904_ = false;
  CodePage codePage_;
  std::vector<XlsFormat> formats_;
  std::vector<uint16_t> xfFormats_;  // each XF's format id
  std::vector<uint32_t> xfIndex_;    // each XF's format in formats_, from 1; 0 not yet found
  SharedStrings sst_;
  std::vector<SheetEntry> sheets_;
  // A FORMULA whose text result follows in a STRING record.
  bool stringPending_ = false;
  uint16_t pendingRow_ = 0, pendingColumn_ = 0;
  std::vector<std::string_view> pieces_;
  std::string text_;
};

XlsFormat& XlsReader::FormatById(uint16_t id) {
  for (XlsFormat& f : formats_)
    if (f.id == id) return f;
  XlsFormat builtIn;
  builtIn.id = id;
  formats_.push_back(builtIn);
  return formats_.back();
}

XlsFormat& XlsReader::FormatOfXf(uint16_t xf) {
  // Found once for each XF a cell names (a sheet's cells name few), until a FORMAT or XF
  // record of an early single-stream file changes them.
  if (xf < xfIndex_.size() && xfIndex_[xf] != 0) return formats_[xfIndex_[xf] - 1];
  // A cell naming an XF the workbook lacks is shown as General.
  XlsFormat& f = FormatById(xf < xfFormats_.size() ? xfFormats_[xf] : 0);
  if (xf >= xfIndex_.size()) xfIndex_.resize(std::size_t{xf} + 1, 0);
  xfIndex_[xf] = static_cast<uint32_t>(&f - formats_.data()) + 1;
  return f;
}

bool XlsReader::NumberCell(uint16_t row, uint16_t column, double value, XlsFormat& format) {
  if (!format.parsed) {
    format.shows =
        format.hasCode ? NumberFormatOfCode(format.code) : NumberFormatOfBuiltIn(format.id);
    format.parsed = true;
  }
  return staging_.FormattedNumber(int64_t{row} + 1, int64_t{column} + 1, value, format.shows,
                                  system1904_ ? DateSystem::Serial1904 : DateSystem::Serial1900);
}

bool XlsReader::TextCell(uint16_t row, uint16_t column, std::string_view utf8) {
  const int64_t r = int64_t{row} + 1, c = int64_t{column} + 1;
  if (utf8.empty()) return staging_.Fits(r, c) || staging_.Text(r, c, {});
  return staging_.Text(r, c, utf8);
}

void XlsReader::ByteString(const uint8_t* p, std::size_t n, std::string& out) {
  codePage_.Append(std::string_view(reinterpret_cast<const char*>(p), n), out);
}

bool XlsReader::CellString(const BiffRecord& r, std::size_t at, int lengthBytes,
                           std::string& out) {
  out.clear();
  if (version_ == Version::Biff8) {
    pieces_.assign(1, r.data.substr(std::min(at, r.data.size())));
    PieceReader reader(pieces_);
    return reader.Unicode(lengthBytes, false, GatheredTextBytes, out);
  }
  if (r.data.size() < at + static_cast<std::size_t>(lengthBytes)) return false;
  const std::size_t n = lengthBytes == 1 ? r.bytes()[at] : le::U16(r.bytes() + at);
  if (r.data.size() - at - static_cast<std::size_t>(lengthBytes) < n) return false;
  ByteString(r.bytes() + at + lengthBytes, std::min(n, GatheredTextBytes), out);
  return true;
}

bool XlsReader::LongString(const BiffRecord& r, BiffStream& in, std::size_t at,
                           int lengthBytes, std::string& error) {
  in.WithContinues(r, pieces_, error);
  if (!error.empty()) return false;
  pieces_[0] = pieces_[0].substr(std::min(at, pieces_[0].size()));
  text_.clear();
  if (version_ == Version::Biff8) {
    PieceReader reader(pieces_);
    return reader.Unicode(lengthBytes, false, GatheredTextBytes, text_);
  }
  std::string bytes;
  for (std::string_view piece : pieces_) bytes += piece;
  if (bytes.size() < static_cast<std::size_t>(lengthBytes)) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const std::size_t n = lengthBytes == 1 ? b[0] : le::U16(b);
  if (bytes.size() - static_cast<std::size_t>(lengthBytes) < n) return false;
  ByteString(b + lengthBytes, std::min(n, GatheredTextBytes), text_);
  return true;
}

bool XlsReader::ReadSst(const BiffRecord& r, BiffStream& in, std::string& error) {
  in.WithContinues(r, pieces_, error);
  if (!error.empty()) return false;
  PieceReader reader(pieces_);
  uint32_t total = 0, unique = 0;
  if (!reader.U32(total) || !reader.U32(unique))
    return Fail(error, "the shared strings' table is cut short");
  // Each string takes at least three bytes: no claimed count reserves more than that.
  std::size_t bytes = 0;
  for (std::string_view p : pieces_) bytes += p.size();
  sst_.Reserve(std::min<std::size_t>(unique, bytes / 3));
  for (uint32_t i = 0; i < unique; ++i) {
    if (!reader.Unicode(2, true, GatheredTextBytes, text_))
      return Fail(error, "the shared strings claim " + std::to_string(unique) +
                             " texts but hold " + std::to_string(i));
    sst_.Add(text_);
  }
  return true;
}

// The records that set how the cells read: code page, date system, formats and cell formats,
// shared strings, sheets. handled tells whether r was one of them.
bool XlsReader::Settings(const BiffRecord& r, BiffStream& in, std::string& error,
                         bool& handled) {
  handled = true;
  if (r.id == Format || r.id == Biff2Format || r.id == Biff2Xf || r.id == Biff3Xf ||
      r.id == Biff4Xf || r.id == Biff5Xf)
    xfIndex_.clear();
  const uint8_t* p = r.bytes();
  switch (r.id) {
    case FilePass: return Fail(error, "it is password-protected");
    case CodePageRecord:
      // Byte strings cannot be UTF-16, though one writer's BIFF5 says 1200: they are read as
      // Windows-1252 then, as other readers do.
      if (r.data.size() >= 2) codePage_.Set(le::U16(p) == 1200 ? 1252 : le::U16(p));
      return true;
    case DateMode:
      system1904_ = r.data.size() >= 2 && le::U16(p) == 1;
      return true;
    case Biff2Format:
    case Format: {
      // BIFF2-4 number their formats in the order written; BIFF5 on give each its id.
      XlsFormat f;
      f.hasCode = true;
      std::size_t at = 0;
      if (version_ >= Version::Biff5) {
        if (Short(r, 2, error)) return false;
        f.id = le::U16(p);
        at = 2;
      } else {
        f.id = static_cast<uint16_t>(std::count_if(formats_.begin(), formats_.end(),
                                                   [](const XlsFormat& n) { return n.hasCode; }));
        if (version_ == Version::Biff4) at = 2;
      }
      if (!CellString(r, at, version_ == Version::Biff8 ? 2 : 1, f.code))
        return Fail(error, "a FORMAT record at offset " + std::to_string(r.offset) +
                               " runs past its end");
      for (XlsFormat& old : formats_)
        if (old.id == f.id) old.id = 0xFFFF;  // a later one for the same id wins
      formats_.push_back(std::move(f));
      return true;
    }
    case Biff2Xf:  // the number format in the low six bits of its third byte
      if (Short(r, 3, error)) return false;
      xfFormats_.push_back(p[2] & 0x3F);
      return true;
    case Biff3Xf:
    case Biff4Xf:
      if (Short(r, 2, error)) return false;
      xfFormats_.push_back(p[1]);
      return true;
    case Biff5Xf:
      if (Short(r, 4, error)) return false;
      xfFormats_.push_back(le::U16(p + 2));
      return true;
    case Sst: return version_ != Version::Biff8 || ReadSst(r, in, error);
    case BoundSheet: {
      if (Short(r, 7, error)) return false;
      if (p[5] != 0) return true;  // a chart, a macro sheet or a module: no worksheet
      SheetEntry s{{}, le::U32(p), p[4]};
      if (!CellString(r, 6, 1, s.name))
        return Fail(error, "a sheet's name at offset " + std::to_string(r.offset) +
                               " runs past its record");
      sheets_.push_back(std::move(s));
      return true;
    }
    default: handled = false; return true;
  }
}

bool XlsReader::Globals(std::string& error) {
  BiffStream in(stream_, 0);
  BiffRecord r;
  if (!in.Next(r, error) || r.id != Bof || r.data.size() < 4) {
    if (error.empty()) error = "the workbook stream does not begin with a BOF record";
    return false;
  }
  const uint16_t v = le::U16(r.bytes());
  version_ = v >= 0x0600 ? Version::Biff8 : Version::Biff5;
  if (v < 0x0600) codePage_.Set(1252);
  if (le::U16(r.bytes() + 2) != GlobalsType)
    return Fail(error, "the workbook stream does not begin with the workbook's globals");
  while (in.Next(r, error)) {
    if (r.id == EofRecord) return true;
    bool handled = false;
    if (!Settings(r, in, error, handled)) return false;
  }
  if (error.empty()) error = "the workbook's globals end without an EOF record";
  return false;
}

bool XlsReader::Cell(const BiffRecord& r, BiffStream& in, std::string& error) {
  const uint8_t* p = r.bytes();
  // BIFF2's cells carry three bytes of attributes where the later ones carry an XF: the
  // second holds the cell's number format. Its ids mean nothing in the later versions.
  const bool b2 = version_ == Version::Biff2;
  const bool biff2Only = r.id == Biff2Integer || r.id == Biff2Number || r.id == Biff2Label ||
                         r.id == Biff2BoolErr || r.id == Biff2String;
  if (biff2Only && !b2) return true;
  const std::size_t head = b2 ? 7 : 6;  // row, column, XF or attributes
  auto format = [&]() -> XlsFormat& {
    return b2 ? FormatById(p[5] & 0x3F) : FormatOfXf(le::U16(p + 4));
  };
  // A STRING record belongs to the FORMULA before it, whatever records lie between them, as
  // long as no other cell does.
  if (r.id != StringRecord && r.id != Biff2String && IsCell(r.id)) stringPending_ = false;
  switch (r.id) {
    case Biff2Number:
    case Number:
      if (Short(r, head + 8, error)) return false;
      return Staged(NumberCell(le::U16(p), le::U16(p + 2), le::F64(p + head), format()), error);
    case Biff2Integer:
      if (Short(r, head + 2, error)) return false;
      return Staged(NumberCell(le::U16(p), le::U16(p + 2), le::U16(p + head), format()), error);
    case Rk:
      if (Short(r, 10, error)) return false;
      return Staged(NumberCell(le::U16(p), le::U16(p + 2), RkValue(le::U32(p + 6)), format()),
                    error);
    case MulRk: {
      if (Short(r, 6, error)) return false;
      const uint16_t row = le::U16(p), first = le::U16(p + 2);
      const std::size_t n = (r.data.size() - 6) / 6;
      for (std::size_t i = 0; i < n; ++i) {
        const uint8_t* q = p + 4 + 6 * i;
        if (first + i > 0xFFFF) break;
        if (!NumberCell(row, static_cast<uint16_t>(first + i), RkValue(le::U32(q + 2)),
                        FormatOfXf(le::U16(q))))
          return Staged(false, error);
      }
      return true;
    }
    case LabelSst: {
      if (Short(r, 10, error)) return false;
      const uint32_t i = le::U32(p + 6);
      if (i >= sst_.size())
        return Fail(error, "a cell names shared string " + std::to_string(i) + " of " +
                               std::to_string(sst_.size()));
      const int64_t row = int64_t{le::U16(p)} + 1, column = int64_t{le::U16(p + 2)} + 1;
      bool cut = false;
      const std::string_view stored = sst_.At(i, cut);
      if (stored.empty())
        return Staged(staging_.Fits(row, column) || staging_.Text(row, column, {}), error);
      return Staged(staging_.StoredText(row, column, CELL_KIND_TEXT, stored, cut), error);
    }
    case Biff2Label:
    case Label:
    case RString:
      if (Short(r, head, error)) return false;
      if (!LongString(r, in, head, b2 ? 1 : 2, error)) {
        if (error.empty())
          error = "a text cell at offset " + std::to_string(r.offset) + " runs past its record";
        return false;
      }
      return Staged(TextCell(le::U16(p), le::U16(p + 2), text_), error);
    case Biff2BoolErr:
    case BoolErr: {
      if (Short(r, head + 2, error)) return false;
      const int64_t row = int64_t{le::U16(p)} + 1, column = int64_t{le::U16(p + 2)} + 1;
      if (p[head + 1] != 0) return Staged(staging_.Error(row, column, ErrorText(p[head])), error);
      return Staged(staging_.Boolean(row, column, p[head] != 0), error);
    }
    case Formula:
    case Biff3Formula:
    case Biff4Formula: {
      if (Short(r, head + 8, error)) return false;
      const uint16_t row = le::U16(p), column = le::U16(p + 2);
      const uint8_t* v = p + head;
      if (le::U16(v + 6) != 0xFFFF)
        return Staged(NumberCell(row, column, le::F64(v), format()), error);
      const int64_t r1 = int64_t{row} + 1, c1 = int64_t{column} + 1;
      switch (v[0]) {
        case 0:  // the text follows in a STRING record
          stringPending_ = true;
          pendingRow_ = row;
          pendingColumn_ = column;
          return true;
        case 1: return Staged(staging_.Boolean(r1, c1, v[2] != 0), error);
        case 2: return Staged(staging_.Error(r1, c1, ErrorText(v[2])), error);
        default: return Staged(TextCell(row, column, {}), error);  // an empty text
      }
    }
    case Biff2String:
    case StringRecord: {
      if (!stringPending_) return true;
      stringPending_ = false;
      if (!LongString(r, in, 0, r.id == Biff2String ? 1 : 2, error)) {
        if (error.empty())
          error = "a formula's text at offset " + std::to_string(r.offset) +
                  " runs past its record";
        return false;
      }
      return Staged(TextCell(pendingRow_, pendingColumn_, text_), error);
    }
    default: return true;
  }
}

bool XlsReader::Cells(std::size_t offset, std::string& error) {
  BiffStream in(stream_, offset);
  BiffRecord r;
  if (!in.Next(r, error)) {
    if (error.empty()) error = "the worksheet at offset " + std::to_string(offset) + " is missing";
    return false;
  }
  const bool single = r.id == Biff2Bof || r.id == Biff3Bof || r.id == Biff4Bof;
  if ((r.id != Bof && !single) || r.data.size() < 4) {
    return Fail(error, "the worksheet at offset " + std::to_string(offset) +
                           " does not begin with a BOF record");
  }
  if (single) {
    version_ = r.id == Biff2Bof   ? Version::Biff2
               : r.id == Biff3Bof ? Version::Biff3
                                  : Version::Biff4;
    if (le::U16(r.bytes() + 2) != WorksheetType)
      return Fail(error, "it is a BIFF" + std::string(version_ == Version::Biff4 ? "4" : "2-3") +
                             " file that holds no worksheet of its own (a workbook, chart or "
                             "macro sheet)");
  } else if (le::U16(r.bytes() + 2) != WorksheetType) {
    return Fail(error, "the sheet at offset " + std::to_string(offset) + " is no worksheet");
  }
  // Substreams inside the sheet (an embedded chart) end at their own EOF; their records are
  // no cells of the sheet.
  int depth = 0;
  while (in.Next(r, error)) {
    if (r.id == Bof || r.id == Biff2Bof || r.id == Biff3Bof || r.id == Biff4Bof) {
      ++depth;
      continue;
    }
    if (r.id == EofRecord) {
      if (depth == 0) return true;
      --depth;
      continue;
    }
    if (depth != 0) continue;
    if (single) {  // the settings lie in the same stream as the cells
      bool handled = false;
      if (!Settings(r, in, error, handled)) return false;
      if (handled) continue;
    }
    if (r.id == FilePass) return Fail(error, "it is password-protected");
    if (!Cell(r, in, error)) return false;
  }
  if (!error.empty()) return false;
  return true;  // a sheet cut before its EOF keeps the cells it has
}

bool ReadFile(const char* path, std::string& bytes, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot be opened";
    return false;
  }
  file.seekg(0, std::ios::end);
  const auto size = static_cast<std::streamoff>(file.tellg());
  file.seekg(0, std::ios::beg);
  if (size < 0) {
    error = "cannot be read";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !file.read(bytes.data(), size)) {
    error = "cannot be read";
    return false;
  }
  return true;
}

bool LoadStream(std::string_view stream, bool single, const SheetChoice& choice,
                SheetStaging& staging, std::string& error) {
  XlsReader reader(stream, staging);
  if (single) {
    std::string picked;
    // The sheet is named as other readers name it; it is also sheet 1.
    if (PickSheet(choice, {"Sheet 1"}, picked) == 0) {
      error = picked;
      return false;
    }
    return reader.Cells(0, error);
  }
  if (!reader.Globals(error)) return false;
  std::vector<std::string> names;
  for (const SheetEntry& s : reader.Sheets()) names.push_back(s.name);
  // With nothing asked, the first worksheet the workbook shows (a hidden one is passed over).
  SheetChoice asked = choice;
  if (asked.name.empty() && asked.index == 0) {
    const auto& sheets = reader.Sheets();
    for (std::size_t i = 0; i < sheets.size(); ++i)
      if (sheets[i].visibility == 0) {
        asked.index = static_cast<int32_t>(i + 1);
        break;
      }
  }
  const int32_t picked = PickSheet(asked, names, error);
  if (picked == 0) return false;
  return reader.Cells(reader.Sheets()[static_cast<std::size_t>(picked - 1)].offset, error);
}

}  // namespace

bool LoadXls(const char* path, const SheetChoice& choice, const LoadPlan& plan, GsSheet* out,
             int64_t* textsCut, std::string& error) {
  std::error_code kindError;
  const auto status = std::filesystem::status(path, kindError);
  if (!std::filesystem::exists(status)) {
    error = "cannot be opened: no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "an xls workbook is read from a file, not from a stream or device";
    return false;
  }
  std::string bytes;
  if (!ReadFile(path, bytes, error)) return false;
  SheetStaging staging(bytes.size());
  std::string why;
  bool loaded = false;
  if (IsCompoundFile(bytes)) {
    CompoundFile cfb;
    std::string stream;
    if (cfb.Open(bytes, why)) {
      const char* name = cfb.Has("Workbook") ? "Workbook" : cfb.Has("Book") ? "Book" : nullptr;
      if (name != nullptr) {
        if (cfb.Read(name, "the workbook stream", stream, why)) {
          std::string().swap(bytes);  // the file's other streams are not needed
          loaded = LoadStream(stream, false, choice, staging, why);
        }
      } else if (cfb.Has("EncryptedPackage")) {
        why = "it is password-protected";
      } else {
        why = "the compound document holds no workbook stream";
      }
    }
  } else {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint16_t first = bytes.size() >= 2 ? le::U16(b) : 0;
    if (first == Biff2Bof || first == Biff3Bof || first == Biff4Bof) {
      loaded = LoadStream(bytes, true, choice, staging, why);
    } else {
      error = "not an xls workbook (no compound document)";
      return false;
    }
  }
  if (!loaded) {
    // A refusal of the staging (limits, memory) is already a sentence of its own.
    error = why == staging.ErrorText() && !why.empty() ? why : Refusal + why;
    return false;
  }
  if (!staging.Finish(plan, out, textsCut)) {
    error = staging.ErrorText();
    return false;
  }
  return true;
}

}  // namespace wk
