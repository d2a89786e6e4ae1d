// Workbooks parsed in chunks on several threads against the same workbooks parsed on one: the
// chunks are made a few bytes long, so that every row end is a cut, and the results (cells,
// types, dates, texts cut, every refusal and its message) must be the serial ones. Where a cut
// falls inside a comment, CDATA or processing instruction, or a chunk meets what only the
// serial read can place, the load must go back to one thread rather than differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wkgrid/load_with.h"
#include "tests/wkgrid/workbook_package.h"
#include "wkgrid/spreadsheet/chunked_part.h"

namespace {

// Everything a load gives: its message, or the sheet's size, titles and every cell.
std::string Dump(const std::string& path, const char* sheetName = nullptr) {
  WkLoadSettings s = Settings();
  s.sheetName = sheetName;
  Loaded l;
  LoadPath(l, path, s);
  // A refusal is returned as text as well, so two loads that both fail are still compared, message
  // against message.
  if (l.sheet == 0) return "refused: " + l.error;
  const int32_t columns = WkSheetColumns(l.sheet), rows = WkSheetRows(l.sheet);
  // The size and the count of cut texts lead the dump, so a chunked load that cuts a text without
  // counting it differs even when every cell matches.
  std::string out = std::to_string(columns) + "x" + std::to_string(rows) + ", " +
                    std::to_string(l.report.textsCut) + " cut\n";
  // Columns and rows are numbered from 1 here, while the load notes further down are numbered from
  // 0.
  for (int32_t c = 1; c <= columns; ++c) out += Title(l.sheet, c) + "|";
  out += "\n";
  for (int32_t r = 1; r <= rows; ++r) {
    for (int32_t c = 1; c <= columns; ++c) {
      CellRecord record;
      if (!Read(l.sheet, c, r, record)) return out + "unreadable cell";
      // A cell is written as kind/date kind:text, so a number 1 and a text "1" give different
      // dumps although they may look the same when shown.
      out += std::to_string(record.bytes[CELL_KIND_BYTE]) + "/" +
             std::to_string(record.bytes[CELL_DATE_KIND_BYTE]) + ":" + Shown(l.sheet, c, r) +
             "|";
    }
    out += "\n";
  }
  // With no buffers given, the call's result serves as the number of notes; the loop then fetches
  // them one at a time. Notes are part of the dump because they too must not depend on the number
  // of threads.
  const int32_t notes = WkGetLoadNote(l.sheet, 0, nullptr, nullptr, nullptr, 0);
  for (int32_t i = 0; i < notes; ++i) {
    char text[256];
    int32_t column = 0;
    WkGetLoadNote(l.sheet, i, &column, nullptr, text, sizeof text);
    out += "note " + std::to_string(column) + ": " + text + "\n";
  }
  return out;
}

// One workbook to load both ways. The parts are written to a file with the given extension, and
// the serial dump of that file is the expected result, so a case carries no expected cells of its
// own.
struct Case {
  const char* what;
  Parts parts;
  const char* extension;
  bool inChunks;  // parsed in chunks to the end, rather than read again on one thread
  // Last and defaulted, so that only a case that asks for a sheet by name has to give it.
  const char* sheetName = nullptr;
};

// Cells pick a style by position: s="1" takes format 14, a date, and s="2" takes format 22, a date
// with a time. Changing the order would change what the dated cells in the rows mean.
const std::string XlsxStyles =
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/></cellXfs>";
// Five entries, which cells name by position from 0: entry 2 is split into two runs, entry 3 is
// empty and entry 4 is "last". A text appended by a case therefore becomes entry 5, and the case
// that names entry 99 finds nothing there.
const std::string XlsxShared =
    "<si><t>id</t></si><si><t>name</t></si><si><r><t>Ri</t></r><r><t>ch</t></r>"
    "<rPh><t>PH</t></rPh></si><si><t></t></si><si><t>last</t></si>";

// Rows with and without numbers, cells with and without references, every kind of cell.
const std::string XlsxRows =
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v>"
    "</c></row>"
    "<row><c><v>1.5</v></c><c t=\"inlineStr\"><is><t>in</t><rPh><t>x</t></rPh><t>line</t>"
    "</is></c><c s=\"1\"><v>45351</v></c></row>"
    "<row><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c><c s=\"2\"><v>45351.25</v></c></row>"
    "<row r=\"7\"><c t=\"s\"><v>3</v></c><c t=\"str\"><v>formula</v></c><c/></row>"
    "<row><c r=\"C9\" t=\"d\"><v>2024-02-29T10:00:00</v></c></row>"
    "<row><c t=\"s\"><v>4</v></c></row><row></row><row><c><v>-2</v></c></row>"
    "<row><c><f>1+1</f></c><c t=\"e\"><v>#DIV/0!</v></c><c><f>2+2</f><v></v></c></row>"
    "<row><c t=\"inlineStr\"><is><t>_x0041__x005F_x0042_</t></is></c></row>";

// Builds a package with one sheet from row markup alone. Unless a case passes its own, the shared
// strings are present even when no cell names them, which matters wherever parsed parts are
// counted.
Parts Xlsx(const std::string& rows, const std::string& shared = XlsxShared) {
  return XlsxParts({rows}, shared, XlsxStyles);
}

// The xlsx parts with the sheet's XML replaced whole.
Parts XlsxSheet(const std::string& sheetXml) {
  // Starting from an empty sheet keeps the usual styles and shared strings, so the replaced markup
  // can use the same positions as the other cases. The name compared below has to be the one the
  // package builder gives the first sheet.
  Parts parts = Xlsx("");
  for (auto& [name, bytes] : parts)
    if (name == "xl/worksheets/sheet1.xml") bytes = sheetXml;
  return parts;
}

// The first table has five row elements that stand for 1 + 3 + 5 + 1 + 2 = 12 rows, so the number
// of a row after a cut depends on the repeats before it, not on the row ends counted. The five
// blank rows lie between filled ones, and the second table must stay out of the first one's
// result.
const std::string OdsRows =
    "<table:table table:name=\"First\"><table:table-column table:number-columns-repeated=\"3\"/>"
    "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a</text:p>"
    "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>b</text:p>"
    "</table:table-cell></table:table-row>"
    "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/>"
    "<table:table-cell office:value-type=\"float\" office:value=\"2\"/></table:table-row>"
    "<table:table-row table:number-rows-repeated=\"5\"><table:table-cell "
    "table:number-columns-repeated=\"3\"/></table:table-row>"
    "<table:table-row><table:table-cell office:value-type=\"string\"><office:annotation>"
    "<text:p>note</text:p></office:annotation><text:p>x<text:s text:c=\"2\"/>y</text:p>"
    "</table:table-cell><table:table-cell office:value-type=\"date\" "
    "office:date-value=\"2024-02-29T10:20:30\" table:number-columns-repeated=\"2\"/>"
    "</table:table-row>"
    "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
    "office:value-type=\"boolean\" office:boolean-value=\"true\"/></table:table-row>"
    "</table:table>"
    "<table:table table:name=\"Second\"><table:table-row><table:table-cell "
    "office:value-type=\"string\"><text:p>other</text:p></table:table-cell></table:table-row>"
    "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"9\"/>"
    "</table:table-row></table:table>";

// Cases marked false include the refused ones, since an error met in a chunk has to end in the
// serial read's message. The shared string comment that holds an end tag is marked true because
// the sheet is a separate part and can still be parsed in chunks.
std::vector<Case> Cases() {
  // Used twice in one workbook, inline and as shared entry 5, so both ways of reaching a long text
  // are compared.
  const std::string longText(40000, 'w');
  return {
      {"xlsx: every kind of cell, rows counted and numbered", Xlsx(XlsxRows), "xlsx", true},
      {"xlsx: a long inline text and a long shared one, cut and counted",
       Xlsx(XlsxRows + "<row><c t=\"inlineStr\"><is><t>" + longText + "</t></is></c>"
            "<c t=\"s\"><v>5</v></c></row>", XlsxShared + "<si><t>" + longText + "</t></si>"),
       "xlsx", true},
      {"xlsx: a comment holding a row end", Xlsx(XlsxRows + "<!-- </row> --><row><c><v>3</v>"
                                                 "</c></row>"), "xlsx", false},
      {"xlsx: CDATA holding a row end", Xlsx(XlsxRows + "<row><c t=\"inlineStr\"><is><t>"
                                             "<![CDATA[a</row>b]]></t></is></c></row>"),
       "xlsx", false},
      {"xlsx: a processing instruction holding a row end",
       Xlsx("<row><c><v>1</v></c></row><?keep </row> ?>" + XlsxRows), "xlsx", false},
      {"xlsx: a shared string's comment holding its end",
       Xlsx(XlsxRows, XlsxShared + "<!-- </si> --><si><t>more</t></si>"), "xlsx", true},
      {"xlsx: a cell without a reference before a chunk's first row",
       Xlsx(XlsxRows + "<c><v>4</v></c><row><c><v>5</v></c></row>"), "xlsx", false},
      {"xlsx: damaged XML in a late row", Xlsx(XlsxRows + "<row><c><v>1</c></row>"), "xlsx",
       false},
      {"xlsx: a late cell names a shared string there is not",
       Xlsx(XlsxRows + "<row><c t=\"s\"><v>99</v></c></row>"), "xlsx", false},
      {"xlsx: a late number cell holds no number",
       Xlsx(XlsxRows + "<row><c><v>1x</v></c></row>"), "xlsx", false},
      {"xlsx: a late cell past the worksheet's limits",
       Xlsx(XlsxRows + "<row r=\"2000000\"><c><v>1</v></c></row>"), "xlsx", false},
      {"xlsx: a number beyond the largest double in a late row",
       Xlsx(XlsxRows + "<row><c><v>2e308</v></c></row>"), "xlsx", false},
      {"xlsx: a document type whose defaults give rows their numbers",
       XlsxSheet("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ATTLIST row r CDATA \"4\">]>"
                 "<worksheet><sheetData>" + XlsxRows + "</sheetData></worksheet>"),
       "xlsx", false},
      {"xlsx: rows in an element of their own after the first",
       XlsxSheet("<?xml version=\"1.0\"?><worksheet xmlns=\"urn:x\"><sheetData>" + XlsxRows +
                 "</sheetData><extra><row><c><v>8</v></c></row></extra></worksheet>"),
       "xlsx", false},
      {"ods: repeated rows and cells across cuts, the first table", OdsParts(OdsRows), "ods",
       true},
      {"ods: the second table by name", OdsParts(OdsRows), "ods", true, "Second"},
      {"ods: a column's style after the first rows",
       OdsParts("<table:table><table:table-row><table:table-cell office:value-type=\"float\" "
                "office:value=\"1\"/></table:table-row><table:table-column/><table:table-row>"
                "<table:table-cell office:value-type=\"float\" office:value=\"2\"/>"
                "</table:table-row></table:table>"), "ods", false},
      {"ods: header rows in an element of their own",
       OdsParts("<table:table><table:table-header-rows><table:table-row><table:table-cell "
                "office:value-type=\"string\"><text:p>h</text:p></table:table-cell>"
                "</table:table-row></table:table-header-rows>" + OdsRows.substr(
                    OdsRows.find("<table:table-row>"))), "ods", false},
      {"ods: a comment holding a row end",
       OdsParts("<table:table><table:table-row><table:table-cell office:value-type=\"float\" "
                "office:value=\"1\"/></table:table-row><!-- </table:table-row> -->"
                "<table:table-row><table:table-cell office:value-type=\"float\" "
                "office:value=\"2\"/></table:table-row></table:table>"), "ods", false},
      {"ods: rows past the worksheet's limits late in the table",
       OdsParts("<table:table><table:table-row><table:table-cell office:value-type=\"float\" "
                "office:value=\"1\"/></table:table-row><table:table-row "
                "table:number-rows-repeated=\"3000000\"><table:table-cell "
                "office:value-type=\"float\" office:value=\"2\"/></table:table-row>"
                "</table:table>"), "ods", false},
      {"ods: damaged XML after the table",
       OdsParts(OdsRows + "<table:table><table:table-row></table:table>"), "ods", false},
  };
}

class WorkbookChunks : public InputFiles {
 protected:
  void TearDown() override {
    // The tuning is shared by all tests in the process, so a chunk size of a few bytes would carry
    // over to the next one. The count of parts goes back to its initial value too, so it means
    // something only as a difference within one test.
    wk::TheChunkTuning() = wk::ChunkTuning{};
    InputFiles::TearDown();
  }
};

TEST_F(WorkbookChunks, GiveWhatOneThreadGives) {
  // Numbers the files from 1, so each case has its own: book1.xlsx, book2.xlsx and so on.
  int n = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::string path =
        (dir / ("book" + std::to_string(++n) + "." + c.extension)).string();
    ASSERT_TRUE(WritePackage(path, c.parts));
    // Set again for every case, because the loop below leaves four threads behind.
    wk::TheLoadTuning().threads = 1;
    const uint64_t before = wk::TheChunkTuning().partsInChunks;
    const std::string serial = Dump(path, c.sheetName);
    EXPECT_EQ(wk::TheChunkTuning().partsInChunks, before) << "one thread parses in no chunks";
    // With 1 byte every row end is a cut, and with 37 a chunk's nominal end mostly falls inside a
    // row. 1 << 20 is 1,048,576 bytes, more than any sheet built here, so a part that fits in a
    // single chunk has to count as parsed in chunks too.
    for (const std::size_t chunkBytes : {std::size_t{1}, std::size_t{37}, std::size_t{1} << 20}) {
      SCOPED_TRACE("chunks of " + std::to_string(chunkBytes) + " bytes");
      wk::TheLoadTuning().threads = 4;
      wk::TheChunkTuning().chunkBytes = chunkBytes;
      // Read afresh in each round, since the count keeps growing across sizes and cases.
      const uint64_t start = wk::TheChunkTuning().partsInChunks;
      EXPECT_EQ(Dump(path, c.sheetName), serial);
      // Each part parsed in chunks to its end counts once: the sheet, and the shared strings
      // where there are some.
      if (c.inChunks) {
        // Asks for more, not for an exact number: an ods case has no shared strings part to count,
        // and an xlsx case may have one that is not parsed in chunks to its end.
        EXPECT_GT(wk::TheChunkTuning().partsInChunks, start);
      }
    }
  }
}

// A row end tag in every chunk but one whose rows run longer than the chunk: the cut waits for
// the next row end, and the large worksheet comes out whole.
TEST_F(WorkbookChunks, ManyChunksOfManyRows) {
  std::string rows;
  for (int r = 1; r <= 3000; ++r) {
    rows += "<row>";
    // Each number tells its row and column: row 3 holds 30, t3, 32 and 33. A chunk placed at the
    // wrong row, or dropped, therefore cannot give the same dump.
    for (int c = 0; c < 4; ++c)
      rows += c == 1 ? "<c t=\"inlineStr\"><is><t>t" + std::to_string(r) + "</t></is></c>"
                     : "<c><v>" + std::to_string(r * 10 + c) + "</v></c>";
    rows += "</row>";
  }
  const std::string path = (dir / "many.xlsx").string();
  ASSERT_TRUE(WritePackage(path, Xlsx(rows)));
  wk::TheLoadTuning().threads = 1;
  const std::string serial = Dump(path);
  for (const unsigned threads : {2u, 3u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    wk::TheLoadTuning().threads = threads;
    // A row near the end takes 110 bytes, so a chunk holds about six rows and the sheet gives
    // several hundred chunks, far more than there are threads. Each thread has to take many, and
    // their results must still join in row order.
    wk::TheChunkTuning().chunkBytes = 700;
    const uint64_t start = wk::TheChunkTuning().partsInChunks;
    EXPECT_EQ(Dump(path), serial);
    // Exactly two: the sheet, and the default shared strings, which are in the package although
    // these rows name none. If either were read again on one thread, the count would fall short
    // even with equal dumps.
    EXPECT_EQ(wk::TheChunkTuning().partsInChunks, start + 2);
  }
}

}  // namespace
