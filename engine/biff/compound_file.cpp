// The compound file around one stream.
#include "engine/biff/compound_file.h"

#include <algorithm>
#include <cassert>

namespace tblw::cfb {

namespace {

// Wraps one stream, its size declared up front, in a compound file written strictly front to back.
// PlanLayout gives every sector its number before the first byte goes out, and CfbWriter then
// emits the parts in exactly that order, since the tables refer to sectors by number. A stream
// below the cutoff is held in memory and written by finish after its tables; a larger one passes
// straight to the sink, with its tables behind it. The calls to write must add up to the declared
// size before finish is called.
constexpr uint8_t kSignatureBytes[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint16_t kSectorShiftValue = 9;      // 2^9 = 512
constexpr uint16_t kMiniSectorShiftValue = 6;  // 2^6 = 64

// Rounds up: 513 bytes need 2 sectors of 512, and 0 bytes need none. The sum is made in 64 bits,
// but the quotient must fit in 32.
uint32_t CeilDiv(uint64_t a, uint64_t b) { return static_cast<uint32_t>((a + b - 1) / b); }

// DIFAT sectors needed for `fatSectors` FAT sectors: the header holds the first 109, each
// DIFAT sector 127 more (its last entry chains to the next DIFAT sector).
uint32_t DifatSectorsFor(uint32_t fatSectors) {
  // 109 FAT sectors need no DIFAT sector, 110 to 236 need one, and 237 need two.
  return fatSectors <= kHeaderDifatEntries
             ? 0
             : CeilDiv(fatSectors - kHeaderDifatEntries, kEntriesPerSector - 1);
}

void PutDirectoryEntry(Bytes& b, std::u16string_view name, uint8_t type, uint32_t child,
                       uint32_t start, uint64_t size) {
  const size_t at = b.size();
  le::PutZeros(b, kDirectoryEntrySize);
  for (size_t i = 0; i < name.size(); ++i) le::SetU16(b, at + direntry::kName + 2 * i, name[i]);
  if (!name.empty()) {
    // The length is in bytes and counts the terminator, which the zero fill already supplies: the
    // 10 characters of "Root Entry" give 22.
    le::SetU16(b, at + direntry::kNameLength, static_cast<uint16_t>((name.size() + 1) * 2));
  }
  b[at + direntry::kType] = type;
  b[at + direntry::kColor] = name.empty() ? 0 : direntry::kBlack;
  le::SetU32(b, at + direntry::kLeftSibling, kNoStream);
  le::SetU32(b, at + direntry::kRightSibling, kNoStream);
  le::SetU32(b, at + direntry::kChild, child);
  le::SetU32(b, at + direntry::kStartSector, start);
  le::SetU32(b, at + direntry::kStreamSize, static_cast<uint32_t>(size));
  le::SetU32(b, at + direntry::kStreamSize + 4, static_cast<uint32_t>(size >> 32));
}

}  // namespace

Layout PlanLayout(uint64_t streamSize) {
  Layout l;
  l.streamSize = streamSize;
  if (streamSize < kMiniStreamCutoff) {
    l.mini = true;
    l.miniSectors = CeilDiv(streamSize, kMiniSectorSize);
    // Mini sectors are themselves packed into ordinary sectors: 100 bytes take 2 mini sectors, 128
    // bytes, and so 1 sector. Streams this short never outgrow a single FAT sector or a single
    // mini FAT sector.
    l.streamSectors = CeilDiv(uint64_t{l.miniSectors} * kMiniSectorSize, kSectorSize);
    l.firstFatSector = 0;
    l.fatSectors = 1;
    l.directorySector = 1;
    l.miniFatSector = 2;
    l.firstStreamSector = l.streamSectors > 0 ? 3 : kEndOfChain;
    l.totalSectors = 3 + l.streamSectors;
    return l;
  }
  l.streamSectors = CeilDiv(streamSize, kSectorSize);
  l.firstStreamSector = 0;
  l.directorySector = l.streamSectors;
  l.firstFatSector = l.directorySector + 1;
  // The FAT must cover itself and the DIFAT too: grow it until it does.
  uint32_t fat = CeilDiv(uint64_t{l.streamSectors} + 1, kEntriesPerSector);
  // With 127 stream sectors the first guess is 1 FAT sector, but 127 + 1 + 1 = 129 sectors exceed
  // its 128 entries, so it grows to 2. The loop ends because each added FAT sector brings far more
  // entries than it uses up.
  for (;;) {
    const uint64_t total = uint64_t{l.streamSectors} + 1 + fat + DifatSectorsFor(fat);
    if (uint64_t{fat} * kEntriesPerSector >= total) break;
    ++fat;
  }
  l.fatSectors = fat;
  l.difatSectors = DifatSectorsFor(fat);
  l.firstDifatSector = l.difatSectors > 0 ? l.firstFatSector + fat : kEndOfChain;
  l.totalSectors = l.streamSectors + 1 + fat + l.difatSectors;
  return l;
}

CfbWriter::CfbWriter(Sink& out, std::u16string name, uint64_t streamSize)
    : out_(out), name_(std::move(name)), layout_(PlanLayout(streamSize)) {
  // With its terminator, a name of 31 characters fills the 32 UTF-16 units a directory entry has
  // for it.
  assert(name_.size() <= 31);
  assert(streamSize <= kMaxStreamSize);
}

Status CfbWriter::put(const Bytes& bytes) { return out_.write(bytes.data(), bytes.size()); }

Status CfbWriter::write(const void* data, size_t size) {
  // Checked before anything is passed on, as surplus bytes would push the later sectors off their
  // planned numbers.
  if (written_ + size > layout_.streamSize) {
    return Status::Fail(ErrorCode::Internal, "compound file: stream longer than declared");
  }
  written_ += size;
  if (layout_.mini) {
    // The plan puts the tables ahead of a short stream, so its bytes wait here for finish.
    le::PutBytes(miniData_, data, size);
    return Status::Ok();
  }
  if (!headerWritten_) {
    Status s = writeHeader();
    if (!s.ok()) return s;
  }
  return out_.write(data, size);
}

Status CfbWriter::writeHeader() {
  headerWritten_ = true;
  Bytes h;
  le::PutZeros(h, kSectorSize);
  std::copy(std::begin(kSignatureBytes), std::end(kSignatureBytes), h.begin());
  le::SetU16(h, header::kMinorVersion, header::kMinor);
  le::SetU16(h, header::kMajorVersion, header::kMajor);
  le::SetU16(h, header::kByteOrder, header::kLittleEndian);
  le::SetU16(h, header::kSectorShift, kSectorShiftValue);
  le::SetU16(h, header::kMiniSectorShift, kMiniSectorShiftValue);
  le::SetU32(h, header::kDirectorySectors, 0);  // always 0 in version 3
  le::SetU32(h, header::kFatSectors, layout_.fatSectors);
  le::SetU32(h, header::kFirstDirectorySector, layout_.directorySector);
  le::SetU32(h, header::kTransaction, 0);
  le::SetU32(h, header::kMiniStreamCutoff, kMiniStreamCutoff);
  le::SetU32(h, header::kFirstMiniFatSector, layout_.miniFatSector);
  le::SetU32(h, header::kMiniFatSectors, layout_.mini ? 1 : 0);
  le::SetU32(h, header::kFirstDifatSector, layout_.firstDifatSector);
  le::SetU32(h, header::kDifatSectors, layout_.difatSectors);
  for (uint32_t i = 0; i < kHeaderDifatEntries; ++i) {
    // Only the first 109 FAT sectors are listed here; writeDifat lists the rest.
    le::SetU32(h, header::kDifat + 4 * i,
               i < layout_.fatSectors ? layout_.firstFatSector + i : kFreeSector);
  }
  return put(h);
}

Status CfbWriter::writeDirectory() {
  Bytes d;
  d.reserve(kSectorSize);
  const bool hasMini = layout_.mini && layout_.streamSectors > 0;
  // The root entry owns the sectors that hold the mini stream, so its size is in whole mini
  // sectors: 128 for a stream of 100 bytes. Its child, 1, is the index of the entry put next.
  PutDirectoryEntry(d, u"Root Entry", direntry::kRoot, 1,
                    hasMini ? layout_.firstStreamSector : kEndOfChain,
                    hasMini ? uint64_t{layout_.miniSectors} * kMiniSectorSize : 0);
  uint32_t start = kEndOfChain;
  // For a short stream this 0 is a mini sector number, not a sector of the file. An empty stream
  // has no chain at all.
  if (layout_.streamSize > 0) start = layout_.mini ? 0 : layout_.firstStreamSector;
  PutDirectoryEntry(d, name_, direntry::kStream, kNoStream, start, layout_.streamSize);
  while (d.size() < kSectorSize) PutDirectoryEntry(d, u"", 0, kNoStream, 0, 0);
  return put(d);
}

Status CfbWriter::writeFat() {
  const Layout& l = layout_;
  // The sector chain of each sector number, one FAT sector at a time.
  auto entry = [&l](uint32_t sector) -> uint32_t {
    const uint32_t streamEnd = l.firstStreamSector + l.streamSectors;
    if (l.streamSectors > 0 && sector >= l.firstStreamSector && sector < streamEnd) {
      // Stream sectors are consecutive, so each points to the next: three sectors from 0 give 1, 2
      // and the end mark.
      return sector + 1 < streamEnd ? sector + 1 : kEndOfChain;
    }
    if (sector == l.directorySector || sector == l.miniFatSector) return kEndOfChain;
    if (sector >= l.firstFatSector && sector < l.firstFatSector + l.fatSectors) return kFatSector;
    if (l.difatSectors > 0 && sector >= l.firstDifatSector &&
        sector < l.firstDifatSector + l.difatSectors) {
      return kDifatSector;
    }
    // Entries past the last sector of the file fill up the final FAT sector.
    return kFreeSector;
  };
  Bytes b;
  b.reserve(kSectorSize);
  for (uint32_t f = 0; f < l.fatSectors; ++f) {
    b.clear();
    for (uint32_t i = 0; i < kEntriesPerSector; ++i) {
      le::PutU32(b, entry(f * kEntriesPerSector + i));
    }
    Status s = put(b);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status CfbWriter::writeDifat() {
  const Layout& l = layout_;
  Bytes b;
  b.reserve(kSectorSize);
  for (uint32_t d = 0; d < l.difatSectors; ++d) {
    b.clear();
    for (uint32_t i = 0; i + 1 < kEntriesPerSector; ++i) {
      // Numbering goes on where the header stopped: the first DIFAT sector starts at FAT sector
      // 109, the second at 236.
      const uint64_t fat = kHeaderDifatEntries + uint64_t{d} * (kEntriesPerSector - 1) + i;
      le::PutU32(b, fat < l.fatSectors ? l.firstFatSector + static_cast<uint32_t>(fat)
                                       : kFreeSector);
    }
    le::PutU32(b, d + 1 < l.difatSectors ? l.firstDifatSector + d + 1 : kEndOfChain);
    Status s = put(b);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status CfbWriter::writeMiniFat() {
  Bytes b;
  b.reserve(kSectorSize);
  for (uint32_t i = 0; i < kEntriesPerSector; ++i) {
    uint32_t next = kFreeSector;
    // Two mini sectors give 1, the end mark, then free entries.
    if (i < layout_.miniSectors) next = i + 1 < layout_.miniSectors ? i + 1 : kEndOfChain;
    le::PutU32(b, next);
  }
  return put(b);
}

Status CfbWriter::finish() {
  if (written_ != layout_.streamSize) {
    return Status::Fail(ErrorCode::Internal, "compound file: stream shorter than declared");
  }
  Status s;
  if (!headerWritten_) {
    s = writeHeader();
    if (!s.ok()) return s;
  }
  if (layout_.mini) {
    // This order is the plan's: FAT in sector 0, directory in 1, mini FAT in 2, data from 3.
    s = writeFat();
    if (s.ok()) s = writeDirectory();
    if (s.ok()) s = writeMiniFat();
    if (!s.ok()) return s;
    miniData_.resize(uint64_t{layout_.streamSectors} * kSectorSize, 0);
    return put(miniData_);
  }
  const uint64_t tail = layout_.streamSize % kSectorSize;
  if (tail != 0) {
    // The directory must start on a sector boundary: 5000 bytes leave a tail of 392, so 120 zeros
    // complete sector 9 and the directory becomes sector 10.
    const Bytes pad(kSectorSize - tail, 0);
    s = put(pad);
    if (!s.ok()) return s;
  }
  s = writeDirectory();
  if (s.ok()) s = writeFat();
  if (s.ok()) s = writeDifat();
  return s;
}

}  // namespace tblw::cfb
