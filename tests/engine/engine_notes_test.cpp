// What each format changes in the texts it is handed (the notes read back with
// TBW_GetLastNotes), strict mode, which fails the record instead, and the record limit, through
// the C interface into real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/export_settings.h"
#include "engine/core/status.h"
#include "engine/core/text_notes.h"
#include "engine/tblw.h"
#include "engine_fixture.h"
#include "fuzz/format_checks.h"
#include "tests/support/engine_notes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/host_text.h"

namespace tblw {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

struct Format {
  const char* name;
  int32_t code;
  size_t cutAt;      // the format's text limit; 0: texts are kept whole
  const char* page;  // the code page of its texts; null: every character is kept
};
const Format kFormats[] = {
    {"csv", 18, 0, nullptr},  {"xls", 7, 0, nullptr},   {"db3", 6, 254, "850"},
    {"db2", 5, 254, "850"},   {"db", 10, 255, "850"},   {"wks", 0, 239, "850"},
    {"wrk", 15, 239, "850"},  {"wq1", 11, 254, "437"},
};

// A cell: a text, a number or missing.
struct Cell {
  std::optional<std::string> text;
  double number = 0.0;
  bool missing = false;
};
Cell T(std::string s) { return {std::move(s), 0.0, false}; }
Cell N(double v) { return {std::nullopt, v, false}; }

struct Var {
  const char* name;
  int32_t type;  // 1 numeric, 2 text
};

struct Outcome {
  int32_t code = 0;  // the first negative result
  std::string message;
  int32_t records = 0;  // TBW_WriteRecord calls that succeeded
};

// One export as the plug-in drives it.
Outcome Export(const std::string& path, int32_t format, const std::vector<Var>& vars,
               const std::vector<std::vector<Cell>>& rows) {
  Outcome out;
  const int32_t h = TBW_OpenEnvironment();
  auto failed = [&](int32_t r) {
    if (r < 0 && out.code == 0) {
      out.code = r;
      out.message = TBW_GetErrorMsg(h);
    }
    return r < 0;
  };
  if (failed(h)) return out;
  TBW_InitUserDict(h, static_cast<int32_t>(vars.size()));
  for (size_t i = 0; i < vars.size(); ++i) {
    TBW_AddUserVar(h, static_cast<int32_t>(i), vars[i].name, vars[i].type,
                   vars[i].type == 2 ? 255 : 0, vars[i].type == 2 ? 0 : 15);
  }
  if (!failed(TBW_OpenOutFile(h, format, path.c_str()))) {
    for (const auto& row : rows) {
      for (size_t i = 0; i < row.size(); ++i) {
        const auto k = static_cast<int32_t>(i);
        if (row[i].missing) TBW_SetVarMissing(h, k);
        else if (row[i].text) TBW_SetVarString(h, k, row[i].text->c_str());
        else TBW_SetVarData(h, k, &row[i].number);
      }
      if (failed(TBW_WriteRecord(h))) break;
      ++out.records;
    }
    failed(TBW_CloseFiles(h));
  }
  TBW_CloseEnvironment(h);
  return out;
}

// The process-wide settings back to their defaults after each test.
class Notes : public ::testing::Test {
 protected:
  void TearDown() override {
    TBW_SetStrict(0);
    TBW_SetRecordLimit(-1);
  }
  TempDir dir_;
};

const std::vector<Var> kVars = {{"Short", 2}, {"Longest", 2}, {"Euro", 2}, {"Count", 1}};
// 300 and 32,767 bytes (the longest text the worksheet library hands out), and texts in host
// text with characters that neither DOS code page holds: '€' three times, 'ä' (in both) once.
std::vector<std::vector<Cell>> Rows() {
  return {
      {T(std::string(300, 'p')), T(std::string(32767, 'q')), T(HostText("5 \xE2\x82\xAC")), N(1)},
      {T(std::string(300, 'p')), T("short"), T(HostText("K\xC3\xA4se \xE2\x82\xAC\xE2\x82\xAC")),
       N(2)},
      {T("ok"), T(std::string(32767, 'q')), T("plain"), N(3)},
  };
}

TEST_F(Notes, EachFormatCutsAndReplacesOnlyByItsOwnLimitsAndSaysSo) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string path = dir_.file(std::string("out.") + f.name);
    const Outcome o = Export(path, f.code, kVars, Rows());
    ASSERT_EQ(o.code, 0) << o.message;
    ASSERT_EQ(TBW_GetLastNotes(0, nullptr, nullptr, nullptr), 4);
    const bool cuts = f.cutAt != 0;
    const Note shortNote = LastNote(0), longest = LastNote(1), euro = LastNote(2),
               count = LastNote(3);
    EXPECT_EQ(shortNote.textsCut, cuts ? 2 : 0);
    EXPECT_EQ(shortNote.cutTo, cuts ? static_cast<int32_t>(f.cutAt) : 0);
    EXPECT_EQ(longest.textsCut, cuts ? 2 : 0);
    EXPECT_EQ(euro.textsCut, 0);
    EXPECT_EQ(euro.charsReplaced, f.page != nullptr ? 3 : 0);
    EXPECT_EQ(shortNote.charsReplaced, 0);
    EXPECT_EQ(count.textsCut, 0);
    EXPECT_EQ(count.charsReplaced, 0);
    // The same as texts, one per variable that changed, in variable order.
    std::vector<std::pair<int32_t, std::string>> texts;
    const std::string cutTo = " cut to " + std::to_string(f.cutAt) + " bytes";
    if (cuts) texts = {{0, "2 texts" + cutTo}, {1, "2 texts" + cutTo}};
    if (f.page != nullptr) texts.emplace_back(2, "3 characters replaced by '?'");
    EXPECT_EQ(LastNoteTexts(), texts);
    const std::string file = ReadAll(path);
    if (f.code != 7) {
      EXPECT_EQ(LongestRun(file, 'p'), cuts ? f.cutAt : 300u);
      EXPECT_EQ(LongestRun(file, 'q'), cuts ? f.cutAt : 32767u);
    }
    EXPECT_EQ(gs_checks::CheckByFormat(f.code, file, ',', {4, 3}), "");
  }
}

TEST_F(Notes, StrictFailsTheRecordThatWouldChangeAndLeavesTheTargetAsItWas) {
  const std::string texts[] = {std::string(300, 'p'), HostText("5 \xE2\x82\xAC")};
  for (const Format& f : kFormats) {
    for (const std::string& text : texts) {
      const bool tooLong = text.size() == 300;
      SCOPED_TRACE(std::string(f.name) + (tooLong ? ", a long text" : ", a euro sign"));
      const std::string path = dir_.file("kept");
      WriteAll(path, "the user's file");
      TBW_SetStrict(1);
      const std::vector<std::vector<Cell>> rows = {{T("fine"), N(1)}, {T(text), N(2)}};
      const Outcome o = Export(path, f.code, {{"Name", 2}, {"Count", 1}}, rows);
      TBW_SetStrict(0);
      const bool changes = tooLong ? f.cutAt != 0 : f.page != nullptr;
      if (!changes) {
        EXPECT_EQ(o.code, 0) << o.message;
        EXPECT_EQ(gs_checks::CheckByFormat(f.code, ReadAll(path), ',', {2, 2}), "");
        continue;
      }
      EXPECT_EQ(o.records, 1) << "the second record fails in its own call";
      if (tooLong) {
        EXPECT_EQ(o.code, static_cast<int32_t>(ErrorCode::TextTooLong));
        EXPECT_EQ(o.message, "a text is too long for the output format: column Name, record 2: "
                             "300 bytes, at most " + std::to_string(f.cutAt));
      } else {
        EXPECT_EQ(o.code, static_cast<int32_t>(ErrorCode::CharacterNotHeld));
        EXPECT_EQ(o.message, std::string("a character cannot be held by the output format's "
                                         "code page: column Name, record 2: U+20AC is not in "
                                         "code page ") + f.page);
      }
      EXPECT_EQ(ReadAll(path), "the user's file");
      EXPECT_EQ(dir_.entries(), std::vector<std::string>{"kept"}) << "no temporary file stays";
      EXPECT_EQ(TBW_GetLastNotes(0, nullptr, nullptr, nullptr), -1)
          << "a failed export keeps no notes";
    }
  }
}

// A large table's records reach the dBase, Paradox and xls writers on a thread of their own:
// the record that fails there is still the one named, at the close at the latest.
TEST_F(Notes, StrictNamesTheRecordAlsoWhenTheWriterRunsOnItsOwnThread) {
  std::vector<std::vector<Cell>> rows(1000, {T("fine")});
  rows[700] = {T(HostText("5 \xE2\x82\xAC"))};
  TBW_SetStrict(1);
  const Outcome o = Export(dir_.file("big.dbf"), 6, {{"Name", 2}}, rows);
  EXPECT_EQ(o.code, static_cast<int32_t>(ErrorCode::CharacterNotHeld));
  EXPECT_NE(o.message.find("column Name, record 701: U+20AC"), std::string::npos) << o.message;
  EXPECT_TRUE(dir_.entries().empty());
}

TEST_F(Notes, StrictIsTakenWhenTheEnvironmentIsOpened) {
  const int32_t h = TBW_OpenEnvironment();
  TBW_SetStrict(1);  // too late for h
  TBW_InitUserDict(h, 1);
  TBW_AddUserVar(h, 0, "Name", 2, 255, 0);
  ASSERT_EQ(TBW_OpenOutFile(h, 6, dir_.file("t.dbf").c_str()), 0);
  TBW_SetVarString(h, 0, std::string(300, 'p').c_str());
  EXPECT_EQ(TBW_WriteRecord(h), 0);
  EXPECT_EQ(TBW_CloseFiles(h), 0);
  TBW_CloseEnvironment(h);
  EXPECT_EQ(LastNote(0).textsCut, 1);
}

// Changes told in words: the file's first, then each variable's after its counts, in the order
// they were added; a note of a variable outside the export is the file's. Texts are cut on a
// character boundary of the host's encoding.
TEST(NoteTexts, WordsComeInTheirVariablesOrderAndAreCutOnACharacterBoundary) {
  std::vector<Variable> variables(2);
  variables[0].name = "a";
  variables[1].name = "b";
  TextNotes notes;
  notes.begin(variables, false);
  notes.add(1, "2 numbers rounded");
  notes.add(kFileNote, HostText("names: K\xC3\xA4se as KASE"));
  ASSERT_TRUE(notes.cut(1, 0, 300, 254).ok());
  notes.add(7, "of no variable");
  PublishNotes(notes);
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {-1, HostText("names: K\xC3\xA4se as KASE")},
      {-1, "of no variable"},
      {1, "1 text cut to 254 bytes"},
      {1, "2 numbers rounded"}};
  EXPECT_EQ(LastNoteTexts(), expected);

  char text[10];
  int32_t variable = 5;
  EXPECT_EQ(TBW_GetLastNote(0, &variable, text, sizeof text), 4);
  EXPECT_EQ(variable, -1);
  EXPECT_EQ(std::string(text), GsHostTextIsUtf8() ? "names: K" : HostText("names: K\xC3\xA4"));
  variable = 5;
  EXPECT_EQ(TBW_GetLastNote(4, &variable, text, sizeof text), 4);
  EXPECT_EQ(variable, -1);
  EXPECT_STREQ(text, "");
  ForgetNotes();
  EXPECT_EQ(TBW_GetLastNote(0, &variable, text, sizeof text), -1);
}

TEST_F(Notes, TheLastExportsNotesOutliveItsEnvironmentUntilTheNextOutputOpens) {
  const std::vector<std::vector<Cell>> rows = {{T(std::string(300, 'p'))}};
  ASSERT_EQ(Export(dir_.file("a.dbf"), 6, {{"Name", 2}}, rows).code, 0);
  // Kept after the environment is closed; a variable outside the export reads as zeros, and
  // null pointers are not written.
  EXPECT_EQ(TBW_GetLastNotes(0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(LastNote(0).textsCut, 1);
  const Note outside = LastNote(5);
  EXPECT_EQ(outside.textsCut, 0);
  EXPECT_EQ(outside.cutTo, 0);
  EXPECT_EQ(outside.charsReplaced, 0);
  EXPECT_EQ(LastNote(-1).textsCut, 0);

  // The next export forgets them as soon as its output is opened, and a close that does not
  // put a file in place (a record begun and not written) keeps none.
  const int32_t h = TBW_OpenEnvironment();
  TBW_InitUserDict(h, 1);
  TBW_AddUserVar(h, 0, "Name", 2, 255, 0);
  ASSERT_EQ(TBW_OpenOutFile(h, 6, dir_.file("b.dbf").c_str()), 0);
  EXPECT_EQ(TBW_GetLastNotes(0, nullptr, nullptr, nullptr), -1);
  TBW_SetVarString(h, 0, "begun");
  EXPECT_EQ(TBW_CloseFiles(h), static_cast<int32_t>(ErrorCode::RecordIncomplete));
  TBW_CloseEnvironment(h);
  EXPECT_EQ(LastNote(0).textsCut, 0);
  EXPECT_EQ(TBW_GetLastNotes(0, nullptr, nullptr, nullptr), -1);

  // An export that changes nothing keeps notes of zero.
  ASSERT_EQ(Export(dir_.file("c.dbf"), 6, {{"Name", 2}, {"N", 1}}, {{T("x"), N(1)}}).code, 0);
  EXPECT_EQ(TBW_GetLastNotes(1, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(LastNote(1).textsCut, 0);
}

TEST_F(Notes, ARecordLimitKeepsTheFirstRecordsAndEveryFormatWritesAFileOfNamesAlone) {
  std::vector<std::vector<Cell>> rows;
  for (int i = 0; i < 5; ++i) rows.push_back({T("row " + std::to_string(i)), N(i)});
  for (const Format& f : kFormats) {
    for (int32_t limit : {0, 2}) {
      SCOPED_TRACE(std::string(f.name) + ", limit " + std::to_string(limit));
      const std::string path = dir_.file(std::string("out.") + f.name);
      ASSERT_EQ(TBW_SetRecordLimit(limit), 0);
      const Outcome o = Export(path, f.code, {{"Name", 2}, {"Count", 1}}, rows);
      TBW_SetRecordLimit(-1);
      ASSERT_EQ(o.code, 0) << o.message;
      EXPECT_EQ(o.records, 5) << "the records past the limit are taken all the same";
      const std::string file = ReadAll(path);
      EXPECT_EQ(gs_checks::CheckByFormat(f.code, file, ',', {2, static_cast<size_t>(limit)}),
                "");
      EXPECT_TRUE(file.find("Name") != std::string::npos ||  // dBase names are upper case
                  file.find("NAME") != std::string::npos)
          << "the names are there";
      EXPECT_EQ(file.find("row 2"), std::string::npos);
    }
  }
}

// Past 256 records the dBase writer takes them on its own thread: the limit counts them all.
TEST_F(Notes, ARecordLimitHoldsForAPipelinedTable) {
  std::vector<std::vector<Cell>> rows(1000, {N(7)});
  ASSERT_EQ(TBW_SetRecordLimit(600), 0);
  const std::string path = dir_.file("big.dbf");
  ASSERT_EQ(Export(path, 6, {{"N", 1}}, rows).code, 0);
  EXPECT_EQ(gs_checks::CheckByFormat(6, ReadAll(path), ',', {1, 600}), "");
}

TEST_F(Notes, ARecordLimitBelowMinusOneIsRefused) {
  EXPECT_EQ(TBW_SetRecordLimit(-2), static_cast<int32_t>(ErrorCode::BadSetting));
  EXPECT_EQ(TBW_SetRecordLimit(INT32_MIN), static_cast<int32_t>(ErrorCode::BadSetting));
  // The refused limit changed nothing: every record is written.
  const std::string path = dir_.file("all.csv");
  ASSERT_EQ(Export(path, 18, {{"N", 1}}, {{N(1)}, {N(2)}}).code, 0);
  EXPECT_EQ(ReadAll(path), "N\r\n1\r\n2\r\n");
}

// The fields that dBase and Paradox fit to the data are kept as the notes are, and are those
// the file's header holds; a format without fitted fields keeps none.
TEST_F(Notes, TheFieldsFittedToTheDataAreKept) {
  const std::vector<Var> vars = {{"Name", 2}, {"Amount", 1}, {"When", 4}};
  const std::vector<std::vector<Cell>> rows = {{T("alpha"), N(1.5), N(45293)},
                                               {T("be"), N(-22.25), N(45294)}};
  struct Case {
    const char* name;
    int32_t format;
    std::vector<std::vector<int32_t>> fields;  // type letter, width, decimals
  } cases[] = {
      {"db3", 6, {{'C', 5, 0}, {'N', 6, 2}, {'D', 8, 0}}},
      {"db", 10, {{'A', 5, 0}, {'N', 8, 0}, {'D', 4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.file(std::string("t.") + c.name);
    ASSERT_EQ(Export(path, c.format, vars, rows).code, 0);
    ASSERT_EQ(TBW_GetLastField(0, nullptr, nullptr, nullptr), 3);
    for (int32_t i = 0; i < 3; ++i) {
      int32_t type = 0, width = 0, decimals = 0;
      TBW_GetLastField(i, &type, &width, &decimals);
      EXPECT_EQ((std::vector<int32_t>{type, width, decimals}), c.fields[i]) << "field " << i;
    }
    if (c.format == 6) {
      // The descriptors of the file itself: 32 bytes each from byte 32, the type at 11, the
      // width at 16 and the decimals at 17.
      const std::string bytes = ReadAll(path);
      for (size_t i = 0; i < 3; ++i) {
        const std::string d = bytes.substr(32 + 32 * i, 32);
        EXPECT_EQ((std::vector<int32_t>{d[11], static_cast<uint8_t>(d[16]), d[17]}),
                  c.fields[i]);
      }
    }
    int32_t type = -1;
    EXPECT_EQ(TBW_GetLastField(3, &type, nullptr, nullptr), 3);
    EXPECT_EQ(type, 0) << "a variable outside the export gives zeros";
  }
  ASSERT_EQ(Export(dir_.file("t.csv"), 18, vars, rows).code, 0);
  EXPECT_EQ(TBW_GetLastField(0, nullptr, nullptr, nullptr), -1);
  // A failed export keeps nothing either.
  ASSERT_EQ(Export(dir_.file("t2.dbf"), 6, vars, rows).code, 0);
  EXPECT_LT(Export(dir_.file("missing/t.dbf"), 6, vars, rows).code, 0);
  EXPECT_EQ(TBW_GetLastField(0, nullptr, nullptr, nullptr), -1);
}

}  // namespace
}  // namespace tblw
