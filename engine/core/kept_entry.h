// One entry of a list the engine keeps for the host after an export (its notes, its fields),
// read under the list's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tblw {

// The list's size, or -1 when none is kept; entry i in *out (a default one outside the list,
// and when none is kept). out may be null.
template <typename T>
int32_t KeptEntry(const std::vector<T>& list, bool kept, int32_t i, T* out) {
  if (out != nullptr) *out = T{};
  if (!kept) return -1;
  if (out != nullptr && i >= 0 && static_cast<size_t>(i) < list.size()) {
    *out = list[static_cast<size_t>(i)];
  }
  return static_cast<int32_t>(list.size());
}

}  // namespace tblw
