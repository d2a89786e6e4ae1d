// xls workbooks made by hand (tests/wkgrid/xls_fixture.h) through WkLoadFileWith, for what
// the programs that write xls rarely or never write: every form of RK and MULRK, shared
// strings that cross CONTINUE records inside their characters, rich-text runs, phonetic
// blocks and surrogate pairs, formula results after records between FORMULA and STRING,
// BIFF5 byte strings in their code page, the single-stream worksheets of BIFF2 to BIFF4, and
// the damaged and hostile files that must be refused in words that say what is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/cell_record.h"
#include "tests/wkgrid/expected_cells.h"
#include "tests/wkgrid/load_with.h"
#include "tests/wkgrid/xls_fixture.h"

namespace {

using namespace xls;

// Globals of BIFF8 with FORMAT 164 (a date code) and cell formats: XF 0..15 style XFs
// (general), then cell XF 16 general, 17 built-in 14 (a date), 18 format 164, 19 built-in 21
// (a time), 20 built-in 22.
std::string Globals8(const std::string& extra = "") {
  std::string g = Record(0x0042, U16(1200)) + extra;
  g += Record(0x041E, U16(164) + Unicode(u"yyyy\\-mm\\-dd hh:mm"));
  auto xf = [](uint32_t format) { return Record(0x00E0, U16(0) + U16(format) + std::string(16, '\0')); };
  for (int i = 0; i < 16; ++i) g += xf(0);
  for (uint32_t f : {0u, 14u, 164u, 21u, 22u}) g += xf(f);
  return g;
}

// An SST record and its CONTINUE records, cut at the given offsets of its data: the cut
// pieces after the first begin with their own flags byte where fresh[i] holds one.
std::string SstRecords(const std::string& data, const std::vector<std::pair<std::size_t, std::string>>& cuts) {
  std::string out;
  std::size_t at = 0;
  uint16_t id = 0x00FC;
  std::string lead;
  for (const auto& [cut, flags] : cuts) {
    out += Record(id, lead + data.substr(at, cut - at));
    at = cut;
    id = 0x003C;
    lead = flags;
  }
  return out + Record(id, lead + data.substr(at));
}

class XlsFiles : public InputFiles {
 protected:
  GsSheet LoadOk(Loaded& l, const std::string& name, const std::string& bytes,
                 const char* sheet = nullptr) {
    WkLoadSettings s = Settings();
    s.noHeader = 1;
    s.sheetName = sheet;
    LoadPath(l, Write(name, bytes), s);
    EXPECT_NE(l.sheet, 0) << l.error;
    return l.sheet;
  }
};

TEST_F(XlsFiles, Biff8CellsOfEveryKind) {
  // Shared strings: "plain"; a compressed text that goes on wide after a seam (with a
  // surrogate pair split over a second seam), with two rich-text runs and a phonetic block
  // whose bytes cross the last seam; an empty text.
  std::string sst = U32(3) + U32(3) + Unicode(u"plain");
  sst += U16(6) + U8(0x0C) + U16(2) + U32(6) + "ab";  // 6 characters: a b € 😀 z
  const std::size_t seam1 = sst.size();
  std::string rest = U16(0x20AC) + U16(0xD83D);
  const std::size_t seam2 = seam1 + rest.size();
  rest += U16(0xDE00) + U16('z') + U32(0) + U32(0x00010002) + "PHON" + "ET";
  const std::size_t seam3 = seam1 + rest.size() - 3;  // inside the phonetic block
  sst += rest + U16(0) + U8(0);
  const std::string globals = Globals8(SstRecords(sst, {{seam1, U8(1)}, {seam2, U8(1)}, {seam3, ""}}));

  auto rk = [](uint32_t row, uint32_t col, uint32_t xf, uint32_t v) {
    return Cell(0x027E, row, col, xf, U32(v));
  };
  const uint64_t bits = std::bit_cast<uint64_t>(2.5);
  std::string cells;
  cells += Cell(0x00FD, 0, 0, 16, U32(0)) + Cell(0x00FD, 0, 1, 16, U32(1)) +
           Cell(0x00FD, 0, 2, 16, U32(2));
  cells += rk(1, 0, 16, (uint32_t(-12) << 2) | 2);                         // integer
  cells += rk(1, 1, 16, (12345u << 2) | 3);                                 // integer / 100
  cells += rk(1, 2, 16, static_cast<uint32_t>(bits >> 32));                 // float
  cells += rk(1, 3, 16, static_cast<uint32_t>(bits >> 32) | 1);             // float / 100
  // MULRK: a date, a date and time by a FORMAT code, a time and a plain number.
  cells += Record(0x00BD, U16(2) + U16(0) + U16(17) + U32(45322u << 2 | 2) + U16(18) +
                              U32(static_cast<uint32_t>(std::bit_cast<uint64_t>(45322.5) >> 32)) +
                              U16(19) + U32(static_cast<uint32_t>(std::bit_cast<uint64_t>(0.75) >> 32)) +
                              U16(16) + U32(7u << 2 | 2) + U16(3));
  cells += Number(3, 0, 20, 45351.99998553241);                              // 23:59:58.75
  cells += Cell(0x0205, 3, 1, 16, U8(1) + U8(0)) + Cell(0x0205, 3, 2, 16, U8(0) + U8(0)) +
           Cell(0x0205, 3, 3, 16, U8(0x2A) + U8(1)) + Cell(0x0205, 3, 4, 16, U8(0x00) + U8(1));
  // FORMULA results: a number, a text after a SHRFMLA record, a boolean, an error, an empty
  // text; then a text result whose STRING never comes (another cell first).
  auto formula = [](uint32_t col, std::string result) {
    return Cell(0x0006, 4, col, 16, result + U16(0) + U32(0) + U16(0));
  };
  cells += formula(0, F64(3));
  cells += formula(1, U8(0) + std::string(5, '\0') + U16(0xFFFF)) + Record(0x04BC, "shared") +
           Record(0x0207, Unicode(u"from STRING"));
  cells += formula(2, U8(1) + U8(0) + U8(1) + std::string(3, '\0') + U16(0xFFFF));
  cells += formula(3, U8(2) + U8(0) + U8(0x07) + std::string(3, '\0') + U16(0xFFFF));
  cells += formula(4, U8(3) + std::string(5, '\0') + U16(0xFFFF));
  cells += formula(5, U8(0) + std::string(5, '\0') + U16(0xFFFF)) + Number(5, 5, 16, 1) +
           Record(0x0207, Unicode(u"stray"));
  cells += Cell(0x0204, 5, 0, 16, Unicode(u"label")) + Cell(0x0201, 5, 1, 16, "") +
           Record(0x00BE, U16(5) + U16(2) + U16(16) + U16(16) + U16(3));
  // An embedded chart's substream: its records are none of the sheet's cells.
  cells += Bof8(0x20) + Number(7, 0, 16, 99) + Eof();

  const std::string book = Workbook(globals, {{"Chart", 0, 2, ""}, {"Data", 0, 0, cells}});
  Loaded l;
  ASSERT_NE(LoadOk(l, "cells.xls", InCompound(book)), 0);
  EXPECT_EQ(WkSheetRows(l.sheet), 6);
  EXPECT_EQ(WkSheetColumns(l.sheet), 6);
  Check(l.sheet, {
      {"a compressed shared string", 1, 1, Txt, 0, "plain"},
      {"widths changed and a pair split at seams, runs and phonetic skipped", 2, 1, Txt, 0,
       "ab\u20AC\U0001F600z"},
      {"an empty shared string", 3, 1, Empty, 0, ""},
      {"RK integer", 1, 2, Num, 0, "-12"},
      {"RK integer / 100", 2, 2, Num, 0, "123.45"},
      {"RK float", 3, 2, Num, 0, "2.5"},
      {"RK float / 100", 4, 2, Num, 0, "0.025"},
      {"MULRK built-in date", 1, 3, Num, DATE_KIND_DATE, "2024-01-31"},
      {"MULRK date-time by its FORMAT code", 2, 3, Num, DATE_KIND_DATE_TIME, "2024-01-31 12:00:00"},
      {"MULRK built-in time", 3, 3, Num, DATE_KIND_TIME, "18:00:00"},
      {"MULRK general", 4, 3, Num, 0, "7"},
      {"boolean true", 2, 4, Num, 0, "TRUE"},
      {"boolean false", 3, 4, Num, 0, "FALSE"},
      {"error #N/A", 4, 4, Error, 0, "#N/A"},
      {"error #NULL!", 5, 4, Error, 0, "#NULL!"},
      {"formula number", 1, 5, Num, 0, "3"},
      {"formula text after SHRFMLA", 2, 5, Txt, 0, "from STRING"},
      {"formula boolean", 3, 5, Num, 0, "TRUE"},
      {"formula error", 4, 5, Error, 0, "#DIV/0!"},
      {"formula empty text", 5, 5, Empty, 0, ""},
      {"a STRING after another cell is no result", 6, 5, Empty, 0, ""},
      {"LABEL", 1, 6, Txt, 0, "label"},
      {"BLANK and MULBLANK", 2, 6, Empty, 0, ""},
  });
  // The sub-seconds stay in the value.
  const double dt = Number(l.sheet, 1, 4);
  EXPECT_NEAR((dt - std::floor(dt)) * 86400, 86398.75, 1e-4);
  EXPECT_EQ(Number(l.sheet, 6, 6), 1.0);
}

TEST_F(XlsFiles, SheetsByNameNumberAndVisibility) {
  const std::string book =
      Workbook(Globals8(Record(0x0022, U16(1))),
               {{"Hidden", 1, 0, Number(0, 0, 17, 1)}, {"Shown", 0, 0, Number(0, 0, 17, 0)},
                {"Last", 2, 0, Number(0, 0, 16, 3)}});
  const std::string path = Write("sheets.xls", InCompound(book));
  struct Case {
    const char* sheetName;
    int32_t index;
    const char* shown;  // nullptr: refused
  } cases[] = {{nullptr, 0, "1904-01-01"},   // the first shown sheet, in the 1904 system
               {"Hidden", 0, "1904-01-02"},
               {nullptr, 1, "1904-01-02"},
               {nullptr, 3, "3"},
               {"Nothing", 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheetName != nullptr ? c.sheetName : std::to_string(c.index));
    WkLoadSettings s = Settings();
    s.noHeader = 1;
    s.sheetName = c.sheetName;
    s.sheetIndex = c.index;
    Loaded l;
    LoadPath(l, path, s);
    if (c.shown == nullptr) {
      EXPECT_NE(l.error.find("no worksheet 'Nothing' (it has 3: 'Hidden', 'Shown', 'Last')"),
                std::string::npos) << l.error;
      continue;
    }
    ASSERT_NE(l.sheet, 0) << l.error;
    EXPECT_EQ(Shown(l.sheet, 1, 1), c.shown);
  }
}

TEST_F(XlsFiles, Biff5TextsInTheirCodePage) {
  // BIFF5 keeps byte strings in the CODEPAGE's encoding (here 1251, Cyrillic); its sheet
  // names too. A LABEL longer than one record goes on in a CONTINUE.
  std::string globals = Record(0x0042, U16(1251));
  globals += Record(0x041E, U16(164) + U8(10) + "yyyy-mm-dd");
  for (int i = 0; i < 16; ++i) globals += Record(0x00E0, U16(0) + U16(0) + std::string(12, '\0'));
  globals += Record(0x00E0, U16(0) + U16(164) + std::string(12, '\0'));
  const std::string longText(9000, 'k');
  const std::string label = U16(0) + U16(1) + U16(16) + U16(9000) + longText;
  std::string cells = Cell(0x0204, 0, 0, 16, U16(6) + "\xCF\xF0\xE8\xE2\xE5\xF2");
  cells += Record(0x0204, label.substr(0, 8000)) + Record(0x003C, label.substr(8000));
  cells += Number(1, 0, 16, 45322);
  const std::string book = Workbook(globals, {{"\xCB\xE8\xF1\xF2", 0, 0, cells}}, true);
  Loaded l;
  ASSERT_NE(LoadOk(l, "biff5.xls", InCompound(book, u"Book"), "\xD0\x9B\xD0\xB8\xD1\x81\xD1\x82"), 0);
  Check(l.sheet, {{"cp1251 text", 1, 1, Txt, 0, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
                  {"a date by a BIFF5 FORMAT", 1, 2, Num, DATE_KIND_DATE, "2024-01-31"}});
  EXPECT_EQ(Text(l.sheet, 2, 1), longText);
}

TEST_F(XlsFiles, SingleStreamWorksheetsOfBiff2To4) {
  // BIFF2: cells carry three attribute bytes, the second naming the format by its order.
  auto cell2 = [](uint16_t id, uint32_t row, uint32_t col, uint32_t format, std::string rest) {
    return Record(id, U16(row) + U16(col) + U8(0) + U8(format) + U8(0) + rest);
  };
  const std::string biff2 =
      Record(0x0009, U16(2) + U16(0x10)) + Record(0x001E, U8(7) + "General") +
      Record(0x001E, U8(10) + "yyyy-mm-dd") + cell2(0x0004, 0, 0, 0, U8(4) + "caf\xE9") +
      cell2(0x0002, 0, 1, 0, U16(42)) + cell2(0x0003, 1, 0, 1, F64(45322)) +
      cell2(0x0005, 1, 1, 0, U8(1) + U8(0)) + Record(0x000A, "");
  // BIFF3 and BIFF4: XF records name formats by their order; BIFF4's FORMAT has two bytes
  // before its text.
  auto biff34 = [](uint16_t bof, uint16_t xfId, bool four) {
    std::string s = Record(bof, U16(0) + U16(0x10) + U16(0));
    s += Record(0x001E + (four ? 0x0400 : 0), (four ? U16(0) : "") + U8(7) + "General");
    s += Record(0x001E + (four ? 0x0400 : 0), (four ? U16(0) : "") + U8(8) + "hh:mm:ss");
    s += Record(xfId, U8(0) + U8(0) + std::string(10, '\0'));
    s += Record(xfId, U8(0) + U8(1) + std::string(10, '\0'));
    s += Cell(0x0204, 0, 0, 0, U16(4) + "text") + Number(0, 1, 1, 0.25) +
         Cell(0x027E, 1, 0, 0, U32(5u << 2 | 2)) +
         Cell(four ? 0x0406 : 0x0206, 1, 1, 0, F64(8) + U16(0)) + Record(0x000A, "");
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Expected> cells;
  } cases[] = {
      {"BIFF2", biff2,
       {{"cp1252 label", 1, 1, Txt, 0, "caf\xC3\xA9"}, {"INTEGER", 2, 1, Num, 0, "42"},
        {"a date by format order", 1, 2, Num, DATE_KIND_DATE, "2024-01-31"},
        {"boolean", 2, 2, Num, 0, "TRUE"}}},
      {"BIFF3", biff34(0x0209, 0x0243, false),
       {{"label", 1, 1, Txt, 0, "text"}, {"a time by its XF", 2, 1, Num, DATE_KIND_TIME, "06:00:00"},
        {"RK", 1, 2, Num, 0, "5"}, {"formula", 2, 2, Num, 0, "8"}}},
      {"BIFF4", biff34(0x0409, 0x0443, true),
       {{"label", 1, 1, Txt, 0, "text"}, {"a time by its XF", 2, 1, Num, DATE_KIND_TIME, "06:00:00"},
        {"RK", 1, 2, Num, 0, "5"}, {"formula", 2, 2, Num, 0, "8"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l;
    ASSERT_NE(LoadOk(l, std::string(c.what) + ".xls", c.bytes, "Sheet 1"), 0);
    Check(l.sheet, c.cells);
  }
}

// A damaged or hostile file, and the words that refuse it.
struct Damaged {
  const char* what;
  std::string bytes;
  const char* message;
};

std::vector<Damaged> DamagedFiles() {
  const std::string good = Workbook(Globals8(), {{"S", 0, 0, Number(0, 0, 16, 1)}});
  std::vector<Damaged> cases;
  auto compound = [&](auto damage) {
    Compound c({{u"Workbook", good}});
    damage(c);
    return c.Bytes();
  };
  cases.push_back({"a chain that loops", compound([](Compound& c) { c.fat[5] = 3; }),
                   "the sector chain of the workbook stream loops at sector 3"});
  cases.push_back({"a chain that crosses the directory",
                   compound([](Compound& c) { c.fat[4] = 1; }),
                   "the sector chain of the workbook stream crosses the directory at sector 1"});
  cases.push_back({"a chain that ends early", compound([](Compound& c) { c.fat[4] = Compound::End; }),
                   "the sector chain of the workbook stream ends after 3 sectors, short of its "
                   "4096 bytes"});
  cases.push_back({"a chain past the table", compound([](Compound& c) { c.fat[4] = 100000; }),
                   "names sector 100000, which the file does not have"});
  cases.push_back({"a 1 GB claimed length",
                   compound([](Compound& c) { c.entries[0].size = uint64_t{1} << 30; }),
                   "the workbook stream claims 1073741824 bytes, more than the file holds"});
  const std::string whole = InCompound(good);
  cases.push_back({"a truncated stream", whole.substr(0, whole.size() - 1536),
                   "the workbook stream is cut short: its sector 7 lies past the end of the file"});
  cases.push_back({"a truncated header", whole.substr(0, 300), "no compound document"});
  cases.push_back({"a directory without a root",
                   compound([](Compound& c) { c.fat[1] = Compound::End; c.entries.clear(); }),
                   "holds no workbook stream"});
  cases.push_back({"a record longer than its stream",
                   InCompound(Workbook(Globals8(), {{"S", 0, 0, Number(0, 0, 16, 1) + U16(0x0203) +
                                                                U16(0xFFFF)}})),
                   "claims 65535 bytes, past the end of the stream"});
  cases.push_back({"an SST count larger than its strings",
                   InCompound(Workbook(Globals8(Record(0x00FC, U32(5) + U32(1000) + Unicode(u"a") +
                                                                  Unicode(u"b"))),
                                       {{"S", 0, 0, ""}})),
                   "the shared strings claim 1000 texts but hold 2"});
  cases.push_back({"a LABELSST past the strings",
                   InCompound(Workbook(Globals8(Record(0x00FC, U32(1) + U32(1) + Unicode(u"a"))),
                                       {{"S", 0, 0, Cell(0x00FD, 0, 0, 16, U32(7))}})),
                   "a cell names shared string 7 of 1"});
  cases.push_back({"FILEPASS", InCompound(Workbook(Globals8(Record(0x002F, U16(1) + std::string(52, '\0'))), {})),
                   "it is password-protected"});
  cases.push_back({"a BOUNDSHEET offset past the stream",
                   InCompound(Bof8(5) + Record(0x0085, U32(900000) + U16(0) + U8(1) + U8(0) + "S") + Eof()),
                   "the worksheet at offset 900000 is missing"});
  cases.push_back({"a cut cell record",
                   InCompound(Workbook(Globals8(), {{"S", 0, 0, Record(0x0203, U16(0) + U16(0))}})),
                   "holds 4 bytes, fewer than its 14"});
  cases.push_back({"a BIFF4 workbook of several sheets", Record(0x0409, U16(0) + U16(0x100)) + Eof(),
                   "holds no worksheet of its own"});
  cases.push_back({"no worksheet at all", InCompound(Workbook(Globals8(), {})),
                   "the workbook holds no worksheet"});
  return cases;
}

TEST_F(XlsFiles, DamagedFilesAreRefusedInWords) {
  for (const Damaged& c : DamagedFiles()) {
    SCOPED_TRACE(c.what);
    Loaded l;
    const std::string path = Write("damaged.xls", c.bytes);
    LoadPath(l, path, Settings());
    EXPECT_EQ(l.sheet, 0);
    EXPECT_NE(l.error.find(c.message), std::string::npos) << l.error;
    EXPECT_NE(l.error.find("xls workbook"), std::string::npos) << l.error;
    EXPECT_EQ(l.error.find('\n'), std::string::npos) << l.error;
  }
}

TEST_F(XlsFiles, AnEncryptedXlsxIsPasswordProtected) {
  const std::string bytes =
      Compound({{u"EncryptionInfo", std::string(200, '\x04')}, {u"EncryptedPackage", std::string(5000, 'z')}})
          .Bytes();
  Loaded l;
  LoadPath(l, Write("secret.xlsx", bytes), Settings());
  EXPECT_EQ(l.sheet, 0);
  EXPECT_NE(l.error.find("not a readable xlsx workbook: it is password-protected"),
            std::string::npos) << l.error;
}

}  // namespace
