// The xls loader (compound file, records, shared strings and cells; or a single-stream early
// worksheet) on any bytes.
// Input: one byte of flags (see LoadAndRead), then the file.
#include <string>

#include "workbook_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& path = gs_fuzz::WorkbookPath(".xls");
  gs_fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  gs_fuzz::LoadAndRead(path, data[0]);
  return 0;
}
