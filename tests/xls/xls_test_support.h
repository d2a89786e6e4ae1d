// Helpers of the xls suites: bytes as hex text, a BIFF record walker, a minimal compound-file
// reader (FAT, DIFAT and MiniFAT chains) to take our own files apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/le_bytes.h"

namespace xlstest {

// "09 08 10 00": two upper-case hex digits per byte, one blank between.
std::string Hex(const uint8_t* data, size_t size);
inline std::string Hex(const tblw::le::Bytes& b) { return Hex(b.data(), b.size()); }
inline std::string Hex(std::string_view s) {
  return Hex(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

struct Record {
  uint16_t id = 0;
  std::vector<uint8_t> data;
};
// Splits a BIFF stream into its records; stops (and fails the test) at a truncated record.
std::vector<Record> SplitRecords(std::string_view stream);

// The SST strings (as UTF-16 code units) of an SST record and the CONTINUE records after it.
std::vector<std::u16string> ReadSst(const std::vector<Record>& records, size_t sstIndex,
                                    uint32_t* total, uint32_t* unique);

// The named stream of a compound file; fails the test when the file is malformed.
std::string ReadCfbStream(std::string_view file, std::u16string_view name);

}  // namespace xlstest
