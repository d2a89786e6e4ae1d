// BIFF8 record framing: u16 id, u16 length, then at most 8,224 bytes of data. Each record
// builder (globals.h, cells.h, sst.h) appends one whole record to a byte
// buffer, its fields set at named offsets through the little-endian helpers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/core/le_bytes.h"

namespace tblw::biff {

using le::Bytes;

inline constexpr size_t kRecordHeaderSize = 4;
// The most data one record may carry; longer data goes on in CONTINUE records.
inline constexpr size_t kMaxRecordData = 8224;

namespace continue_record {
inline constexpr uint16_t kId = 0x003C;
}

// Appends the header of record `id` and `length` zero bytes of data; returns the offset of
// the data in `out`, to which the field offsets of the record are added.
inline size_t AppendRecord(Bytes& out, uint16_t id, uint16_t length) {
  const size_t at = out.size();
  le::PutU16(out, id);
  le::PutU16(out, length);
  le::PutZeros(out, length);
  return at + kRecordHeaderSize;
}

// Sets the length field of the record whose data starts at `data` to everything appended
// after it since.
inline void CloseRecord(Bytes& out, size_t data) {
  le::SetU16(out, data - 2, static_cast<uint16_t>(out.size() - data));
}

inline void SetU8(Bytes& b, size_t at, uint8_t v) { b.at(at) = v; }
inline void SetF64(Bytes& b, size_t at, double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  le::SetU32(b, at, static_cast<uint32_t>(bits));
  le::SetU32(b, at + 4, static_cast<uint32_t>(bits >> 32));
}

}  // namespace tblw::biff
