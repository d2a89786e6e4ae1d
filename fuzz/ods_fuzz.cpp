// The ods loader on any content.
// Input: one byte of flags (see LoadAndRead; bit 6 the part stored, not deflated; bit 7 the
// bytes after the flags are the whole file, unpacked), then content.xml.
#include <string>

#include "wkgrid/spreadsheet/chunked_part.h"
#include "workbook_fuzz.h"
#include "zip_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  // Chunks of a few bytes, so that the parse in chunks meets every row end as a cut.
  wk::TheChunkTuning().chunkBytes = 1 + size % 61;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string& path = gs_fuzz::WorkbookPath(".ods");
  if ((flags & 0x80) != 0) {
    gs_fuzz::WriteFile(path, bytes);
  } else {
    gs_fuzz::WriteZip(path,
                      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                       {"content.xml", std::string(bytes)}},
                      (flags & 0x40) != 0);
  }
  gs_fuzz::LoadAndRead(path, flags);
  return 0;
}
