// Small workbooks made by hand for the suites: zip packages of the parts a test names, written
// with libzip, for what the programs that make workbooks never write.
#ifndef GRIDSEND_TESTS_WKGRID_WORKBOOK_PACKAGE_H
#define GRIDSEND_TESTS_WKGRID_WORKBOOK_PACKAGE_H

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

using Parts = std::vector<std::pair<std::string, std::string>>;

// Writes the parts (name, bytes) as a zip package at path; false when libzip fails.
inline bool WritePackage(const std::string& path, const Parts& parts) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (z == nullptr) return false;
  for (const auto& [name, bytes] : parts) {
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (s == nullptr || zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(s);
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

// An xlsx workbook of one sheet per sheetXml (named Sheet1, Sheet2 ...), with the shared
// strings and styles given ("" leaves the part out) and workbookPr's attributes.
inline Parts XlsxParts(const std::vector<std::string>& sheetXml, const std::string& shared,
                       const std::string& styles, const std::string& workbookPr = "") {
  std::string sheets, rels;
  Parts parts;
  for (std::size_t i = 0; i < sheetXml.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    parts.emplace_back("xl/worksheets/sheet" + n + ".xml",
                       "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats"
                       ".org/spreadsheetml/2006/main\"><sheetData>" + sheetXml[i] +
                       "</sheetData></worksheet>");
  }
  const std::string typeBase =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  if (!shared.empty()) {
    rels += "<Relationship Id=\"rS\" Type=\"" + typeBase + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    parts.emplace_back("xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst>" + shared + "</sst>");
  }
  if (!styles.empty()) {
    rels += "<Relationship Id=\"rT\" Type=\"" + typeBase + "styles\" Target=\"styles.xml\"/>";
    parts.emplace_back("xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet>" + styles +
                                            "</styleSheet>");
  }
  parts.emplace_back("[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>");
  parts.emplace_back(
      "xl/workbook.xml",
      "<?xml version=\"1.0\"?><workbook xmlns:r=\"http://schemas.openxmlformats.org/"
      "officeDocument/2006/relationships\"><workbookPr " + workbookPr + "/><sheets>" + sheets +
          "</sheets></workbook>");
  parts.emplace_back("xl/_rels/workbook.xml.rels",
                     "<?xml version=\"1.0\"?><Relationships>" + rels + "</Relationships>");
  return parts;
}

// An ods workbook whose body holds the tables given.
inline Parts OdsParts(const std::string& tables) {
  return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
          {"content.xml",
           "<?xml version=\"1.0\"?><office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
           "<office:spreadsheet>" + tables +
               "</office:spreadsheet></office:body></office:document-content>"}};
}

#endif
