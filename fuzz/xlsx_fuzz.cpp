// The xlsx loader on any workbook parts.
// Input: one byte of flags (see LoadAndRead; bit 6 the parts stored, not deflated; bit 7 the
// bytes after the flags are the whole file, unpacked), then the parts separated by NUL bytes:
// the first sheet's XML, the shared strings, the styles, the workbook, the second sheet's XML.
// A part left out has a plain one of its own (no shared strings, no styles).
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
  const std::string& path = gs_fuzz::WorkbookPath(".xlsx");
  if ((flags & 0x80) != 0) {
    gs_fuzz::WriteFile(path, bytes);
  } else {
    const auto parts = gs_fuzz::Split(bytes);
    auto part = [&](std::size_t i) { return i < parts.size() ? std::string(parts[i]) : std::string(); };
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string workbook = part(3);
    if (workbook.empty())
      workbook = "<workbook xmlns:r=\"" + rel.substr(0, rel.size() - 1) +
                 "\"><sheets><sheet name=\"Sheet1\" r:id=\"rId1\"/>"
                 "<sheet name=\"Sheet2\" r:id=\"rId2\"/></sheets></workbook>";
    std::vector<std::pair<std::string, std::string>> files = {
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml", workbook},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
             "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             rel + "worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/><Relationship Id=\"rS\" "
             "Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship "
             "Id=\"rT\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", part(0)},
        {"xl/worksheets/sheet2.xml", part(4)}};
    if (parts.size() > 1) files.emplace_back("xl/sharedStrings.xml", part(1));
    if (parts.size() > 2) files.emplace_back("xl/styles.xml", part(2));
    gs_fuzz::WriteZip(path, files, (flags & 0x40) != 0);
  }
  gs_fuzz::LoadAndRead(path, flags);
  return 0;
}
