// How the loader cuts a file into pieces and how many threads fill them. Tests make the pieces
// small and the threads many to cover the pieces' seams on small inputs; nothing else sets it.
#ifndef GRIDSEND_WKGRID_LOAD_TUNING_H
#define GRIDSEND_WKGRID_LOAD_TUNING_H

#include <cstdint>

namespace wk {

struct LoadTuning {
  uint64_t pieceBytes = uint64_t{64} << 10;  // about this much input per piece
  unsigned threads = 0;                       // 0: one per processor, at most MaxLoadThreads
  uint64_t partedScanBytes = uint64_t{256} << 10;  // inputs this large are scanned in parts
};

inline constexpr unsigned MaxLoadThreads = 8;

LoadTuning& TheLoadTuning();

}  // namespace wk

#endif
