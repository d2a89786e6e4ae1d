// A zip package (an xlsx or ods workbook) opened read-only, whose entries are read as streams
// of bytes under one bound on everything they expand to, so that a small file that expands
// past all reason (a zip bomb) is refused, whatever its headers claim.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_ZIP_PACKAGE_H
#define GRIDSEND_WKGRID_SPREADSHEET_ZIP_PACKAGE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wk {

// The most a package may expand to: 64 times its size, or 4 GiB, whichever is less.
uint64_t ExpansionBound(uint64_t packageBytes);

class ZipPackage {
 public:
  ZipPackage() = default;
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;
  ~ZipPackage();

  // False with a message for a file that is no zip package or cannot be read. what names the
  // kind of file for the message ("xlsx workbook").
  bool Open(const std::string& path, const char* what, std::string& error);
  bool Has(std::string_view name) const;
  uint64_t FileBytes() const { return fileBytes_; }
  // Hands the entry's bytes to sink in pieces; sink returns false to stop (its own error set).
  // False with a message for a missing or corrupt entry, or bytes past the package's bound
  // (counted over every entry read).
  bool Read(std::string_view name, const std::function<bool(std::string_view)>& sink,
            std::string& error);
  // The whole entry, for the small parts of a package (at most maxBytes).
  bool ReadAll(std::string_view name, std::size_t maxBytes, std::string& out,
               std::string& error);

 private:
  void* zip_ = nullptr;  // zip_t
  uint64_t bound_ = 0;
  uint64_t fileBytes_ = 0;
  uint64_t expanded_ = 0;  // by the entries read so far, each counted once
  std::vector<std::string> counted_;
  std::string what_;
};

}  // namespace wk

#endif
