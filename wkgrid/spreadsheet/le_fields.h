// Little-endian fields of the binary workbook files, read from bytes whose bounds the caller
// has checked.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_LE_FIELDS_H
#define GRIDSEND_WKGRID_SPREADSHEET_LE_FIELDS_H

#include <bit>
#include <cstdint>

namespace wk::le {

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t U64(const uint8_t* p) { return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32); }
inline double F64(const uint8_t* p) { return std::bit_cast<double>(U64(p)); }

}  // namespace wk::le

#endif
