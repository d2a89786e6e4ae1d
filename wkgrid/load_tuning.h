// How the loader cuts a file into pieces and how many threads fill them. Tests make the pieces
// small and the threads many to cover the pieces' seams on small inputs; nothing else sets it.
#ifndef GRIDSEND_WKGRID_LOAD_TUNING_H
#define GRIDSEND_WKGRID_LOAD_TUNING_H

#include <cstddef>
#include <cstdint>

namespace wk {

struct LoadTuning {
  uint64_t pieceBytes = uint64_t{64} << 10;  // about this much input per piece
  unsigned threads = 0;                       // 0: one per processor, at most MaxLoadThreads
  uint64_t partedScanBytes = uint64_t{256} << 10;  // inputs this large are scanned in parts
};

inline constexpr unsigned MaxLoadThreads = 8;
// The delimited loader's scan and fill take up to this many (a workbook's parse takes up to
// twice MaxLoadThreads, spreadsheet/chunked_part.h).
inline constexpr unsigned MaxDelimitedThreads = 16;

LoadTuning& TheLoadTuning();

// The threads a load may take: the tuning's, else one per processor the process may run on,
// at most `most`.
unsigned TunedThreads(unsigned most);

// The threads a load uses for `parts` parts of its work: one per processor (or as tuned), at
// most MaxDelimitedThreads, at most one per part.
unsigned LoadThreads(std::size_t parts);

// How big the chunks of a workbook's XML are (spreadsheet/chunked_part.h). Tests make the
// chunks a byte long, so that every row end is a cut. Kept here, in the library, so that the
// workbook module and a test that tunes it share one.
struct ChunkTuning {
  std::size_t chunkBytes = std::size_t{256} << 10;
  uint64_t partsInChunks = 0;  // parts parsed in chunks to their end, for tests to see
};
ChunkTuning& TheChunkTuning();

}  // namespace wk

#endif
