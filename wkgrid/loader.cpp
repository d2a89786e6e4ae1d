// Loads a delimited text file into a new worksheet in two passes over the bytes: a scan finds
// the size (and every syntax error) and cuts the text into pieces of whole records; the pieces
// are then filled, several at a time on their own threads where there is more than one. No pass
// holds more than one field of a piece at a time, so the memory is the worksheet's alone.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "wkgrid/cell_typing.h"
#include "wkgrid/column_letters.h"
#include "wkgrid/delimited_reader.h"
#include "wkgrid/delimited_scan.h"
#include "wkgrid/display_text.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/input_sniff.h"
#include "wkgrid/input_source.h"
#include "wkgrid/load_input.h"
#include "wkgrid/load_plan.h"
#include "wkgrid/load_tuning.h"
#include "wkgrid/share_on_threads.h"
#include "wkgrid/sheet.h"
#include "wkgrid/spreadsheet/spreadsheet_input.h"
#include "wkgrid/typing_rules.h"
#include "wkgrid/utf8_text.h"
#include "wkgrid/wkgrid.h"

namespace wk {

LoadTuning& TheLoadTuning() {
  static LoadTuning tuning;
  return tuning;
}

unsigned TunedThreads(unsigned most) {
  const unsigned threads = TheLoadTuning().threads;
  if (threads != 0) return threads;
  return std::min(std::max(1u, std::thread::hardware_concurrency()), most);
}

ChunkTuning& TheChunkTuning() {
  static ChunkTuning tuning;
  return tuning;
}

namespace {

const char* const ChangedWhileRead = "the file changed while it was read";

void PutError(char* error, int32_t size, const std::string& text) {
  if (error == nullptr || size < 1) return;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  n = CutHostOnCharBoundary(text, n);  // the path is host text
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

// A refusal may quote what the input holds (a workbook's worksheet and part names, a cell's
// text), line breaks and other control bytes included: it is handed on as one line of
// printable text, those bytes written \xNN.
std::string OnOneLine(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += hex[u >> 4];
    shown += hex[u & 15];
  }
  return shown;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = s[s.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Where one piece's texts go: appended to the arena, or into the piece's own range of it.
class TextPlace {
 public:
  static TextPlace Appended() { return TextPlace(); }
  static TextPlace Range(std::size_t at, std::size_t end) {
    TextPlace t;
    t.range_ = true;
    t.at_ = at;
    t.end_ = end;
    return t;
  }
  // False when the range is full, which the scan rules out for an unchanged file.
  bool Store(Sheet& sheet, std::string_view stored, TextOffset& offset) {
    if (!range_) {
      offset = sheet.AddText(stored);
      return true;
    }
    return sheet.PutTextAt(stored, at_, end_, offset);
  }
  // A number with the displayed text it keeps (never "").
  bool StoreNumber(Sheet& sheet, double number, std::string_view stored, TextOffset& offset) {
    if (!range_) {
      offset = sheet.AddNumberText(number, stored);
      return true;
    }
    return sheet.PutNumberTextAt(number, stored, at_, end_, offset);
  }
  std::size_t At() const { return at_; }

 private:
  bool range_ = false;
  std::size_t at_ = 0, end_ = 0;
};

// Plain ASCII of at most MaxTextBytes is stored as it stands: sanitising and converting it
// into host text would copy it unchanged (every host code page holds ASCII as its own bytes).
bool StoresAsItStands(std::string_view field) {
  if (field.size() > MaxTextBytes) return false;
  for (char c : field) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return false;
  }
  return true;
}

// Stores a field (or a title) of the file as the worksheet keeps it; a text cut to
// MaxTextBytes is counted for the load's report.
bool StoreFileField(Sheet& sheet, TextPlace& text, std::string_view field, TextOffset& offset) {
  if (StoresAsItStands(field)) return text.Store(sheet, field, offset);
  bool cut = false;
  const std::string stored = StoredFileText(field, &cut);
  if (cut) sheet.CountTextCut();
  return text.Store(sheet, stored, offset);
}

// A number's field, when it is not the text the worksheet generates for it anyway.
bool StoreNumberField(Sheet& sheet, TextPlace& text, std::string_view field, Cell& cell) {
  TextOffset offset = NoText;
  const double number = cell.Number();
  bool stored = false;
  if (StoresAsItStands(field)) {
    stored = text.StoreNumber(sheet, number, field, offset);
  } else {
    bool cut = false;
    const std::string kept = StoredFileText(field, &cut);
    if (cut) sheet.CountTextCut();
    stored = text.StoreNumber(sheet, number, kept, offset);
  }
  cell.SetText(offset);
  cell.flags = HasDisplay;
  return stored;
}

// A field longer than MaxTextBytes and one character of UTF-8 is text whatever its start looks
// like: its displayed text cannot be kept whole. The same on every host.
constexpr std::size_t TypedFieldBytes = MaxTextBytes + 4;

// Types a field by the load's rules (a column kept as text only knows empty and text) and
// stores it.
bool StoreField(Sheet& sheet, Cell& cell, std::string_view field, bool truncated,
                const TypingRules& rules, bool keepText, TextPlace& text) {
  const bool tooLong = truncated || field.size() > TypedFieldBytes;
  TypedField t;
  if (tooLong) {
    t.kind = CELL_KIND_TEXT;
  } else {
    t = keepText ? TypeAsText(field, rules) : TypeField(field, rules);
  }
  cell = Cell{};
  if (t.kind == CELL_KIND_EMPTY) return true;
  cell.kind = t.kind;
  cell.formatCategory = t.formatCategory;
  cell.dateKind = t.dateKind;
  if (t.kind != CELL_KIND_NUMBER) {
    TextOffset offset = NoText;
    const bool stored = StoreFileField(sheet, text, field, offset);
    cell.SetText(offset);
    return stored;
  }
  cell.SetNumber(t.number);
  // A value the field no longer reads as shows the text made from it, and so does a field
  // written just as the worksheet would show it (most numbers and dates): nothing is stored.
  if (t.displayFromValue || ShowsAsGenerated(field, t.number, t.formatCategory, t.dateKind))
    return true;
  return StoreNumberField(sheet, text, field, cell);
}

// Fills the records [first, first + count) (counted from 0, a header row included) from the
// reader, which stands at the first of them.
bool FillRecords(DelimitedReader& reader, Sheet& sheet, const LoadPlan& plan, int64_t first,
                 int64_t count, TextPlace& text, std::string& error) {
  const bool header = plan.header;
  const TypingRules& rules = plan.typing;
  const std::vector<uint8_t>& textColumns = rules.textColumns;
  int64_t record = first;
  const int64_t end = first + count;
  // The rows of these records, the header row aside, are this piece's to make empty first.
  const int64_t firstRow = header ? std::max<int64_t>(first, 1) : first + 1;
  const int64_t lastRow = header ? end - 1 : end;
  sheet.EmptyRows(static_cast<int32_t>(firstRow), static_cast<int32_t>(lastRow - firstRow + 1));
  int32_t column = 1;
  while (record < end) {
    const DelimitedReader::Result r = reader.Next();
    if (r == DelimitedReader::Error) {
      error = reader.ErrorText();
      return false;
    }
    if (r == DelimitedReader::EndOfInput) {
      error = ChangedWhileRead;
      return false;
    }
    bool stored = false;
    if (header && record == 0) {
      TextOffset title = NoText;
      stored = StoreFileField(sheet, text, reader.Field(), title);
      sheet.SetTitle(column, title);
    } else {
      Cell* cell = sheet.At(column, static_cast<int32_t>(header ? record : record + 1));
      const bool keepText = static_cast<std::size_t>(column) <= textColumns.size() &&
                            textColumns[static_cast<std::size_t>(column) - 1] != 0;
      stored = cell != nullptr && StoreField(sheet, *cell, reader.Field(), reader.Truncated(),
                                             rules, keepText, text);
    }
    if (!stored) {
      error = ChangedWhileRead;
      return false;
    }
    ++column;
    if (r == DelimitedReader::LastField) {
      ++record;
      column = 1;
    }
  }
  return true;
}

// Settles the columns the plan keeps as text from the names it was given and the titles of
// the header row, read once on a source of their own: every piece is filled by the same plan,
// and the first piece, which holds the titles, may be filling on another thread.
bool SettleTextColumns(const LoadInput& input, ByteSource& main, LoadPlan& plan,
                       int64_t columns, std::string& error) {
  if (plan.typing.textColumnNames.empty()) return true;
  std::vector<std::string> titles;
  if (plan.header) {
    ByteSource range = ByteSource::FromMemory(nullptr, 0);
    OwnStream own;
    ByteSource* source = &range;
    if (!input.Range(0, UINT64_MAX, range, own)) {
      if (!main.Rewind()) {
        error = "the file cannot be read a second time";
        return false;
      }
      source = &main;
    }
    DelimitedReader reader(*source, plan.delimiter);
    for (;;) {
      const DelimitedReader::Result r = reader.Next();
      if (r == DelimitedReader::Error) {
        error = reader.ErrorText();
        return false;
      }
      if (r == DelimitedReader::EndOfInput) break;
      titles.emplace_back(reader.Field());
      if (r == DelimitedReader::LastField) break;
    }
  }
  return ResolveTextColumns(plan.typing, titles, columns, error);
}

// Piece i of the scan: its first record, how many, and its range of the arena (used only when
// the whole bound fits a size_t).
struct Piece {
  PieceStart start;
  int64_t count = 0;
  std::size_t textStart = 0;
  std::size_t textEnd = 0;
};

std::vector<Piece> Pieces(const ScanShape& shape) {
  std::vector<Piece> pieces(shape.pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    pieces[i].start = shape.pieces[i];
    pieces[i].count = (last ? shape.records : shape.pieces[i + 1].record) - shape.pieces[i].record;
    pieces[i].textStart = static_cast<std::size_t>(shape.pieces[i].textStart);
    pieces[i].textEnd = static_cast<std::size_t>(last ? shape.textBound
                                                      : shape.pieces[i + 1].textStart);
  }
  return pieces;
}

// Every piece in turn from the start of the input, in the calling thread; in ranges, the end
// each piece's texts reached goes to used[i].
bool FillInTurn(ByteSource& main, const LoadPlan& plan, Sheet& sheet,
                const std::vector<Piece>& pieces, bool inRanges, std::vector<std::size_t>& used,
                std::string& error) {
  const char delimiter = plan.delimiter;
  if (!main.Rewind()) {
    error = "the file cannot be read a second time";
    return false;
  }
  DelimitedReader reader(main, delimiter);
  used.assign(pieces.size(), 0);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    TextPlace text = inRanges ? TextPlace::Range(piece.textStart, piece.textEnd)
                              : TextPlace::Appended();
    if (!FillRecords(reader, sheet, plan, piece.start.record, piece.count, text, error))
      return false;
    used[i] = text.At();
  }
  return true;
}

// What filling one piece on a thread of its own came to.
enum class PieceResult : uint8_t { NotDone, Done, Failed };

// Fills one piece from a stream or a view of its own. NotDone when the piece's bytes cannot
// be reached that way (a file that cannot be opened again, an offset the C library cannot
// seek to); the calling thread then fills every piece in turn instead.
PieceResult FillAlone(const LoadInput& input, const LoadPlan& plan, Sheet& sheet,
                      const Piece& piece, std::size_t& textUsed, std::string& error) {
  const char delimiter = plan.delimiter;
  ByteSource source = ByteSource::FromMemory(nullptr, 0);
  OwnStream own;
  if (!input.Range(piece.start.offset, UINT64_MAX, source, own)) return PieceResult::NotDone;
  PieceResult result = PieceResult::Failed;
  try {
    // Only the first piece starts at the input's start, where a byte order mark may stand.
    DelimitedReader reader = piece.start.offset == 0
                                 ? DelimitedReader(source, delimiter)
                                 : DelimitedReader(source, delimiter, piece.start.line);
    TextPlace text = TextPlace::Range(piece.textStart, piece.textEnd);
    if (FillRecords(reader, sheet, plan, piece.start.record, piece.count, text, error)) {
      textUsed = text.At();
      result = PieceResult::Done;
    }
  } catch (const std::bad_alloc&) {
    error = "not enough memory for the worksheet";
  }
  return result;
}

// The threads a load uses for `parts` parts of its work: one per processor (or as tuned), at
// most MaxLoadThreads, at most one per part.
unsigned LoadThreads(std::size_t parts) {
  if (parts <= 1) return 1;  // a small file's one piece: no need to count the processors
  return static_cast<unsigned>(std::min<std::size_t>(TunedThreads(MaxLoadThreads), parts));
}

// The pieces on up to LoadThreads() threads, the calling one among them. Each piece writes its
// own rows and its own range of the arena, so they share nothing while they run.
bool FillAtOnce(const LoadInput& input, ByteSource& main, const LoadPlan& plan, Sheet& sheet,
                const std::vector<Piece>& pieces, std::vector<std::size_t>& used,
                std::string& error) {
  std::vector<PieceResult> results(pieces.size(), PieceResult::NotDone);
  std::vector<std::string> errors(pieces.size());
  used.assign(pieces.size(), 0);
  ShareOnThreads(0, pieces.size(), LoadThreads(pieces.size()), [] {}, [&](std::size_t i) {
    results[i] = FillAlone(input, plan, sheet, pieces[i], used[i], errors[i]);
  });
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (results[i] == PieceResult::Failed) {
      error = errors[i];
      return false;
    }
  }
  if (std::find(results.begin(), results.end(), PieceResult::NotDone) != results.end())
    return FillInTurn(main, plan, sheet, pieces, true, used, error);
  return true;
}

// Moves a text offset that a piece's cell keeps down by shift.
void MoveCellText(Cell& cell, std::size_t shift) {
  const bool named = cell.kind == CELL_KIND_TEXT ||
                     (cell.kind == CELL_KIND_NUMBER && (cell.flags & HasDisplay));
  if (named && cell.Text() != NoText) cell.SetText(cell.Text() - shift);
}

// Closes the gaps the pieces left in the arena: each range is sized by the scan's bound, which
// counts every field, while most numbers and dates keep no text at all. Each piece's texts move
// down to follow the ones before, the offsets of its cells with them (the pieces on threads,
// as they share no row); then the arena is cut to the texts it holds.
void CloseTextGaps(Sheet& sheet, const LoadPlan& plan, const std::vector<Piece>& pieces,
                   const std::vector<std::size_t>& used) {
  std::vector<std::size_t> to(pieces.size(), 0);
  std::size_t end = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    to[i] = end;
    end += used[i] - pieces[i].textStart;
  }
  const int32_t columns = sheet.Columns();
  ShareOnThreads(0, pieces.size(), LoadThreads(pieces.size()), [] {}, [&](std::size_t i) {
    const std::size_t shift = pieces[i].textStart - to[i];
    if (shift == 0) return;
    // The rows of the piece's records; the header row, whose titles lie in the first piece's
    // range, never moves.
    const int64_t first = pieces[i].start.record, last = first + pieces[i].count;
    const int64_t firstRow = plan.header ? std::max<int64_t>(first, 1) : first + 1;
    const int64_t lastRow = plan.header ? last - 1 : last;
    for (int64_t row = firstRow; row <= lastRow; ++row) {
      Cell* cells = sheet.At(1, static_cast<int32_t>(row));
      for (int32_t c = 0; c < columns; ++c) MoveCellText(cells[c], shift);
    }
  });
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t from = pieces[i].textStart, bytes = used[i] - from;
    sheet.MoveTextDown(from, to[i], bytes);
    // What lies past the texts moved so far is written again, if at all, only by the moves
    // to come: its pages go back now, else the arena's texts would be resident twice over.
    const std::size_t kept = std::max(to[i] + bytes, from);
    sheet.DropText(kept, from + bytes - kept);
  }
  sheet.TrimTextArena(end);
}

// The arena bytes the fill is expected to take: every field kept as text (numbers and dates
// written as the worksheet shows them keep none, so this is most often more than the load
// takes in the end), without the room for numbers' values that the bound keeps as well.
uint64_t TextBytesToCome(const ScanShape& shape) {
  return shape.textBound - shape.filledFields * NumberPrefixBytes;
}

bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// checkUtf8: bytes that are not well-formed UTF-8 make the load fail (else they are stored as
// U+FFFD).
bool Load(const LoadInput& input, const LoadPlan& plan, bool checkUtf8, GsSheet* out,
          std::string& error) {
  const char delimiter = plan.delimiter;
  const bool header = plan.header;
  ByteSource main = input.Main();
  ScanShape shape;
  const LoadTuning& tuning = TheLoadTuning();
  // The processors are counted (a read of /sys) only for a file large enough to scan in parts.
  const unsigned parts = input.Size().value_or(0) >= tuning.partedScanBytes
                             ? LoadThreads(MaxLoadThreads)
                             : 1;
  const bool scanned =
      parts > 1
          ? ScanDelimitedInParts(input, delimiter, tuning.pieceBytes, parts, shape, error,
                                 checkUtf8)
          : ScanDelimited(main, delimiter, tuning.pieceBytes, shape, error, checkUtf8);
  if (!scanned) return false;
  // No bytes, or nothing but line ends and delimiters: no field holds anything.
  if (shape.records == 0 || shape.textBound == 0) {
    error = "the file holds no rows";
    return false;
  }
  int64_t rows = header ? shape.records - 1 : shape.records;
  if (!SizeAllowed(shape.columns, rows)) {
    error = "the worksheet would be too large (" + std::to_string(shape.columns) + " columns, " +
            std::to_string(rows) + " rows)";
    return false;
  }
  // The cells and the arena's ranges are taken whole before the fill: what they cannot have
  // is refused now, with the size it would take, rather than met as a failed allocation or
  // the system's end of a process out of memory halfway through.
  const int64_t cells = shape.columns * rows;
  const MemoryFit fit = FitInMemory(cells, TextBytesToCome(shape));
  if (!fit.fits) {
    error = DoesNotFitMessage(cells, fit.need);
    return false;
  }
  std::unique_ptr<Sheet> sheet;
  try {
    // The typing by column, settled before the fill; the pieces are filled by fillPlan.
    LoadPlan fillPlan = plan;
    if (!SettleTextColumns(input, main, fillPlan, shape.columns, error)) return false;

    sheet = std::make_unique<Sheet>(static_cast<int32_t>(shape.columns),
                                    static_cast<int32_t>(rows), Sheet::RowsLeftToCaller{});
    const std::vector<Piece> pieces = Pieces(shape);
    // The ranges are sized by the bound, which a 32-bit build may not have the address space
    // for; its texts are then appended, as far as they go, by one thread.
    bool inRanges = shape.textBound <= SIZE_MAX;
    if (inRanges) {
      try {
        sheet->SizeTextArena(static_cast<std::size_t>(shape.textBound));
      } catch (const std::bad_alloc&) {
        inRanges = false;
      }
    }
    std::vector<std::size_t> used;
    bool filled = false;
    if (inRanges) {
      filled = pieces.size() > 1 && LoadThreads(pieces.size()) > 1
                   ? FillAtOnce(input, main, fillPlan, *sheet, pieces, used, error)
                   : FillInTurn(main, fillPlan, *sheet, pieces, true, used, error);
      if (filled) CloseTextGaps(*sheet, fillPlan, pieces, used);
    } else {
      filled = FillInTurn(main, fillPlan, *sheet, pieces, false, used, error);
    }
    if (!filled) return false;
    // A row of titles alone is a worksheet of no rows, unless the titles are blanks too.
    if (header && rows == 0) {
      bool titled = false;
      for (int32_t c = 1; c <= sheet->Columns() && !titled; ++c)
        titled = !OnlyBlanks(sheet->TextView(sheet->Title(c)));
      if (!titled) {
        error = "the file holds no rows";
        return false;
      }
    }
    if (!header) {
      for (int32_t c = 1; c <= sheet->Columns(); ++c)
        sheet->SetTitle(c, sheet->AddText(ColumnLetters(c)));
    }
    // The cells are in place and only a host's calls change them from here on.
    sheet->NoteColumnShapes(LoadThreads(static_cast<std::size_t>(rows >> 16) + 1));
  } catch (const std::bad_alloc&) {
    error = DoesNotFitMessage(cells, fit.need);
    return false;
  }
  *out = RegisterSheet(std::move(sheet));
  if (*out == 0) {
    error = "too many worksheets are open";
    return false;
  }
  return true;
}

const char* const NotAWorksheetFile =
    "not a worksheet file this library reads (.csv, .tsv, .tab or .txt)";

// WK_INPUT_CSV or WK_INPUT_TSV as the name's extension tells, else WK_INPUT_BY_NAME.
int32_t InputTypeByName(const std::string& name) {
  if (EndsWithNoCase(name, ".csv")) return WK_INPUT_CSV;
  if (EndsWithNoCase(name, ".tsv") || EndsWithNoCase(name, ".tab") ||
      EndsWithNoCase(name, ".txt"))
    return WK_INPUT_TSV;
  return WK_INPUT_BY_NAME;
}

// WkLoadFileWith without its checks of the arguments: the input found from the settings and
// from what the file itself shows, and what was found in found.
bool LoadWith(const char* path, const WkLoadSettings& s, GsSheet* out, WkLoadReport& found,
              std::string& error) {
  LoadPlan plan;
  plan.header = s.noHeader == 0;
  plan.typing = TypingRulesFrom(s, error);
  if (!error.empty()) return false;
  if (const int32_t book = SpreadsheetKind(path, s.inputType); book != 0) {
    SheetChoice choice{s.sheetName != nullptr ? s.sheetName : "", s.sheetIndex};
    return LoadSpreadsheet(book, path, choice, plan, out, &found.textsCut, error);
  }
  InputSource source;
  if (!source.Open(path, true, error)) return false;
  // The name first; then the host's word; then CSV for what can only be read as it comes
  // (standard input, a FIFO or a device, often named without an extension).
  int32_t type = InputTypeByName(path);
  if (type == WK_INPUT_BY_NAME && (s.inputType == WK_INPUT_CSV || s.inputType == WK_INPUT_TSV))
    type = s.inputType;
  if (type == WK_INPUT_BY_NAME && source.OnlyOnce()) type = WK_INPUT_CSV;
  if (type == WK_INPUT_BY_NAME && s.delimiter == 0) {
    error = NotAWorksheetFile;
    return false;
  }
  if (!source.Prepare(s.encoding, error)) return false;
  const LoadInput input = source.Input();

  // The first records say what the settings leave open.
  bool whole = false;
  const std::string sample = input.Head(SniffBytes, whole);
  plan.delimiter = static_cast<char>(s.delimiter);
  if (plan.delimiter == '\0') {
    found.delimiterSniffed = type != WK_INPUT_TSV;
    plan.delimiter = type == WK_INPUT_TSV ? '\t' : SniffDelimiter(sample, whole);
  }
  plan.typing.decimalComma = s.decimalMark == WK_DECIMAL_COMMA;
  if (s.decimalMark == WK_DECIMAL_AUTO && plan.delimiter == ';') {
    plan.typing.decimalComma = SniffDecimalComma(sample, whole, ';');
    found.decimalCommaSniffed = plan.typing.decimalComma;
  }
  // A NUL byte among the first ones marks a file that is no text at all, which its own message
  // says better than the first byte that is not UTF-8 would.
  const bool binary = sample.find('\0') != std::string::npos;
  if (!Load(input, plan, !binary, out, error)) return false;
  found.delimiter = static_cast<unsigned char>(plan.delimiter);
  found.decimalComma = plan.typing.decimalComma;
  const std::string& encoding = source.Encoding().name;
  std::memcpy(found.encoding, encoding.data(),
              std::min(encoding.size(), sizeof found.encoding - 1));
  if (const Sheet* sheet = FindSheet(*out)) found.textsCut = sheet->TextsCut();
  return true;
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" {

int32_t GS_WINAPI WkLoadFileWith(const char* path, const WkLoadSettings* settings,
                                 GsSheet* sheet, char* error, int32_t errorSize,
                                 WkLoadReport* report) {
  if (sheet != nullptr) *sheet = 0;
  if (path == nullptr || path[0] == '\0' || sheet == nullptr) {
    PutError(error, errorSize, "no input file named");
    return 0;
  }
  // Only the fields the caller's form of the settings has are read.
  WkLoadSettings s{};
  s.size = sizeof s;
  if (settings != nullptr && settings->size > 0) {
    std::memcpy(&s, settings,
                std::min<std::size_t>(sizeof s, static_cast<std::size_t>(settings->size)));
  }
  const std::string name = std::strcmp(path, "-") == 0 ? "standard input" : path;
  std::string text;
  WkLoadReport found{};
  found.size = sizeof found;
  bool ok = false;
  try {
    ok = LoadWith(path, s, sheet, found, text);
  } catch (const std::bad_alloc&) {
    text = "not enough memory for the worksheet";
  }
  if (!ok) {
    PutError(error, errorSize, name + ": " + OnOneLine(text));
    return 0;
  }
  if (report != nullptr && report->size > 0) {
    // Only the fields the caller's form of the report has are written.
    const int32_t size = report->size;
    std::memcpy(report, &found,
                std::min<std::size_t>(sizeof found, static_cast<std::size_t>(size)));
    report->size = size;
  }
  return 1;
}

int32_t GS_WINAPI WkLoadFile(const char* path, const WkLoadOptions* options, GsSheet* sheet,
                             char* error, int32_t errorSize) {
  if (sheet != nullptr) *sheet = 0;
  if (path == nullptr || path[0] == '\0' || sheet == nullptr) {
    PutError(error, errorSize, "no input file named");
    return 0;
  }
  std::string name = path;
  bool header = options == nullptr || options->header != 0;
  char delimiter = options != nullptr ? static_cast<char>(options->delimiter) : '\0';
  if (delimiter == '\0') {
    const int32_t type = InputTypeByName(name);
    if (type == WK_INPUT_BY_NAME) {
      PutError(error, errorSize, name + ": " + NotAWorksheetFile);
      return 0;
    }
    delimiter = type == WK_INPUT_TSV ? '\t' : ',';
  }
  std::string text;
  LoadPlan plan;
  plan.delimiter = delimiter;
  plan.header = header;
  bool ok = false;
  try {
    InputSource source;
    ok = source.Open(path, false, text) && source.Prepare(nullptr, text) &&
         Load(source.Input(), plan, false, sheet, text);
  } catch (const std::bad_alloc&) {
    text = "not enough memory for the worksheet";
  }
  if (!ok) PutError(error, errorSize, name + ": " + text);
  return ok ? 1 : 0;
}

int32_t GS_WINAPI WkLoadBuffer(const char* data, size_t size, const WkLoadOptions* options,
                               GsSheet* sheet, char* error, int32_t errorSize) {
  if (sheet != nullptr) *sheet = 0;
  if ((data == nullptr && size != 0) || sheet == nullptr) {
    PutError(error, errorSize, "no input");
    return 0;
  }
  bool header = options == nullptr || options->header != 0;
  char delimiter = options != nullptr && options->delimiter != 0
                       ? static_cast<char>(options->delimiter)
                       : ',';
  std::string text;
  LoadPlan plan;
  plan.delimiter = delimiter;
  plan.header = header;
  bool ok = Load(LoadInput::Memory(data != nullptr ? data : "", size), plan, false, sheet, text);
  if (!ok) PutError(error, errorSize, text);
  return ok ? 1 : 0;
}

}  // extern "C"
