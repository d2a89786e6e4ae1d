// A compound file (the container of an xls workbook) read from memory: its header, its sector
// allocation table (with the extra table sectors past the header's 109), its directory and
// its mini stream, so that a stream is read by name. Every sector number, chain and length is
// checked against the file: a chain that loops, crosses another, leaves the file or ends short
// of its stream refuses the file in words that say so, and a stream's claimed length costs no
// memory beyond the bytes the file holds.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_COMPOUND_FILE_H
#define GRIDSEND_WKGRID_SPREADSHEET_COMPOUND_FILE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wk {

// True when bytes begin with a compound file's signature.
bool IsCompoundFile(std::string_view bytes);

// True when the file at path is a compound file holding an encrypted package (an xlsx
// workbook saved with a password): EncryptionInfo and EncryptedPackage streams.
bool IsEncryptedPackage(const char* path);

class CompoundFile {
 public:
  // bytes stays the caller's and must outlive the reader. False with what is wrong.
  bool Open(std::string_view bytes, std::string& error);

  // True when the root holds a stream of that name (compared without case, as the format
  // says).
  bool Has(std::string_view name) const;
  // The stream's bytes; false with what is wrong (what names the stream in the message).
  bool Read(std::string_view name, const char* what, std::string& out, std::string& error);

 private:
  struct Entry {
    std::u16string name;
    uint8_t type;  // 1 storage, 2 stream, 5 root
    uint32_t start;
    uint64_t size;
  };
  const Entry* Find(std::string_view name) const;
  // Sector offset in the file, or 0 where the sector lies outside it.
  std::size_t SectorAt(uint32_t sector) const;
  // Follows a chain of the allocation table (or of the mini table, mini true) from start for
  // bytes (or, bytes 0, until its end), marking each sector as chain's owner: a sector met
  // twice names a loop or a crossing. Appends the sectors' bytes to out when it is non-null.
  bool Chain(uint32_t start, uint64_t bytes, bool mini, const char* what, std::string* out,
             std::vector<uint32_t>* sectors, std::string& error);

  std::string_view bytes_;
  uint32_t sectorBytes_ = 512;
  uint32_t miniCutoff_ = 4096;
  std::vector<uint32_t> fat_, miniFat_;
  std::vector<uint8_t> owners_, miniOwners_;  // 0 free, else the chain that holds the sector
  std::vector<std::string> ownerNames_{""};    // by owner
  std::vector<Entry> entries_;
  std::string miniStream_;
};

}  // namespace wk

#endif
