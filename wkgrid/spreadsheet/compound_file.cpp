/*
 * Open decodes the header, then builds the sector table, the directory and the mini stream in that
 * order, since each is found through the one before. Find, Has and Read depend on that state, so
 * Open must have succeeded first. Chain gathers the bytes of the directory, the mini table, the
 * mini stream and each stream read, and records in the owner tables which chain took each sector.
 * Those marks stay until the next Open, so reading the same stream a second time is refused as a
 * crossing.
 */
#include "wkgrid/spreadsheet/compound_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "wkgrid/spreadsheet/le_fields.h"

namespace wk {
namespace {

constexpr char Signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FreeSector = 0xFFFFFFFF;
constexpr std::size_t HeaderBytes = 512;
constexpr std::size_t HeaderFatSlots = 109;
constexpr std::size_t EntryBytes = 128;
constexpr uint32_t MiniSectorBytes = 64;

// Header fields.
constexpr std::size_t MajorVersionAt = 0x1A, ByteOrderAt = 0x1C, SectorShiftAt = 0x1E,
                      MiniShiftAt = 0x20, FatSectorsAt = 0x2C, FirstDirectoryAt = 0x30,
                      MiniCutoffAt = 0x38, FirstMiniFatAt = 0x3C, MiniFatSectorsAt = 0x40,
                      FirstDifatAt = 0x44, DifatSectorsAt = 0x48, FatSlotsAt = 0x4C;
// Directory entry fields.
constexpr std::size_t NameLengthAt = 0x40, TypeAt = 0x42, StartAt = 0x74, SizeAt = 0x78;

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Folds a to z only. The bytes of b are widened through unsigned char, because a negative char
// would turn into a large char16_t and match nothing.
bool SameName(const std::u16string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Number(uint64_t n) { return std::to_string(n); }

}  // namespace

bool IsCompoundFile(std::string_view bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), Signature, 8) == 0;
}

// Eight bytes are tested first, so a file of another kind is not read whole. Either of the two
// stream names is enough, and a container that Open refuses counts as not encrypted, its message
// dropped.
bool IsEncryptedPackage(const char* path) {
  std::ifstream file(path, std::ios::binary);
  char head[8] = {};
  if (!file.read(head, sizeof head) || !IsCompoundFile(std::string_view(head, sizeof head)))
    return false;
  file.seekg(0);
  // Must stay alive as long as cfb, which keeps only a view of it.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  CompoundFile cfb;
  std::string error;
  return cfb.Open(bytes, error) && (cfb.Has("EncryptedPackage") || cfb.Has("EncryptionInfo"));
}

// The header fills the first sector's space, so sector 0 starts at 512 or 4096 and an offset of 0
// is free to mean "outside". The 64-bit product keeps a sector number such as 0xFFFFFFFF from
// wrapping back into the file.
std::size_t CompoundFile::SectorAt(uint32_t sector) const {
  const uint64_t at = (uint64_t{sector} + 1) * sectorBytes_;
  // The last sector may be cut short by a writer that does not pad the file; its bytes past
  // the end are none of any stream's then, which Chain checks.
  return at < bytes_.size() ? static_cast<std::size_t>(at) : 0;
}

bool CompoundFile::Chain(uint32_t start, uint64_t bytes, bool mini, const char* what,
                         std::string* out, std::vector<uint32_t>* sectors, std::string& error) {
  const std::vector<uint32_t>& table = mini ? miniFat_ : fat_;
  std::vector<uint8_t>& owners = mini ? miniOwners_ : owners_;
  const uint32_t unit = mini ? MiniSectorBytes : sectorBytes_;
  const std::string_view space = mini ? std::string_view(miniStream_) : bytes_;
  // The owner number is the index its name is about to get in ownerNames_. Index 0 holds an empty
  // name, which leaves 0 to mean a free sector.
  const uint8_t owner = static_cast<uint8_t>(ownerNames_.size());
  ownerNames_.emplace_back(what);
  const char* kind = mini ? "mini sector" : "sector";
  uint64_t left = bytes;
  uint64_t count = 0;
  // With a length, the walk stops once the bytes are gathered and does not ask for an end mark:
  // 1000 bytes in 512-byte sectors take 512, then 488. With bytes 0 it takes whole sectors up to
  // the end mark.
  for (uint32_t s = start; bytes == 0 ? s != EndOfChain : left > 0; s = table[s]) {
    if (s == EndOfChain || s == FreeSector) {
      error = "the " + std::string(kind) + " chain of " + what + " ends after " + Number(count) +
              " " + kind + "s, short of its " + Number(bytes) + " bytes";
      return false;
    }
    // Must come before owners[s] and table[s] are used, both of which have one slot per table
    // entry.
    if (s >= table.size()) {
      error = "the " + std::string(kind) + " chain of " + what + " names " + kind + " " +
              Number(s) + ", which the file does not have";
      return false;
    }
    // Also what bounds the walk: a sector is taken once, so there are no more rounds than table
    // entries.
    if (owners[s] != 0) {
      error = "the " + std::string(kind) + " chain of " + what +
              (owners[s] == owner ? " loops at " + std::string(kind) + " " + Number(s)
                                  : " crosses " + ownerNames_[owners[s]] + " at " + kind + " " +
                                        Number(s));
      return false;
    }
    owners[s] = owner;
    ++count;
    // The mini stream has no header in front, so mini sector 3 starts at byte 192, while sector 3
    // of 512 bytes starts at 2048.
    const uint64_t at = mini ? uint64_t{s} * unit : (uint64_t{s} + 1) * unit;
    const uint64_t take = bytes == 0 ? unit : std::min<uint64_t>(left, unit);
    // Tests the bytes wanted rather than the whole sector, so a stream may end inside an unpadded
    // last sector.
    if (at + take > space.size()) {
      error = what + std::string(" is cut short: its ") + kind + " " + Number(s) +
              " lies past the end of the " + (mini ? "mini stream" : "file");
      return false;
    }
    if (out != nullptr) out->append(space.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(take)));
    if (sectors != nullptr) sectors->push_back(s);
    if (bytes != 0) left -= take;
  }
  return true;
}

bool CompoundFile::Open(std::string_view bytes, std::string& error) {
  bytes_ = bytes;
  if (!IsCompoundFile(bytes) || bytes.size() < HeaderBytes) {
    error = "no compound document";
    return false;
  }
  const auto* h = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint16_t shift = le::U16(h + SectorShiftAt);
  if (le::U16(h + ByteOrderAt) != 0xFFFE || (shift != 9 && shift != 12) ||
      le::U16(h + MiniShiftAt) != 6) {
    error = "the compound document's header is damaged";
    return false;
  }
  // Version 3 goes with 512-byte sectors only.
  if (le::U16(h + MajorVersionAt) == 3 && shift != 9) {
    error = "the compound document's header is damaged";
    return false;
  }
  sectorBytes_ = uint32_t{1} << shift;
  miniCutoff_ = le::U32(h + MiniCutoffAt);
  // Counts the header's space too: 10240 bytes at 512 give 20, which is the header and 19 sectors.
  const uint64_t fileSectors = bytes.size() / sectorBytes_;  // bounds every count below
  const uint32_t perSector = sectorBytes_ / 4;

  // The sectors of the allocation table: 109 in the header, the rest in a chain of their own
  // whose last slot in each sector names the next.
  const uint32_t fatSectors = le::U32(h + FatSectorsAt);
  if (fatSectors > fileSectors) {
    error = "the compound document claims " + Number(fatSectors) +
            " sectors of its allocation table, more than the file holds";
    return false;
  }
  std::vector<uint32_t> fatList;
  for (std::size_t i = 0; i < HeaderFatSlots && fatList.size() < fatSectors; ++i)
    fatList.push_back(le::U32(h + FatSlotsAt + 4 * i));
  std::vector<uint8_t> difatSeen(static_cast<std::size_t>(fileSectors) + 1, 0);
  uint32_t difat = le::U32(h + FirstDifatAt);
  // Entered only when the header's slots were not enough. A 512-byte sector adds 127 numbers, so a
  // table of 240 sectors takes 109 from the header, 127 from the first extra sector and 4 from the
  // second.
  for (uint32_t n = le::U32(h + DifatSectorsAt); fatList.size() < fatSectors; --n) {
    if (n == 0 || difat >= fileSectors || SectorAt(difat) == 0 ||
        SectorAt(difat) + sectorBytes_ > bytes.size()) {
      error = "the compound document's allocation table is cut short (" +
              Number(fatList.size()) + " of its " + Number(fatSectors) + " sectors found)";
      return false;
    }
    if (difatSeen[difat]) {
      error = "the chain of the allocation table's sectors loops at sector " + Number(difat);
      return false;
    }
    difatSeen[difat] = 1;
    const auto* p = h + SectorAt(difat);
    for (uint32_t i = 0; i + 1 < perSector && fatList.size() < fatSectors; ++i)
      fatList.push_back(le::U32(p + 4 * i));
    difat = le::U32(p + 4 * (perSector - 1));
  }
  fat_.clear();
  fat_.reserve(static_cast<std::size_t>(fatSectors) * perSector);
  for (uint32_t s : fatList) {
    const std::size_t at = SectorAt(s);
    // Table sectors must lie whole in the file, as all their slots are read below.
    if (s >= fileSectors || at == 0 || at + sectorBytes_ > bytes.size()) {
      error = "the compound document's allocation table names sector " + Number(s) +
              ", which the file does not have";
      return false;
    }
    for (uint32_t i = 0; i < perSector; ++i)
      fat_.push_back(le::U32(h + at + 4 * i));
  }
  owners_.assign(fat_.size(), 0);
  ownerNames_.assign(1, "");
  ownerNames_.emplace_back("the allocation table");
  for (uint32_t s : fatList) {
    // A table sector numbered past the table's own range needs no mark, since Chain refuses such a
    // number before it looks at owners.
    if (s < owners_.size()) {
      if (owners_[s] != 0) {
        error = "the compound document's allocation table names sector " + Number(s) + " twice";
        return false;
      }
      owners_[s] = 1;
    }
  }

  // The directory: 128-byte entries, the first the root, whose stream is the mini stream.
  std::string directory;
  // The length is passed as 0 because none is known here: the chain's end mark ends the directory.
  if (!Chain(le::U32(h + FirstDirectoryAt), 0, false, "the directory", &directory, nullptr,
             error))
    return false;
  entries_.clear();
  for (std::size_t at = 0; at + EntryBytes <= directory.size(); at += EntryBytes) {
    const auto* e = reinterpret_cast<const uint8_t*>(directory.data() + at);
    Entry entry;
    entry.type = e[TypeAt];
    // The length is in bytes and capped at the 64 that the name field holds. The loop stops at a
    // terminating zero, so the name is kept without it.
    const std::size_t nameBytes = std::min<std::size_t>(le::U16(e + NameLengthAt), 64);
    for (std::size_t i = 0; i + 1 < nameBytes; i += 2) {
      const char16_t c = static_cast<char16_t>(le::U16(e + i));
      if (c == 0) break;
      entry.name.push_back(c);
    }
    entry.start = le::U32(e + StartAt);
    entry.size = le::U64(e + SizeAt);
    if (sectorBytes_ == 512) entry.size &= 0xFFFFFFFF;  // version 3 keeps the high half unset
    entries_.push_back(std::move(entry));
  }
  // The root must come first because its start and size locate the mini stream below.
  if (entries_.empty() || entries_[0].type != 5) {
    error = "the compound document has no root entry";
    return false;
  }

  // The mini stream and its table, for the streams shorter than the cut-off.
  const uint32_t miniFatSectors = le::U32(h + MiniFatSectorsAt);
  miniFat_.clear();
  miniStream_.clear();
  if (miniFatSectors != 0) {
    if (miniFatSectors > fileSectors) {
      error = "the compound document claims more sectors of its mini table than the file holds";
      return false;
    }
    std::string table;
    if (!Chain(le::U32(h + FirstMiniFatAt), uint64_t{miniFatSectors} * sectorBytes_, false,
               "the mini table", &table, nullptr, error))
      return false;
    miniFat_.reserve(table.size() / 4);
    for (std::size_t i = 0; i + 4 <= table.size(); i += 4)
      miniFat_.push_back(le::U32(reinterpret_cast<const uint8_t*>(table.data()) + i));
    const Entry& root = entries_[0];
    if (root.size > bytes.size()) {
      error = "the mini stream claims " + Number(root.size) + " bytes, more than the file holds";
      return false;
    }
    // An empty mini stream is skipped, since Chain takes a length of 0 as "until the end mark".
    if (root.size != 0 &&
        !Chain(root.start, root.size, false, "the mini stream", &miniStream_, nullptr, error))
      return false;
  }
  miniOwners_.assign(miniFat_.size(), 0);
  return true;
}

// Goes through the directory as a flat list without following its tree, so a stream inside a
// storage is found too. The first match wins, and a storage of the same name is passed over.
const CompoundFile::Entry* CompoundFile::Find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.type == 2 && SameName(e.name, name)) return &e;
  return nullptr;
}

bool CompoundFile::Has(std::string_view name) const { return Find(name) != nullptr; }

bool CompoundFile::Read(std::string_view name, const char* what, std::string& out,
                        std::string& error) {
  out.clear();
  const Entry* e = Find(name);
  if (e == nullptr) {
    error = "the compound document holds no " + std::string(name) + " stream";
    return false;
  }
  // With a cut-off of 4096, a stream of 4095 bytes is in the mini stream and one of 4096 has
  // sectors of its own.
  const bool mini = e->size < miniCutoff_;
  const uint64_t room = mini ? miniStream_.size() : bytes_.size();
  // Comes before the reserve, so that a false length cannot ask for more memory than the file's
  // size. Without a mini table room is 0, and any short stream that is not empty stops here.
  if (e->size > room) {
    error = std::string(what) + " claims " + Number(e->size) + " bytes, more than the " +
            (mini ? "mini stream" : "file") + " holds";
    return false;
  }
  if (e->size == 0) return true;
  out.reserve(static_cast<std::size_t>(e->size));
  // On failure out may hold the bytes gathered before the bad sector.
  return Chain(e->start, e->size, mini, what, &out, nullptr, error);
}

}  // namespace wk
