// The worksheet loader on any bytes, then every cell and title of a loaded worksheet is read
// back through the six functions.
// Input: one byte of options, one byte of the error buffer's size, then the file's bytes.
//   options bit 7 clear: WkLoadBuffer; bit 0 header, bits 1-2 ',' '\t' ';' or 0 (= ',').
//   options bit 7 set: WkLoadFileWith on a file of the bytes, with one more byte of settings
//   before them; bit 0 header, bits 1-2 the delimiter (0: sniffed, ',', '\t', ';').
//   settings bits 0-2 the encoding (none, cp1252, latin1, utf-16, UTF-16BE, cp850, utf-8 or
//   one that does not exist), bits 3-4 the decimal mark (point, comma, auto, auto), bit 5 the
//   file named .dat and read as TSV by the settings' word, bit 6 a spool that moves into its
//   temporary file past 64 bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "format_checks.h"
#include "sheet_walk.h"
#include "wkgrid/input_spool.h"
#include "wkgrid/wkgrid.h"

namespace {

// The file the bytes go into, one per process, removed at exit.
std::string FilePath(bool csv) {
  static const std::string base = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/gridsend-fuzz-loader-" +
           std::to_string(::getpid());
  }();
  static const bool removed = [] {
    std::atexit([] {
      std::remove((base + ".csv").c_str());
      std::remove((base + ".dat").c_str());
    });
    return true;
  }();
  (void)removed;
  return base + (csv ? ".csv" : ".dat");
}

int32_t LoadWith(uint8_t options, uint8_t flags, const uint8_t* data, size_t size,
                 char* error, int32_t errorSize, GsSheet* sheet) {
  static const char* const encodings[] = {nullptr,    "cp1252", "latin1", "utf-16",
                                          "UTF-16BE", "cp850",  "utf-8",  "no-such-encoding"};
  static const int32_t delimiters[] = {0, ',', '\t', ';'};
  const bool csv = (flags & 0x20) == 0;
  const std::string path = FilePath(csv);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  WkLoadSettings s{};
  s.size = sizeof s;
  s.noHeader = (options & 1) == 0;
  s.delimiter = delimiters[(options >> 1) & 3];
  s.encoding = encodings[flags & 7];
  s.decimalMark = (flags >> 3) & 3;
  if (s.decimalMark == 3) s.decimalMark = WK_DECIMAL_AUTO;
  s.inputType = csv ? WK_INPUT_BY_NAME : WK_INPUT_TSV;
  wk::TheSpoolTuning().memoryBytes = (flags & 0x40) != 0 ? 64 : wk::SpoolTuning{}.memoryBytes;
  WkLoadReport report;
  std::memset(&report, 0x5A, sizeof report);
  report.size = sizeof report;
  const int32_t ok = WkLoadFileWith(path.c_str(), &s, sheet, error, errorSize, &report);
  if (ok != 1) return ok;
  if (strnlen(report.encoding, sizeof report.encoding) == sizeof report.encoding) std::abort();
  if (report.delimiterSniffed != 0 && std::strchr(",;\t|", report.delimiter) == nullptr)
    std::abort();
  if (report.decimalCommaSniffed != 0 && (report.delimiter != ';' || report.decimalComma == 0))
    std::abort();
  // Read as UTF-8, only well-formed UTF-8 loads.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (s.encoding == nullptr && std::strcmp(report.encoding, "UTF-8") == 0 &&
      !gs_checks::IsUtf8(bytes))
    std::abort();
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool with = (data[0] & 0x80) != 0;
  if (with && size < 3) return 0;
  static const int32_t delimiters[] = {',', '\t', ';', 0};
  WkLoadOptions options{data[0] & 1, delimiters[(data[0] >> 1) & 3]};
  const int32_t errorSize = data[1] % 80;  // 0 included: nothing may be written then
  std::unique_ptr<char[]> error(new char[errorSize + 1]);
  error[errorSize] = 'Z';  // the byte past the size the loader was given
  GsSheet sheet = 12345;
  const int32_t ok =
      with ? LoadWith(data[0], data[2], data + 3, size - 3, error.get(), errorSize, &sheet)
           : WkLoadBuffer(reinterpret_cast<const char*>(data + 2), size - 2, &options, &sheet,
                          error.get(), errorSize);
  if (error[errorSize] != 'Z') std::abort();
  if (ok != 1) {
    if (ok != 0 || sheet != 0) std::abort();
    if (errorSize > 0) CheckText(error.get(), static_cast<size_t>(errorSize));
    return 0;
  }
  if (sheet == 0) std::abort();
  const int32_t columns = WkSheetColumns(sheet), rows = WkSheetRows(sheet);
  if (columns < 0 || rows < 0) std::abort();
  ReadEveryCell(sheet, columns, rows);
  CellRecord outside;
  if (ReadCell(sheet, &outside, columns + 1, 1, 1, 0) == 0) std::abort();
  if (ReadCell(sheet, &outside, 1, rows + 1, 1, 0) == 0) std::abort();
  WkDestroySheet(sheet);
  return 0;
}
