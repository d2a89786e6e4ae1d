// Workbooks (xlsx, ods) through WkLoadFileWith, from small packages made by hand for what the
// programs that make workbooks never write: every kind of cell, dates by format and by system,
// cells out of order and far apart, the reading rules that still apply, and the bad input a
// loader must refuse with one line and bounded memory.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "tests/wkgrid/expected_cells.h"
#include "tests/wkgrid/load_with.h"
#include "tests/wkgrid/workbook_package.h"

namespace {

// Cell formats 0..8: general, built-ins 14 (date), 22 (date and time), 20 (time), custom
// codes of a date with escapes, elapsed hours, a quoted word full of date letters, a
// 12-hour clock and a colour.
const std::string Styles =
    "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"0.0&quot; days&quot;\"/>"
    "<numFmt numFmtId=\"167\" formatCode=\"hh:mm AM/PM\"/>"
    "<numFmt numFmtId=\"168\" formatCode=\"[Red]#,##0\"/></numFmts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/><xf numFmtId=\"20\"/>"
    "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/>"
    "<xf numFmtId=\"168\"/></cellXfs>";

// Cells of type s point into this table by position from zero: 0 is "Name", 1 the rich text, 2
// "When". So A1 with value 0 and B1 with value 2 give the two titles. Entry 1 splits "Rich text"
// over two runs and adds a phonetic run that must not reach the cell. A new entry belongs at the
// end, or the indexes in the sheet shift.
const std::string Shared =
    "<si><t>Name</t></si>"
    "<si><r><t>Ri</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">ch text</t></r>"
    "<rPh><t>PHONETIC</t></rPh></si>"
    "<si><t>When</t></si>";

const std::string StyleSpaces =
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"";

// An ods of the tables with content.xml's automatic styles.
Parts StyledOds(const std::string& tables, const std::string& automaticStyles) {
  Parts p = OdsParts(tables);
  // The second part is taken to be content.xml, so this depends on the order in which OdsParts
  // lists its parts. The reference edits the part in place inside p.
  std::string& content = p[1].second;
  // The styles go just before the body, as a child of the document's root. If the marker were not
  // found, find would give npos and insert would throw, so a change of the template shows at once
  // rather than yielding a package without styles.
  content.insert(content.find("<office:body>"), automaticStyles);
  // The namespaces go in front of the root's own table binding. The search looks for the leading
  // space too, so the inserted text, which starts with a space, stays apart from the attribute
  // before it and from the one after it.
  content.insert(content.find(" xmlns:table"), StyleSpaces);
  return p;
}

// Adds to the input file fixture the one step workbook tests share: turning a list of parts into a
// zip on disk. A test builds parts, calls Package for the path, hands that to LoadPath and then
// looks at the Loaded it filled, either its sheet or its error text.
class Workbooks : public InputFiles {
 protected:
  std::string Package(const std::string& name, const Parts& parts) {
    const std::string path = (dir / name).string();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so works
    // only in a void function. If the write fails, the test is marked as failed but still goes on
    // to load the path.
    EXPECT_TRUE(WritePackage(path, parts));
    return path;
  }
};

// Positions come from the references where there are any and from counting where there are none.
// The row without a number follows row 4 and so is row 5, and its six cells take columns A to F in
// turn. Row 3 is absent from the XML yet still has to appear as an empty data row.
TEST_F(Workbooks, XlsxCellsKeepTheirOwnTypes) {
  // Row 2's cells come out of order, row 3 is missing, row 5 has cells without references.
  const std::string sheet =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>2</v></c></row>"
      "<row r=\"2\"><c r=\"D2\" t=\"b\"><v>1</v></c><c r=\"A2\" t=\"s\"><v>1</v></c>"
      "<c r=\"B2\" s=\"1\"><v>45322</v></c><c r=\"C2\"><v>-2.5</v></c>"
      "<c r=\"E2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"F2\" t=\"inlineStr\"><is><r><t>in</t></r>"
      "<r><t>line</t></r></is></c></row>"
      "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>A1&amp;\"!\"</f><v>Name!</v></c>"
      "<c r=\"B4\" s=\"2\"><f>NOW()</f><v>45322.5</v></c><c r=\"C4\" s=\"3\"><v>0.75</v></c>"
      "<c r=\"D4\" t=\"b\"><v>0</v></c><c r=\"H4\" s=\"8\"><v>1234</v></c></row>"
      "<row><c s=\"4\"><v>60</v></c><c s=\"5\"><v>1.5</v></c><c s=\"6\"><v>2.5</v></c>"
      "<c s=\"7\"><v>0.5</v></c><c s=\"1\"><v>59</v></c><c s=\"1\"><v>1</v></c></row>";
  Loaded l;
  LoadPath(l, Package("cells.xlsx", XlsxParts({sheet}, Shared, Styles)), Settings());
  // Fatal, since everything below reads from the sheet; the loader's own message is printed with
  // the failure.
  ASSERT_NE(l.sheet, 0) << l.error;
  // The titles name two columns, but H4 is the cell furthest to the right and H is the eighth
  // letter. The width therefore comes from the data as well, and column 3 below has an empty
  // title.
  EXPECT_EQ(WkSheetColumns(l.sheet), 8);
  EXPECT_EQ(WkSheetRows(l.sheet), 4);  // rows 2 to 5 of the sheet
  EXPECT_EQ(Title(l.sheet, 1), "Name");
  EXPECT_EQ(Title(l.sheet, 2), "When");
  EXPECT_EQ(Title(l.sheet, 3), "");
  // Each entry gives a label, the column, the data row, the kind of value, the date kind and the
  // text shown. Columns and rows count from 1, and the title row is not counted, so B2 of the
  // sheet is column 2, row 1. Serial 60 becomes a text because 29 February 1900 is no real day,
  // while 1.5 days under [h]:mm show as 36:00 with no date kind.
  Check(l.sheet, {
      {"rich text runs joined, phonetic left out", 1, 1, Txt, 0, "Rich text"},
      {"built-in date 14", 2, 1, Num, DATE_KIND_DATE, "2024-01-31"},
      {"plain number", 3, 1, Num, 0, "-2.5"},
      {"boolean true", 4, 1, Num, 0, "TRUE"},
      {"error cell", 5, 1, Error, 0, "#DIV/0!"},
      {"inline string runs", 6, 1, Txt, 0, "inline"},
      {"the missing row is empty", 1, 2, Empty, 0, ""},
      {"formula's cached text", 1, 3, Txt, 0, "Name!"},
      {"built-in date and time 22", 2, 3, Num, DATE_KIND_DATE_TIME, "2024-01-31 12:00:00"},
      {"built-in time 20", 3, 3, Num, DATE_KIND_TIME, "18:00:00"},
      {"boolean false", 4, 3, Num, 0, "FALSE"},
      {"a gap of columns", 7, 3, Empty, 0, ""},
      {"a colour is no date", 8, 3, Num, 0, "1234"},
      {"serial 60 of the 1900 system", 1, 4, Txt, 0, "1900-02-29"},
      {"elapsed hours keep their days", 2, 4, Num, 0, "36:00"},
      {"a quoted word is no date", 3, 4, Num, 0, "2.5"},
      {"a 12-hour clock is a time", 4, 4, Num, DATE_KIND_TIME, "12:00:00"},
      {"serial 59 is 28 February 1900", 5, 4, Num, DATE_KIND_DATE, "1900-02-28"},
      {"serial 1 is 1 January 1900", 6, 4, Num, DATE_KIND_DATE, "1900-01-01"},
  });
  // A boolean shows as TRUE or FALSE but is stored as a number, 1 or 0, so both sides are checked:
  // the text in the table above and the value here.
  EXPECT_EQ(Number(l.sheet, 4, 1), 1.0);
  EXPECT_EQ(Number(l.sheet, 4, 3), 0.0);
  EXPECT_EQ(l.report.textsCut, 0);
}

// Every note of a loaded worksheet as "column: text", changes marked "!".
std::vector<std::string> Notes(GsSheet sheet) {
  std::vector<std::string> notes;
  // With no buffers the call serves only to learn how many notes there are. The same function then
  // fetches each note by its index from 0.
  const int32_t count = WkGetLoadNote(sheet, 0, nullptr, nullptr, nullptr, 0);
  for (int32_t i = 0; i < count; ++i) {
    int32_t column = 0, changes = 0;
    char text[512];
    WkGetLoadNote(sheet, i, &column, &changes, text, sizeof text);
    // The "!" marks a note whose changes flag is not zero. The expected strings in the tests below
    // carry none, so they also state that error cells and formulas without values are not reported
    // as changes.
    notes.push_back(std::to_string(column) + (changes != 0 ? "!" : "") + ": " + text);
  }
  return notes;
}

// The error text WkGetCellError gives a cell, or "-" when it is no error cell.
std::string ErrorOf(GsSheet sheet, int32_t column, int32_t row) {
  CellRecord r;
  // The "?" differs from every other result, so a cell that cannot be read is not mistaken for one
  // without an error.
  if (!Read(sheet, column, row, r)) return "?";
  // The buffer starts with a letter on purpose. For a cell that is no error the function must
  // empty it; a buffer left alone still holds "x" and gives "not cleared" below, which matches no
  // expected value.
  char text[256] = "x";
  const int32_t is = WkGetCellError(&r, text, sizeof text);
  return is == 1 ? std::string(text) : text[0] == '\0' ? "-" : "not cleared";
}

// Escapes of the form _xHHHH_ have to be decoded in shared strings, inline strings, formula texts
// and sheet names alike. The same sheet counts error cells and formulas that have no stored
// result, because both end up in the notes of their columns.
TEST_F(Workbooks, XlsxEscapesErrorCellsAndFormulasWithoutValues) {
  const std::string shared =
      "<si><t>T</t></si><si><t>E</t></si><si><t>F</t></si>"
      "<si><t>a_x000D_\nb</t></si>"       // XlsxWriter's CR LF
      "<si><t>_x005F_x0041_</t></si>"      // an escaped underscore: the rest stays
      "<si><r><t>_xD83D_</t></r><r><t>_xDE00_ and _x00e9_</t></r></si>"  // a pair over runs
      "<si><t>_xD83D_x _x0000_ _x12G4_ _x41_</t></si>";  // none of them escapes
  // Column A walks through the shared strings, B holds the errors in B2, B3 and B5 with a plain
  // number in B4, and C holds the formulas. C2 has no value element and C3 an empty one; both
  // count as missing. C6 is empty too, but its type str says the result is a text, so it is a real
  // value and stays out of the count.
  const std::string sheet =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v>2</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"B2\" t=\"e\"><f>1/0</f>"
      "<v>#DIV/0!</v></c><c r=\"C2\"><f>1+1</f></c></row>"
      "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>4</v></c><c r=\"B3\" t=\"e\"><v>#N/A</v></c>"
      "<c r=\"C3\"><f>1+1</f><v></v></c></row>"
      "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>5</v></c><c r=\"B4\"><v>3</v></c>"
      "<c r=\"C4\" t=\"str\"><f>\"x\"</f><v>_x0009_</v></c></row>"
      "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>6</v></c><c r=\"B5\" t=\"e\"><v>#N/A</v></c>"
      "<c r=\"C5\" t=\"inlineStr\"><is><t>_x0041__x0042_</t></is></c></row>"
      "<row r=\"6\"><c r=\"A6\" t=\"s\"><v>0</v></c><c r=\"C6\" t=\"str\"><f>\"\"</f><v></v>"
      "</c></row>";
  Parts parts = XlsxParts({sheet}, shared, "");
  for (auto& [name, bytes] : parts) {  // a sheet name with an escape
    if (name != "xl/workbook.xml") continue;
    // The quotes belong to the search text, which makes it 13 characters, the length replaced
    // below. The assertion comes first because replace would throw at npos.
    const std::size_t at = bytes.find("name=\"Sheet1\"");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 13, "name=\"Q_x0031_\"");
  }
  WkLoadSettings settings = Settings();
  // The package stores the name as Q_x0031_, and 0031 is the digit 1. The load succeeds only if
  // sheet names are decoded before they are compared with the one asked for.
  settings.sheetName = "Q1";
  Loaded l;
  LoadPath(l, Package("escapes.xlsx", parts), settings);
  ASSERT_NE(l.sheet, 0) << l.error;
  // The surrogate pair has its halves in separate runs, so decoding each run by itself would see
  // two lone surrogates and leave both as written. D83D and DE00 together make U+1F600, the four
  // UTF-8 bytes expected here. For _x005F_x0041_ only the first escape is decoded; the underscore
  // it yields must not start a second one.
  Check(l.sheet, {
      {"CR LF", 1, 1, Txt, 0, "a\r\nb"},
      {"an escaped underscore", 1, 2, Txt, 0, "_x0041_"},
      {"a surrogate pair over two runs, lower-case hex", 1, 3, Txt, 0,
       "\xF0\x9F\x98\x80 and \xC3\xA9"},
      {"a lone surrogate, a NUL, a bad digit, a short escape", 1, 4, Txt, 0,
       "_xD83D_x _x0000_ _x12G4_ _x41_"},
      {"error cell", 2, 1, Error, 0, "#DIV/0!"},
      {"error cell without a formula", 2, 2, Error, 0, "#N/A"},
      {"a formula without its value", 3, 1, Empty, 0, ""},
      {"a formula with an empty value", 3, 2, Empty, 0, ""},
      {"a formula's text", 3, 3, Txt, 0, "\t"},
      {"an inline string", 3, 4, Txt, 0, "AB"},
      {"a formula's empty text is its value", 3, 5, Empty, 0, ""},
  });
  EXPECT_EQ(ErrorOf(l.sheet, 2, 1), "#DIV/0!");
  // Data row 3 is row 4 of the sheet, whose B cell holds the plain number 3 between the error
  // cells.
  EXPECT_EQ(ErrorOf(l.sheet, 2, 3), "-");  // a number
  EXPECT_EQ(ErrorOf(l.sheet, 1, 1), "-");  // a text
  // Each column has one note with a count and the first cell concerned, not one note per cell. The
  // cell is named by its place in the sheet, B2 or C2, and not by its data row.
  EXPECT_EQ(Notes(l.sheet), (std::vector<std::string>{
                                "2: 3 error cells (the first in B2: #DIV/0!)",
                                "3: 2 formulas without a cached value, left empty (the first in C2)"}));
}

// A2 holds the largest double and A3 a number near the smallest, and neither may be refused. Since
// the message names B7, the loader got past both. The value in B7 is the largest double rounded up
// to 16 digits, which lies too far above it to round back down.
TEST_F(Workbooks, XlsxNumberBeyondTheLargestDoubleNamesItsCell) {
  const std::string sheet =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>n</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>1.7976931348623157e308</v></c></row>"  // the largest
      "<row r=\"3\"><c r=\"A3\"><v>4.9e-324</v></c></row>"
      "<row r=\"7\"><c r=\"B7\"><v>1.797693134862316e+308</v></c></row>";
  Loaded l;
  LoadPath(l, Package("largest.xlsx", XlsxParts({sheet}, "", "")), Settings());
  EXPECT_EQ(l.sheet, 0);
  EXPECT_NE(l.error.find("cell B7: 1.797693134862316e+308 is beyond the largest number"),
            std::string::npos) << l.error;
}

// An ods cell has no reference of its own, so B7 must be worked out: the title is row 1, the
// repeated row covers rows 2 to 6, and the empty cell in row 7 takes column A. The message must
// quote office:value as written, not the shorter number in the paragraph.
TEST_F(Workbooks, OdsNumberBeyondTheLargestDoubleNamesItsCell) {
  const std::string table =
      "<table:table table:name=\"S\">"
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>n</text:p>"
      "</table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"5\"><table:table-cell "
      "office:value-type=\"float\" office:value=\"1.7976931348623157e308\"/>"
      "</table:table-row>"
      "<table:table-row><table:table-cell/><table:table-cell office:value-type=\"float\" "
      "office:value=\"1.797693134862316e+308\"><text:p>1.79769313486232E+308</text:p>"
      "</table:table-cell></table:table-row></table:table>";
  Loaded l;
  LoadPath(l, Package("largest.ods", OdsParts(table)), Settings());
  EXPECT_EQ(l.sheet, 0);
  EXPECT_NE(l.error.find("cell B7: 1.797693134862316e+308 is beyond the largest number"),
            std::string::npos) << l.error;
}

TEST_F(Workbooks, OdsErrorCellsAndTheTextOfParagraphsAlone) {
  // As LibreOffice writes error cells, and a comment and indentation as Gnumeric does.
  const std::string table =
      "<table:table table:name=\"S\"><table:table-row>"
      "<table:table-cell office:value-type=\"string\"><text:p>T</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"string\"><text:p>E</text:p></table:table-cell>"
      "</table:table-row><table:table-row>\n  "
      "<table:table-cell office:value-type=\"string\">\n    <office:annotation>\n"
      "<text:p>a remark<text:line-break/>over lines</text:p></office:annotation>\n"
      "<text:p>x<text:span> y</text:span></text:p>\n  </table:table-cell>\n"
      "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" "
      "office:string-value=\"\" calcext:value-type=\"error\"><text:p>#DIV/0!</text:p>"
      "</table:table-cell></table:table-row><table:table-row table:number-rows-repeated=\"2\">"
      "<table:table-cell office:value-type=\"string\"><text:p>z</text:p></table:table-cell>"
      "<table:table-cell table:formula=\"of:=NA()\" office:value-type=\"float\" "
      "office:value=\"0\" calcext:value-type=\"error\"><text:p>#N/A</text:p>"
      "</table:table-cell></table:table-row></table:table>";
  Parts parts = OdsParts(table);
  // LibreOffice's prefix for the error type, bound as it binds it.
  const std::size_t at = parts[1].second.find("xmlns:office=");
  parts[1].second.insert(at, "xmlns:calcext=\"urn:org:documentfoundation:names:"
                             "experimental:calc:xmlns:calcext:1.0\" ");
  Loaded l;
  LoadPath(l, Package("errors.ods", parts), Settings());
  ASSERT_NE(l.sheet, 0) << l.error;
  // The calcext type wins over the office one: the first error cell claims to be an empty string
  // and the second the number 0, yet both load as errors with the text of their paragraph. The
  // line breaks and indentation between the elements add nothing to "x y".
  Check(l.sheet, {
      {"paragraph text alone, no comment, no white space between elements", 1, 1, Txt, 0,
       "x y"},
      {"error cell", 2, 1, Error, 0, "#DIV/0!"},
      {"a repeated error cell over a number value", 2, 2, Error, 0, "#N/A"},
      {"the repeat", 2, 3, Error, 0, "#N/A"},
  });
  EXPECT_EQ(ErrorOf(l.sheet, 2, 2), "#N/A");
  // One error in B2 and one in a row repeated twice make 3, so a repeat counts once for each row
  // it stands for.
  EXPECT_EQ(Notes(l.sheet),
            (std::vector<std::string>{"2: 3 error cells (the first in B2: #DIV/0!)"}));
}

// In the 1904 system day 0 is 1 January 1904. The two systems lie 1462 days apart, so 43860 here
// is the same day as 45322 in the 1900 system, 31 January 2024. The quarter in 43860.25 is six
// hours.
TEST_F(Workbooks, XlsxDatesOfThe1904System) {
  const std::string sheet =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>d</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>0</v></c></row>"
      "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>43860</v></c></row>"
      "<row r=\"4\"><c r=\"A4\" s=\"2\"><v>43860.25</v></c></row>";
  // An XML boolean may be written as 1 or as true, and either form has to switch the date system.
  for (const char* flag : {"date1904=\"1\"", "date1904=\"true\""}) {
    SCOPED_TRACE(flag);
    Loaded l;
    LoadPath(l, Package("d1904.xlsx", XlsxParts({sheet}, "", Styles, flag)), Settings());
    ASSERT_NE(l.sheet, 0) << l.error;
    Check(l.sheet, {{"day 0", 1, 1, Num, DATE_KIND_DATE, "1904-01-01"},
                    {"a date", 1, 2, Num, DATE_KIND_DATE, "2024-01-31"},
                    {"a date and time", 1, 3, Num, DATE_KIND_DATE_TIME,
                     "2024-01-31 06:00:00"}});
  }
  // The same serial without the flag counts from 1900.
  Loaded l;
  LoadPath(l, Package("d1900.xlsx", XlsxParts({sheet}, "", Styles)), Settings());
  ASSERT_NE(l.sheet, 0) << l.error;
  // Read from 1900, the serial falls 1462 days earlier: four years and one day before 31 January
  // 2024.
  EXPECT_EQ(Shown(l.sheet, 1, 2), "2020-01-30");
}

// One package is loaded three times, each time with fresh settings in a scope of its own, so no
// rule leaks into the next load.
TEST_F(Workbooks, TheRulesThatApplyToWorkbookCells) {
  const std::string sheet =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>code</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>day</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>7</v></c><c r=\"B2\" s=\"1\"><v>45322</v></c></row>"
      "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>NA</t></is></c>"
      "<c r=\"B3\" t=\"b\"><v>1</v></c></row>";
  const std::string path = Package("rules.xlsx", XlsxParts({sheet}, "", Styles));
  {
    WkLoadSettings s = Settings();
    s.emptyTexts = "NA";
    // Columns are chosen by their title. Column "code" then holds the text "7" instead of a
    // number, and the empty text rule still applies to it, so NA in the next row becomes an empty
    // cell.
    s.textColumns = "code";
    Loaded l;
    LoadPath(l, path, s);
    ASSERT_NE(l.sheet, 0) << l.error;
    Check(l.sheet, {{"a number kept as text shows its digits", 1, 1, Txt, 0, "7"},
                    {"an empty text", 1, 2, Empty, 0, ""},
                    {"another column keeps its date", 2, 1, Num, DATE_KIND_DATE, "2024-01-31"}});
  }
  {
    WkLoadSettings s = Settings();
    s.noTyping = 1;
    // Without a title row the columns are named by their letters, and row 1 of the sheet becomes
    // data row 1. The date therefore moves to row 2 and the boolean to row 3, one further down
    // than in the load above.
    s.noHeader = 1;
    Loaded l;
    LoadPath(l, path, s);
    ASSERT_NE(l.sheet, 0) << l.error;
    EXPECT_EQ(Title(l.sheet, 2), "B");
    Check(l.sheet, {{"the title row is data", 1, 1, Txt, 0, "code"},
                    {"a date as text", 2, 2, Txt, 0, "2024-01-31"},
                    {"a boolean as text", 2, 3, Txt, 0, "TRUE"}});
  }
  {
    WkLoadSettings s = Settings();
    // No column has this title. The load must fail and name it, rather than pass over a rule that
    // matches nothing.
    s.textColumns = "nothing";
    Loaded l;
    LoadPath(l, path, s);
    EXPECT_EQ(l.sheet, 0);
    EXPECT_NE(l.error.find("nothing"), std::string::npos) << l.error;
  }
}

// The text is 40000 bytes, so the test means something only while WK_MAX_TEXT_BYTES is smaller
// than that. The load still succeeds; the cut shows in the report, which counts texts and not
// bytes.
TEST_F(Workbooks, LongTextsAreCutAndCounted) {
  const std::string sheet = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>t</t></is></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>";
  Loaded l;
  LoadPath(l, Package("long.xlsx",
                      XlsxParts({sheet}, "<si><t>" + std::string(40000, 'x') + "</t></si>", "")),
           Settings());
  ASSERT_NE(l.sheet, 0) << l.error;
  EXPECT_EQ(Text(l.sheet, 1, 1), std::string(WK_MAX_TEXT_BYTES, 'x'));
  EXPECT_EQ(l.report.textsCut, 1);
}

// Repeats must neither lose cells nor blow up the sheet. A repeat of empty cells or rows at the
// end adds nothing, however large its count, while a repeat of cells with values is written out in
// full.
TEST_F(Workbooks, OdsCellsAndRepeats) {
  const std::string table =
      "<table:table table:name=\"First\"><table:table-column table:number-columns-repeated=\"1024\"/>"
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>name</text:p>"
      "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>v</text:p>"
      "</table:table-cell></table:table-row>"
      "<table:table-row>"
      "<table:table-cell office:value-type=\"string\"><office:annotation><text:p>note"
      "</text:p></office:annotation><text:p>a<text:s text:c=\"3\"/>b</text:p><text:p>second"
      "</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"float\" office:value=\"12.5\"><text:p>12.50</text:p>"
      "</table:table-cell>"
      "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"/>"
      "<table:table-cell office:value-type=\"currency\" office:currency=\"EUR\" "
      "office:value=\"-3\"/>"
      "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-29\"/>"
      "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-29T10:20:30\"/>"
      "<table:table-cell office:value-type=\"time\" office:time-value=\"PT10H20M30S\"/>"
      "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"
      "<table:table-cell table:number-columns-repeated=\"1000\"/></table:table-row>"
      // Two rows of three equal cells after an empty one, then every row a sheet can have,
      // empty.
      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/>"
      "<table:table-cell office:value-type=\"float\" office:value=\"1\" "
      "table:number-columns-repeated=\"3\"/><table:table-cell/></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell "
      "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>"
      "<table:table table:name=\"Second\"><table:table-row><table:table-cell "
      "office:value-type=\"string\"><text:p>other</text:p></table:table-cell></table:table-row>"
      "<table:table-row><table:table-cell office:value-type=\"boolean\" "
      "office:boolean-value=\"false\"/></table:table-row></table:table>";
  const std::string path = Package("cells.ods", OdsParts(table));
  Loaded l;
  LoadPath(l, path, Settings());
  ASSERT_NE(l.sheet, 0) << l.error;
  // Only cells with a value count towards the size. The widest row has eight of them, and the 1024
  // declared columns and the 1000 repeated empty cells after them add none. Three data rows
  // remain: the first and the two repeated ones, without the 1048576 empty rows that follow.
  EXPECT_EQ(WkSheetColumns(l.sheet), 8);
  EXPECT_EQ(WkSheetRows(l.sheet), 3);
  EXPECT_EQ(Title(l.sheet, 2), "v");
  // In the repeated rows the empty cell takes column 1 and the value 1 fills columns 2 to 4, so
  // column 5 is empty again. The three spaces of text:s are kept, and the two paragraphs are
  // joined by a line break.
  Check(l.sheet, {
      {"paragraphs and spaces, no comment", 1, 1, Txt, 0, "a   b\nsecond"},
      {"float", 2, 1, Num, 0, "12.5"},
      {"percentage", 3, 1, Num, 0, "0.25"},
      {"currency", 4, 1, Num, 0, "-3"},
      {"date", 5, 1, Num, DATE_KIND_DATE, "2024-02-29"},
      {"date and time", 6, 1, Num, DATE_KIND_DATE_TIME, "2024-02-29 10:20:30"},
      {"time", 7, 1, Num, DATE_KIND_TIME, "10:20:30"},
      {"boolean", 8, 1, Num, 0, "TRUE"},
      {"an empty cell before a repeat", 1, 2, Empty, 0, ""},
      {"repeated columns", 4, 3, Num, 0, "1"},
      {"past the repeat", 5, 3, Empty, 0, ""},
  });
  // The second table by name and by number.
  for (const auto& [name, index] : {std::pair{"Second", 0}, std::pair{"2", 2}}) {
    WkLoadSettings s = Settings();
    s.sheetName = name;
    s.sheetIndex = index;
    Loaded other;
    LoadPath(other, path, s);
    ASSERT_NE(other.sheet, 0) << other.error;
    EXPECT_EQ(Title(other.sheet, 1), "other");
    EXPECT_EQ(Shown(other.sheet, 1, 1), "FALSE");
  }
  WkLoadSettings s = Settings();
  s.sheetName = "Third";
  Loaded none;
  LoadPath(none, path, s);
  EXPECT_EQ(none.sheet, 0);
  // The refusal lists the names there are, so a user who mistyped one can see what to ask for.
  EXPECT_NE(none.error.find("no worksheet 'Third' (it has 2: 'First', 'Second')"),
            std::string::npos) << none.error;
}

// A line break typed straight into an XML attribute would be read as a space, but the reference
// &#10; survives as a real one. The name asked for holds a break as well, so both it and the
// listed names must be written with escapes such as \x0a.
TEST_F(Workbooks, AMissingWorksheetIsNamedOnOneLine) {
  // Names may hold line breaks and tabs; the refusal that lists them stays one line.
  const std::string table =
      "<table:table table:name=\"line&#10;break\"><table:table-row><table:table-cell/>"
      "</table:table-row></table:table><table:table table:name=\"tab&#9;bed\">"
      "<table:table-row><table:table-cell/></table:table-row></table:table>";
  WkLoadSettings s = Settings();
  s.sheetName = "x\ny";
  Loaded none;
  LoadPath(none, Package("names.ods", OdsParts(table)), s);
  EXPECT_EQ(none.sheet, 0);
  EXPECT_EQ(none.error.find('\n'), std::string::npos) << none.error;
  EXPECT_NE(none.error.find("no worksheet 'x\\x0ay' (it has 2: 'line\\x0abreak', 'tab\\x09bed')"),
            std::string::npos) << none.error;
}

// Three sources can decide between a date and a date with time, in this order: the cell's style,
// the column's default style, the form of the value. Style ce2 covers two columns. The first cell
// takes it, the second overrides it with ce1 although its value has a time part, and the third
// lies past it and goes by its value.
TEST_F(Workbooks, OdsDateKindsComeFromTheCellsStyles) {
  // A date and time at midnight is written as a date alone; its style (here its column's)
  // shows hours. A cell's own style wins over its column's.
  const std::string parts =
      "<office:automatic-styles><number:date-style style:name=\"N1\"><number:year/>"
      "<number:month/><number:day/></number:date-style><number:date-style style:name=\"N2\">"
      "<number:year/><number:month/><number:day/><number:hours/><number:minutes/>"
      "</number:date-style><style:style style:name=\"ce1\" style:family=\"table-cell\" "
      "style:data-style-name=\"N1\"/><style:style style:name=\"ce2\" "
      "style:family=\"table-cell\" style:data-style-name=\"N2\"/></office:automatic-styles>";
  const std::string table =
      "<table:table table:name=\"t\"><table:table-column table:default-cell-style-name=\"ce2\" "
      "table:number-columns-repeated=\"2\"/>"
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a</text:p>"
      "</table:table-cell></table:table-row><table:table-row>"
      "<table:table-cell office:value-type=\"date\" office:date-value=\"2002-04-24\"/>"
      "<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" "
      "office:date-value=\"2002-04-24T00:00:00\"/>"
      "<table:table-cell office:value-type=\"date\" office:date-value=\"2002-04-24\"/>"
      "</table:table-row></table:table>";
  Loaded l;
  LoadPath(l, Package("styles.ods", StyledOds(table, parts)), Settings());
  ASSERT_NE(l.sheet, 0) << l.error;
  Check(l.sheet, {{"the column's date and time style", 1, 1, Num, DATE_KIND_DATE_TIME,
                   "2002-04-24 00:00:00"},
                  {"the cell's own date style", 2, 1, Num, DATE_KIND_DATE, "2002-04-24"},
                  {"past the styled columns, by the value", 3, 1, Num, DATE_KIND_DATE,
                   "2002-04-24"}});
}

TEST_F(Workbooks, OdsTimesKeepTheirDaysAndShowAsTheirCommonStyles) {
  // The data styles in styles.xml, as LibreOffice keeps them; the cells' automatic styles in
  // content.xml name them.
  const std::string common =
      "<?xml version=\"1.0\"?><office:document-styles "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"" + StyleSpaces +
      "><office:styles><number:time-style style:name=\"N1\"><number:hours "
      "number:style=\"long\"/><number:text>:</number:text><number:minutes "
      "number:style=\"long\"/><number:text>:</number:text><number:seconds number:style=\"long\" "
      "number:decimal-places=\"3\"/></number:time-style><number:time-style style:name=\"N2\" "
      "number:truncate-on-overflow=\"false\"><number:hours/><number:text>:</number:text>"
      "<number:minutes number:style=\"long\"/></number:time-style><number:date-style "
      "style:name=\"N3\"><number:month number:style=\"long\" number:textual=\"true\"/>"
      "</number:date-style></office:styles></office:document-styles>";
  const std::string automatic =
      "<office:automatic-styles><style:style style:name=\"ce1\" style:family=\"table-cell\" "
      "style:data-style-name=\"N1\"/><style:style style:name=\"ce2\" style:family=\"table-cell\" "
      "style:data-style-name=\"N2\"/><style:style style:name=\"ce3\" style:family=\"table-cell\" "
      "style:data-style-name=\"N3\"/></office:automatic-styles>";
  const std::string table =
      "<table:table table:name=\"t\"><table:table-row>"
      "<table:table-cell office:value-type=\"string\"><text:p>a</text:p></table:table-cell>"
      "</table:table-row><table:table-row>"
      "<table:table-cell table:style-name=\"ce1\" office:value-type=\"time\" "
      "office:time-value=\"PT23H59M58.750S\"/>"
      "<table:table-cell table:style-name=\"ce2\" office:value-type=\"time\" "
      "office:time-value=\"PT36H30M00S\"/>"
      "<table:table-cell table:style-name=\"ce2\" office:value-type=\"time\" "
      "office:time-value=\"PT06H30M00S\"/>"
      "<table:table-cell office:value-type=\"time\" office:time-value=\"PT36H00M00S\"/>"
      "<table:table-cell office:value-type=\"time\" office:time-value=\"P2DT1H\"/>"
      "<table:table-cell office:value-type=\"time\" office:time-value=\"PT12H00M00S\"/>"
      "<table:table-cell table:style-name=\"ce3\" office:value-type=\"date\" "
      "office:date-value=\"2024-02-29\"/>"
      "</table:table-row></table:table>";
  // The cells find their format in three steps over two files: the cell names ce1, ce1 in
  // content.xml names the data style N1, and N1 is defined in the styles.xml added below. A loader
  // that looked up data styles in content.xml alone would not find any of them.
  Parts p = StyledOds(table, automatic);
  p.emplace_back("styles.xml", common);
  Loaded l;
  LoadPath(l, Package("common.ods", p), Settings());
  ASSERT_NE(l.sheet, 0) << l.error;
  // Style N2 sets truncate-on-overflow to false, so 36 and a half hours show as 36:30 instead of
  // starting again at 12:30. A time of a day or more gets no time kind, while 6:30 in the same
  // style does. N3 shows a month and nothing else, but the cell is still a date.
  Check(l.sheet, {{"its style's decimals of a second", 1, 1, Num, DATE_KIND_TIME, "23:59:58.750"},
                  {"an elapsed style of more than a day", 2, 1, Num, 0, "36:30"},
                  {"an elapsed style below a day", 3, 1, Num, DATE_KIND_TIME, "6:30"},
                  {"36 hours without a style", 4, 1, Num, 0, "36:00:00"},
                  {"days and hours", 5, 1, Num, 0, "49:00:00"},
                  {"a time of day without a style", 6, 1, Num, DATE_KIND_TIME, "12:00:00"},
                  {"a month's name", 7, 1, Num, DATE_KIND_DATE, "February"}});
  // Times are stored as fractions of a day: 36.5 hours are 36.5 / 24, and P2DT1H is two days and a
  // twenty-fourth, shown as 49:00:00. The comparison is exact, so a loader that adds the parts up
  // in another way could miss by the last bit.
  EXPECT_EQ(Number(l.sheet, 2, 1), 36.5 / 24) << "the days kept";
  EXPECT_EQ(Number(l.sheet, 5, 1), 2 + 1.0 / 24);
}

TEST_F(Workbooks, XlsxSheetsByNameAndNumberAndTheTypeByTheHostsWord) {
  const std::string one = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>one</t></is></c></row>";
  const std::string two = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>two</t></is></c></row>";
  // No extension: the host names the kind.
  const std::string path = Package("book", XlsxParts({one, two}, "", ""));
  struct Case {
    const char* name;
    int32_t index;
    const char* title;
  } cases[] = {{nullptr, 0, "one"}, {"Sheet2", 0, "two"}, {nullptr, 2, "two"}, {"2", 2, "two"}};
  // With neither a name nor a number the first sheet is taken. The last case passes "2" both ways;
  // as no sheet bears that name, the number decides, just as it does for the ods.
  for (const Case& c : cases) {
    WkLoadSettings s = Settings();
    // The path is plain "book", so this setting is the only hint the loader gets that it is an
    // xlsx.
    s.inputType = WK_INPUT_XLSX;
    s.sheetName = c.name;
    s.sheetIndex = c.index;
    Loaded l;
    LoadPath(l, path, s);
    ASSERT_NE(l.sheet, 0) << l.error;
    EXPECT_EQ(Title(l.sheet, 1), c.title);
  }
}

// One bad workbook each: the load fails with one line naming the fault.
struct BadCase {
  const char* what;
  // The extension matters: the test that runs these cases sets no input type, and the same comma
  // separated text is refused as .xlsx and as .ods because a package was expected.
  const char* name;
  std::string bytes;  // written as they are; empty: the parts
  Parts parts;
  // A piece of the expected error, looked for anywhere in the text, so the wording around it may
  // change without touching the case.
  const char* message;
};

// Entity a is ten letters, and each of the nine entities from b to j is ten times the one before,
// so a single &j; would expand to ten billion letters from a few hundred bytes. The loader must
// refuse on seeing the declarations, before it expands anything.
std::string Bomb() {
  // A billion laughs: each entity ten of the one before.
  std::string dtd = "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\">";
  for (char c = 'b'; c <= 'j'; ++c) {
    dtd += "<!ENTITY ";
    dtd += c;
    dtd += " \"";
    // The letter before c is the entity defined in the previous pass, so every reference points to
    // one already declared.
    for (int i = 0; i < 10; ++i) (dtd += '&') += static_cast<char>(c - 1), dtd += ';';
    dtd += "\">";
  }
  return dtd + "]>";
}

// Replaces the whole sheet part, so the XML passed in must bring its own worksheet element; that
// is what lets the cases give damaged XML or a DOCTYPE. The string is moved into the part, which
// relies on just one part having that name.
Parts WithSheet(std::string xml) {
  Parts p = XlsxParts({""}, "", "");
  for (auto& [name, bytes] : p)
    if (name == "xl/worksheets/sheet1.xml") bytes = std::move(xml);
  return p;
}

std::vector<BadCase> BadCases() {
  // A package that is sound by itself. The zip bomb is built on it, so that the padding is the
  // only thing that can be wrong there.
  const Parts good = XlsxParts({"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}, "", "");
  // The cases run from files of the wrong kind over hostile XML to sizes. 9223372036854775807 is
  // the largest signed 64-bit number, so one more row or a second such repeat would overflow if
  // simply added. The tiny files with 20 or 30 million rows fit any count, and must be stopped by
  // the memory they would need instead.
  std::vector<BadCase> cases = {
      {"text named .xlsx", "text.xlsx", "a,b\n1,2\n", {}, "no zip package"},
      {"text named .ods", "text.ods", "a,b\n1,2\n", {}, "no zip package"},
      {"garbage named .xls", "text.xls", std::string(4096, 'x'), {}, "not an xls workbook"},
      {"a zip without a workbook", "other.xlsx", "", {{"readme.txt", "hello"}}, "without a workbook"},
      {"a zip without content", "other.ods", "", {{"readme.txt", "hello"}}, "without content.xml"},
      {"an entity bomb", "bomb.xlsx", "",
       WithSheet("<?xml version=\"1.0\"?>" + Bomb() + "<worksheet><sheetData><row><c t=\"str\">"
                 "<v>&j;</v></c></row></sheetData></worksheet>"),
       "declares entities"},
      {"an external entity", "external.xlsx", "",
       WithSheet("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                 "<worksheet><sheetData><row><c t=\"str\"><v>&e;</v></c></row></sheetData>"
                 "</worksheet>"),
       "declares entities"},
      {"damaged XML", "damaged.xlsx", "", WithSheet("<worksheet><sheetData><row><c>"),
       "the XML is damaged"},
      {"a shared string the workbook lacks", "shared.xlsx", "",
       WithSheet("<worksheet><sheetData><row><c t=\"s\"><v>5</v></c></row></sheetData></worksheet>"),
       "shared string"},
      {"a column past the worksheet's", "wide.xlsx", "",
       WithSheet("<worksheet><sheetData><row><c r=\"ZZZZ1\"><v>1</v></c></row></sheetData>"
                 "</worksheet>"),
       "larger than a worksheet can be"},
      {"a far-off row in a tiny file", "far.xlsx", "",
       WithSheet("<worksheet><sheetData><row><c r=\"A1\"><v>1</v></c></row><row><c r=\"A30000000\">"
                 "<v>1</v></c></row></sheetData></worksheet>"),
       "more memory"},
      // The counts stop short of overflowing, and the refusal names the row as the file has it.
      {"a row after the last a 64-bit count holds", "overflow.xlsx", "",
       WithSheet("<worksheet><sheetData><row r=\"9223372036854775807\"/><row><c><v>1</v></c>"
                 "</row></sheetData></worksheet>"),
       "larger than a worksheet can be (the row after row 9223372036854775807)"},
      {"a cell in the last row a 64-bit count holds", "lastrow.xlsx", "",
       WithSheet("<worksheet><sheetData><row><c r=\"A9223372036854775807\"><v>1</v></c>"
                 "</row><row><c><v>2</v></c></row></sheetData></worksheet>"),
       "larger than a worksheet can be (cell A9223372036854775807)"},
      {"rows repeated to the end of a 64-bit count, twice", "repeats.ods", "",
       OdsParts("<table:table table:name=\"t\"><table:table-row table:number-rows-repeated="
                "\"9223372036854775807\"><table:table-cell/></table:table-row><table:table-row "
                "table:number-rows-repeated=\"9223372036854775807\"><table:table-cell "
                "table:number-columns-repeated=\"9223372036854775807\" office:value-type="
                "\"float\" office:value=\"1\"/></table:table-row></table:table>"),
       "larger than a worksheet can be"},
      {"a sheet without cells", "empty.xlsx", "", WithSheet("<worksheet><sheetData/></worksheet>"),
       "holds no cells"},
      {"20 million repeated rows of a cell", "rows.ods", "",
       OdsParts("<table:table table:name=\"t\"><table:table-row table:number-rows-repeated="
                "\"20000000\"><table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
                "</table:table-row></table:table>"),
       "more memory"},
      {"30 million empty rows, then a cell", "late.ods", "",
       OdsParts("<table:table table:name=\"t\"><table:table-row table:number-rows-repeated="
                "\"30000000\"><table:table-cell/></table:table-row><table:table-row>"
                "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
                "</table:table-row></table:table>"),
       "more memory"},
      {"a repeated cell past the worksheet's columns", "columns.ods", "",
       OdsParts("<table:table table:name=\"t\"><table:table-row><table:table-cell "
                "office:value-type=\"float\" office:value=\"1\" "
                "table:number-columns-repeated=\"70000\"/></table:table-row></table:table>"),
       "larger than a worksheet can be"},
      {"an ods without a table", "none.ods", "", OdsParts(""), "holds no table"},
      {"a compound document that is no workbook", "cfb.xls",
       std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4096, '\x01'), {},
       "xls workbook"},
  };
  // Past 64 times the file's size: 20 MiB of one byte compress to a few KiB.
  Parts bomb = good;
  // The shift 20 << 20 gives 20971520 bytes. They are all equal, which is what makes them compress
  // so far below their size.
  bomb.emplace_back("xl/padding.bin", std::string(20 << 20, '\0'));
  cases.push_back({"a zip bomb", "zipbomb.xlsx", "", bomb, "zip bomb"});
  return cases;
}

TEST_F(Workbooks, BadWorkbooksAreRefusedWithOneLine) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.what);
    // Empty bytes mean the case is given as parts and a zip is written from them; otherwise the
    // bytes go to disk as they stand. Both ways end with the path, which the check of the
    // message's start needs.
    const std::string path =
        c.bytes.empty() ? (WritePackage((dir / c.name).string(), c.parts), (dir / c.name).string())
                        : Write(c.name, c.bytes);
    Loaded l;
    LoadPath(l, path, Settings());
    EXPECT_EQ(l.sheet, 0);
    EXPECT_NE(l.error.find(c.message), std::string::npos) << l.error;
    EXPECT_EQ(l.error.find('\n'), std::string::npos) << l.error;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without scanning the rest of the message.
    EXPECT_EQ(l.error.rfind(path, 0), 0u) << l.error;  // the message starts with the file
  }
}

TEST_F(Workbooks, DamagedPackagesAreRefused) {
  const Parts parts = XlsxParts(
      {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(50000, 'q') +
       "</t></is></c></row>"},
      "", "");
  const std::string path = (dir / "whole.xlsx").string();
  // Fatal here, unlike in Package: the rest of the test cuts and patches the bytes of this file
  // and means nothing without it.
  ASSERT_TRUE(WritePackage(path, parts));
  std::string bytes;
  {
    // Binary mode keeps the bytes unchanged on platforms that translate line ends, and the scope
    // closes the file before the copies are made.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The offsets used below, up to 119 from the front and 10 from the end, must lie inside the
  // file. 50000 equal letters compress to very little, so the size is checked and not assumed.
  ASSERT_GT(bytes.size(), 200u);
  std::string flipped = bytes;
  // The sheet's compressed bytes lie near the start, where the first part was added.
  for (std::size_t i = 60; i < 120; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  // Another CRC-32 for the sheet in its local header and in the directory alike: only the
  // inflated bytes show it wrong.
  std::string wrongCrc = bytes;
  const std::string sheetName = "xl/worksheets/sheet1.xml";
  // The numbers are fixed places in the zip format: in a local header the CRC starts at byte 14
  // and the name at byte 30, in a directory entry at 16 and 46.
  for (const auto& [signature, crcAt, nameAt] :
       {std::tuple{std::string("PK\x03\x04", 4), 14, 30},
        std::tuple{std::string("PK\x01\x02", 4), 16, 46}}) {
    for (std::size_t at = wrongCrc.find(signature); at != std::string::npos;
         at = wrongCrc.find(signature, at + 1)) {
      // Each signature is found once for every part, and its bytes could also turn up by chance in
      // compressed data, so the name decides. Flipping the lowest bit of the CRC's first byte
      // changes both copies in the same way; if only one were changed, the two would disagree and
      // another check might refuse the file first.
      if (wrongCrc.compare(at + static_cast<std::size_t>(nameAt), sheetName.size(), sheetName) == 0)
        wrongCrc[at + static_cast<std::size_t>(crcAt)] ^= 1;
    }
  }
  // Guards the patching itself. Had no entry matched, the copy would still be the sound file and
  // the last case would fail for a reason hard to see.
  ASSERT_NE(wrongCrc, bytes);
  // A zip is opened through the record at its end, which is at least 22 bytes long, so losing 10
  // bytes is as fatal as losing half. These two fail for the workbook as a whole, while the other
  // two open and fail only once a part is inflated. The flipped bytes may break the inflating in
  // more than one way, so their message stops at the bracket.
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {{"cut in half", bytes.substr(0, bytes.size() / 2), "xlsx workbook"},
               {"cut before its directory's end", bytes.substr(0, bytes.size() - 10),
                "xlsx workbook"},
               {"compressed bytes changed", flipped, "is damaged ("},
               {"another CRC-32", wrongCrc, "sheet1.xml is damaged (CRC error)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l;
    // Every pass writes over the same file name, and the Loaded is new each time, so neither an
    // old sheet nor an old error can carry over.
    LoadPath(l, Write("damaged.xlsx", c.bytes), Settings());
    EXPECT_EQ(l.sheet, 0);
    EXPECT_NE(l.error.find(c.message), std::string::npos) << l.error;
    EXPECT_EQ(l.error.find('\n'), std::string::npos) << l.error;
  }
}

TEST_F(Workbooks, StandardInputIsNoWorkbook) {
  WkLoadSettings s = Settings();
  // The path "-" has no extension, so the kind is given here; it makes the loader treat standard
  // input as a workbook, which it must refuse with a message saying so.
  s.inputType = WK_INPUT_ODS;
  Loaded l;
  LoadPath(l, "-", s);
  EXPECT_EQ(l.sheet, 0);
  EXPECT_NE(l.error.find("not from standard input"), std::string::npos) << l.error;
}

}  // namespace
