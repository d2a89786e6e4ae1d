// A compound file (version 3: 512-byte sectors, 64-byte mini sectors) holding one stream in its
// root storage, written front to back: the caller states the stream's size first and then
// hands over its bytes in order, so the stream is never held in memory whole.
//
// Layout of a stream of at least 4,096 bytes (the mini-stream cutoff):
//   header | the stream's sectors | directory sector | FAT sectors | DIFAT sectors
// The header lists the first 109 FAT sectors; past that (a stream of about 7 MB and more) the
// DIFAT sectors list the others, 127 each, chained to the next.
//
// A shorter stream must live in the mini stream: it is buffered (less than 4 KB) and laid out as
//   header | FAT sector | directory sector | MiniFAT sector | the mini stream
// with the mini stream (the stream padded to whole 64-byte mini sectors) held by the root.
//
// Every timestamp and class id is zero, so equal streams give equal files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/le_bytes.h"
#include "engine/core/writer.h"

namespace tblw::cfb {

using le::Bytes;

inline constexpr uint32_t kSectorSize = 512;
inline constexpr uint32_t kMiniSectorSize = 64;
inline constexpr uint32_t kMiniStreamCutoff = 4096;
inline constexpr uint32_t kHeaderDifatEntries = 109;
inline constexpr uint32_t kEntriesPerSector = kSectorSize / 4;       // FAT, MiniFAT, DIFAT
inline constexpr uint32_t kDirectoryEntrySize = 128;

// Special sector numbers.
inline constexpr uint32_t kDifatSector = 0xFFFFFFFC;
inline constexpr uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr uint32_t kNoStream = 0xFFFFFFFF;

// The largest stream written: a version-3 file stays below 2 GB, the most that readers of
// this version address.
inline constexpr uint64_t kMaxStreamSize = 2'000'000'000;

namespace header {
inline constexpr size_t kSignature = 0, kClassId = 8, kMinorVersion = 24, kMajorVersion = 26,
                        kByteOrder = 28, kSectorShift = 30, kMiniSectorShift = 32,
                        kReserved = 34, kDirectorySectors = 40, kFatSectors = 44,
                        kFirstDirectorySector = 48, kTransaction = 52, kMiniStreamCutoff = 56,
                        kFirstMiniFatSector = 60, kMiniFatSectors = 64,
                        kFirstDifatSector = 68, kDifatSectors = 72, kDifat = 76;
inline constexpr uint16_t kMinor = 0x003E;
inline constexpr uint16_t kMajor = 0x0003;
inline constexpr uint16_t kLittleEndian = 0xFFFE;
}  // namespace header

namespace direntry {
inline constexpr size_t kName = 0, kNameLength = 64, kType = 66, kColor = 67,
                        kLeftSibling = 68, kRightSibling = 72, kChild = 76, kClassId = 80,
                        kStateBits = 96, kCreated = 100, kModified = 108, kStartSector = 116,
                        kStreamSize = 120;
inline constexpr uint8_t kStream = 2;
inline constexpr uint8_t kRoot = 5;
inline constexpr uint8_t kBlack = 1;
}  // namespace direntry

// Where everything goes, from the stream's size alone.
struct Layout {
  uint64_t streamSize = 0;
  bool mini = false;
  uint32_t streamSectors = 0;  // regular: the stream's; mini: the mini stream's
  uint32_t miniSectors = 0;    // mini: the stream's mini sectors
  uint32_t firstStreamSector = 0;
  uint32_t directorySector = 0;
  uint32_t firstFatSector = 0;
  uint32_t fatSectors = 0;
  uint32_t firstDifatSector = kEndOfChain;
  uint32_t difatSectors = 0;
  uint32_t miniFatSector = kEndOfChain;
  uint32_t totalSectors = 0;  // after the header
};
Layout PlanLayout(uint64_t streamSize);

class CfbWriter {
 public:
  // The stream `name` (at most 31 UTF-16 units) of exactly `streamSize` bytes, at most
  // kMaxStreamSize.
  CfbWriter(Sink& out, std::u16string name, uint64_t streamSize);
  const Layout& layout() const { return layout_; }

  // The stream's bytes, in order; together exactly the size given.
  Status write(const void* data, size_t size);
  // Completes the file; fails with Internal when the stream's bytes fall short of its size.
  Status finish();

 private:
  Status writeHeader();
  Status writeDirectory();
  Status writeFat();
  Status writeDifat();
  Status writeMiniFat();
  Status put(const Bytes& bytes);

  Sink& out_;
  std::u16string name_;
  Layout layout_;
  uint64_t written_ = 0;
  bool headerWritten_ = false;
  Bytes miniData_;  // mini layout: the whole stream, written at finish
};

}  // namespace tblw::cfb
