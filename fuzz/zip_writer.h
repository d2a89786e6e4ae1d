// Zip packages written with libzip for the workbook fuzz targets: the parts of a workbook
// from the fuzzer's bytes, so that the XML inside is what gets mutated.
#ifndef GRIDSEND_FUZZ_ZIP_WRITER_H
#define GRIDSEND_FUZZ_ZIP_WRITER_H

#include <zip.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace gs_fuzz {

// Writes the parts (name, bytes) at path, deflated or stored.
inline void WriteZip(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& parts, bool stored) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (z == nullptr) std::abort();
  for (const auto& [name, bytes] : parts) {
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (s == nullptr) std::abort();
    const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
    if (i < 0) std::abort();
    if (stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  if (zip_close(z) != 0) std::abort();
}

}  // namespace gs_fuzz

#endif
