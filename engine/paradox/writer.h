// engine/paradox/: the Paradox table writer and its values (values.h). Uses engine/core/ alone.
//
// The Paradox table writer (FormatCode 10): a non-indexed table (no .PX) in the layout of
// Paradox 4, which Paradox 4 and every later version read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/writer.h"

namespace tblw {

namespace paradox {
inline constexpr int32_t kFormatCode = 10;
inline constexpr size_t kMaxFields = 255;
// Paradox 4's largest record of a non-indexed table; it fits a 4 KB block.
inline constexpr size_t kMaxRecordSize = 4000;
inline constexpr size_t kBlockHeaderSize = 6;
inline constexpr size_t kMaxBlocks = 65535;  // block numbers are 16-bit
inline constexpr uint64_t kMaxRecordCount = 0x7FFFFFFF;  // the header's signed 32-bit count

// The data block size for a record size and a record count: 2 KB when that holds the table,
// else 4 KB; 0 when not even 4 KB blocks can (record too long or too many records).
size_t BlockSizeFor(size_t recordSize, uint64_t recordCount);
// The most records a table of this record size can hold (0 for a record that is too long).
uint64_t MaxRecordsFor(size_t recordSize);
}  // namespace paradox

std::unique_ptr<Writer> MakeParadoxWriter(WriterHost& host);

}  // namespace tblw
