// The second pass of a delimited load: the pieces the scan cut the file into, filled in turn
// in the calling thread or at once on threads of their own, each into its own rows and its own
// range of the arena, whose gaps are then closed.
#ifndef GRIDSEND_WKGRID_PIECE_FILL_H
#define GRIDSEND_WKGRID_PIECE_FILL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wkgrid/delimited_scan.h"
#include "wkgrid/load_input.h"
#include "wkgrid/load_plan.h"
#include "wkgrid/sheet.h"

namespace wk {

// Piece i of the scan: its first record, how many, and its range of the arena (used only when
// the whole bound fits a size_t).
struct Piece {
  PieceStart start;
  int64_t count = 0;
  std::size_t textStart = 0;
  std::size_t textEnd = 0;
};

std::vector<Piece> Pieces(const ScanShape& shape);

// Every piece in turn from the start of the input, in the calling thread; in ranges, the end
// each piece's texts reached goes to used[i].
bool FillInTurn(ByteSource& main, const LoadPlan& plan, Sheet& sheet,
                const std::vector<Piece>& pieces, bool inRanges, std::vector<std::size_t>& used,
                std::string& error);

// The pieces on up to LoadThreads() threads, the calling one among them. Each piece writes its
// own rows and its own range of the arena, so they share nothing while they run.
bool FillAtOnce(const LoadInput& input, ByteSource& main, const LoadPlan& plan, Sheet& sheet,
                const std::vector<Piece>& pieces, std::vector<std::size_t>& used,
                std::string& error);

// Closes the gaps the pieces left in the arena: each range is sized by the scan's bound, which
// counts every field, while most numbers and dates keep no text at all. Each piece's texts move
// down to follow the ones before, the offsets of its cells with them (the pieces on threads,
// as they share no row); then the arena is cut to the texts it holds.
void CloseTextGaps(Sheet& sheet, const LoadPlan& plan, const std::vector<Piece>& pieces,
                   const std::vector<std::size_t>& used);

}  // namespace wk

#endif
