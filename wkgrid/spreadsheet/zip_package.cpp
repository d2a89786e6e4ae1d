#include "wkgrid/spreadsheet/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace wk {
namespace {

zip_t* Zip(void* z) { return static_cast<zip_t*>(z); }

std::string BombMessage(uint64_t bound) {
  return "the package expands to more than " + std::to_string(bound) +
         " bytes (64 times its size, at most 4 GiB): refused as a zip bomb";
}

}  // namespace

uint64_t ExpansionBound(uint64_t packageBytes) {
  const uint64_t most = uint64_t{4} << 30;
  return packageBytes > most / 64 ? most : packageBytes * 64;
}

ZipPackage::~ZipPackage() {
  if (zip_ != nullptr) zip_discard(Zip(zip_));
}

bool ZipPackage::Open(const std::string& path, const char* what, std::string& error) {
  what_ = what;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = std::string("an ") + what + " is read from a file, not from a stream or device";
    return false;
  }
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (z == nullptr) {
    if (code == ZIP_ER_OPEN || code == ZIP_ER_READ) {
      error = "cannot be read";
    } else if (code == ZIP_ER_NOZIP) {
      error = std::string("not an ") + what + " (no zip package)";
    } else {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      error = std::string("not a readable ") + what + ": the package is damaged (" +
              zip_error_strerror(&e) + ")";
      zip_error_fini(&e);
    }
    return false;
  }
  zip_ = z;
  fileBytes_ = static_cast<uint64_t>(st.st_size);
  bound_ = ExpansionBound(fileBytes_);
  // The sizes the entries claim are checked first; the bytes they really give are counted as
  // they are read, since a header may lie.
  uint64_t claimed = 0;
  const zip_int64_t entries = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    zip_stat_t s;
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &s) == 0 && (s.valid & ZIP_STAT_SIZE))
      claimed += s.size;
    if (claimed > bound_) {
      error = BombMessage(bound_);
      return false;
    }
  }
  return true;
}

bool ZipPackage::Has(std::string_view name) const {
  return zip_ != nullptr && zip_name_locate(Zip(zip_), std::string(name).c_str(), 0) >= 0;
}

bool ZipPackage::Read(std::string_view name, const std::function<bool(std::string_view)>& sink,
                      std::string& error) {
  const std::string entry(name);
  zip_file_t* f = zip_fopen(Zip(zip_), entry.c_str(), 0);
  if (f == nullptr) {
    error = "not a readable " + what_ + ": its part " + entry + " is missing or damaged";
    return false;
  }
  std::vector<char> buffer(256 * 1024);
  // An entry read again adds nothing to what the package expands to.
  const bool again = std::find(counted_.begin(), counted_.end(), entry) != counted_.end();
  const uint64_t before = again ? 0 : expanded_;
  uint64_t bytes = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
    if (n < 0) {
      error = "not a readable " + what_ + ": its part " + entry + " is damaged (" +
              zip_error_strerror(zip_file_get_error(f)) + ")";
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes += static_cast<uint64_t>(n);
    if (before + bytes > bound_) {
      error = BombMessage(bound_);
      ok = false;
      break;
    }
    if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
  }
  zip_fclose(f);
  // Only an entry read to its end counts: one whose read was stopped is read again whole.
  if (!again && ok) {
    expanded_ += bytes;
    counted_.push_back(entry);
  }
  return ok;
}

bool ZipPackage::ReadAll(std::string_view name, std::size_t maxBytes, std::string& out,
                         std::string& error) {
  out.clear();
  return Read(name, [&](std::string_view bytes) {
    if (out.size() + bytes.size() > maxBytes) {
      error = "not a readable " + what_ + ": its part " + std::string(name) + " is too large";
      return false;
    }
    out.append(bytes);
    return true;
  }, error);
}

}  // namespace wk
