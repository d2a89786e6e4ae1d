#include "wkgrid/piece_fill.h"

#include <algorithm>
#include <new>

#include "wkgrid/delimited_reader.h"
#include "wkgrid/field_store.h"
#include "wkgrid/load_refusals.h"
#include "wkgrid/load_tuning.h"
#include "platform/share_on_threads.h"

namespace wk {

using gsplatform::ShareOnThreads;

namespace {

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
      stored = StoreFileField(sheet, text, reader.Field(), title, column);
      sheet.SetTitle(column, title);
    } else {
      Cell* cell = sheet.At(column, static_cast<int32_t>(header ? record : record + 1));
      const bool keepText = static_cast<std::size_t>(column) <= textColumns.size() &&
                            textColumns[static_cast<std::size_t>(column) - 1] != 0;
      stored = cell != nullptr &&
               StoreField(sheet, *cell, reader.Field(), {reader.Truncated(), reader.Quoted()},
                          rules, keepText, text, column);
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

// Moves a text offset that a piece's cell keeps down by shift.
void MoveCellText(Cell& cell, std::size_t shift) {
  const bool named = cell.kind == CELL_KIND_TEXT ||
                     (cell.kind == CELL_KIND_NUMBER && (cell.flags & HasDisplay));
  if (named && cell.Text() != NoText) cell.SetText(cell.Text() - shift);
}

}  // namespace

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

}  // namespace wk
