#include "wkgrid/delimited_load.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "wkgrid/column_letters.h"
#include "wkgrid/delimited_reader.h"
#include "wkgrid/delimited_scan.h"
#include "wkgrid/load_notes.h"
#include "wkgrid/load_tuning.h"
#include "wkgrid/piece_fill.h"
#include "wkgrid/sheet.h"
#include "wkgrid/typing_rules.h"

namespace wk {
namespace {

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

// The arena bytes the fill is expected to take: every field kept as text (numbers and dates
// written as the worksheet shows them keep none, so this is most often more than the load
// takes in the end), without the room for numbers' values that the bound keeps as well.
uint64_t TextBytesToCome(const ScanShape& shape) {
  return shape.textBound - shape.filledFields * NumberPrefixBytes;
}

bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

bool LoadDelimited(const LoadInput& input, const LoadPlan& plan, bool checkUtf8, GsSheet* out,
                   std::string& error) {
  const char delimiter = plan.delimiter;
  const bool header = plan.header;
  ByteSource main = input.Main();
  ScanShape shape;
  const LoadTuning& tuning = TheLoadTuning();
  // The processors are counted (a read of /sys) only for a file large enough to scan in parts.
  const unsigned parts = input.Size().value_or(0) >= tuning.partedScanBytes
                             ? LoadThreads(MaxDelimitedThreads)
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
    error = DoesNotFitMessage(cells, fit.need, fit.groupAllows);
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
    NoteInputShape(*sheet, shape, header);
    NoteTextCuts(*sheet);
  } catch (const std::bad_alloc&) {
    error = DoesNotFitMessage(cells, fit.need, fit.groupAllows);
    return false;
  }
  *out = RegisterSheet(std::move(sheet));
  if (*out == 0) {
    error = "too many worksheets are open";
    return false;
  }
  return true;
}

}  // namespace wk
