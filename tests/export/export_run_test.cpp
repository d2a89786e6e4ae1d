// The export run as a whole: the calls it makes in order, each of its exits with its message,
// beep and box, what it closes, the resource module restored and the wait cursor ended after
// the box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "export/column_typing.h"
#include "export/gridsend.h"
#include "export/record_lanes.h"
#include "export/select_output_format.h"
#include "outside/own_module.h"
#include "platform/resource_module.h"
#include "platform/user_interface.h"
#include "platform/window_handles.h"
#include "tests/export/recorder.h"
#include "tests/export/sheet_fixture.h"
#include "tests/support/failing_allocator.h"


namespace {

using Log = std::vector<std::string>;

// The whole text is compared, so the line break after "date" and the wording must match the
// plug-in's own string character for character. The MixedTimeQuestionAnsweredNo case wraps it in
// the box event it expects.
const char* const kMixedTimeQuestion =
    "When exported to Paradox or DBase file format, if a date\n column is not homogeneous, the "
    "time portion may got lost.\n\nDo you want to export anyway ?";

// Every test starts from an empty log and a live window, then compares the recorded events with a
// complete list or a slice of it. A changed order of calls in the run therefore shows up here even
// when the output would be the same.
class ExportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRecorder();
    // A Yes is remembered here beyond the run that asked. Left at 1 by an earlier test, it would
    // suppress the question and the Paradox case below would miss its beep and box.
    MixedTimeConfirmed = 0;
    window_ = GsCreateWindow();
    // With a zero handle each export would stop at the argument check and return 0 with an empty
    // log, which would hide the real cause of the failures.
    ASSERT_NE(window_, 0u);
  }
  void TearDown() override {
    GsDestroyWindow(window_);
    GsSetResourceModule(0);
  }
  // Corners go in as column, row, column, row. The two leading ones only have to get past the
  // check that refuses zero. The result is 1 when all rows were written and 0 for every other
  // exit.
  uint16_t Export(const TestSheet& sheet, int c1, int r1, int c2, int r2, const char* type,
                  const char* path = "out.file") {
    return _ExportData(1, 1, window_, sheet.handle(), c1, r1, c2, r2, path, type, 0, 0, 0);
  }
  // Returns the live log, not a copy; a test that needs it after ResetRecorder has to copy it
  // first.
  const Log& log() const { return TheRecorder().log; }
  uintptr_t window_ = 0;
};

TEST_F(ExportRun, DelimitedRunCallsInOrderAndHandsEveryCellAsText) {
  TestSheet sheet(2, 2);
  // The blanks, tab and line end around the first title are there to be trimmed: the variable is
  // expected as [Name].
  sheet.title(1, " \tName \r\n").title(2, "Qty").text(1, 1, "a").text(1, 2, "b");
  sheet.number(2, 1, 1).number(2, 2, 2.5).logReads();
  // In the expected events 7 is the environment handle the engine double gives out, and in
  // OpenOutFile the 18 after it is the format chosen for csv. Cells are read twice, once for
  // typing and once for writing. Both columns are declared as text, so the number 2.5 arrives as
  // the string [2.5].
  EXPECT_EQ(Export(sheet, 1, 1, 2, 2, "csv", "out.csv"), 1);
  const Log expected = {
      "OpenEnvironment @own", "TxtDelimiter 7 44", "TxtWriteSchema 7 0", "TxtQuoteChar 7 0",
      "InitUserDict 7 2", "WaitCursor begin",
      // typing: a text settles column 1 at once; numbers are read to the last row
      "Read 1 1", "Read 2 1", "Read 2 2",
      "Title 1", "AddUserVar 7 0 [Name] 2 255 0", "Title 2", "AddUserVar 7 1 [Qty] 2 255 0",
      "OpenOutFile 7 18 out.csv",
      "Read 1 1", "SetVarString 0 [a]", "Read 2 1", "SetVarString 1 [1]", "WriteRecord",
      "Read 1 2", "SetVarString 0 [b]", "Read 2 2", "SetVarString 1 [2.5]", "WriteRecord",
      "CloseFiles 7", "CloseEnvironment 7 @own", "WaitCursor end"};
  EXPECT_EQ(log(), expected) << Joined(log());
  // The run sets the plug-in's own resource module while it works, so the module that was there
  // before has to be back afterwards.
  EXPECT_EQ(GsGetResourceModule(), TheRecorder().keptModule);
}

TEST_F(ExportRun, AnEngineWithoutLanesGetsEveryCallInOrderWhateverTheTuning) {
  // The worksheet library is ours and unwatched, so it allows reads on several threads; the
  // engine double exports no capability, so the run keeps to its calls, one at a time.
  TestSheet sheet(2, 3);
  sheet.title(1, "Name").title(2, "Qty").text(1, 1, "a").text(1, 2, "b").text(1, 3, "c");
  sheet.number(2, 1, 1).number(2, 2, 2).number(2, 3, 3);
  for (const char* type : {"csv", "db3"}) {
    ResetRecorder();
    // The run with this tuning gives the reference log for the comparison below.
    SetLaneTuning(0, 0);
    ASSERT_EQ(Export(sheet, 1, 1, 2, 3, type), 1);
    // This has to be a copy, since the reset before the second run would empty a reference.
    const Log serial = log();
    ResetRecorder();
    SetLaneTuning(8, 1);
    EXPECT_EQ(Export(sheet, 1, 1, 2, 3, type), 1);
    // Equal logs alone would not tell whether lanes had been used, so their count is checked as
    // well.
    EXPECT_EQ(LastRunLanes(), 0);
    EXPECT_EQ(log(), serial) << Joined(log());
  }
  // The tuning outlives the test and would carry over into later runs.
  SetLaneTuning(0, 0);
}

struct ExitCase {
  const char* name;
  const char* type;
  // Changes the default sheet or the engine double before the run; nullptr leaves both as they
  // are.
  std::function<void(TestSheet&, Recorder&)> setUp;
  uint16_t result;
  Log expected;
};

// One column "T" of the numbers 1 and 2, unless a case changes it.
const ExitCase kExits[] = {
    {"EngineEnvironmentFails", "xls", [](TestSheet&, Recorder& r) { r.engine.openResult = -3; }, 0,
     {"OpenEnvironment @own", "GetErrorMsg -3", "Beep 0xFFFFFFFF",
      "Box 0x0 [engine says no\n] @kept"}},
    {"UnsupportedFileType", "xlsx", nullptr, 0,
     {"OpenEnvironment @own", "Box 0x10 [Unsupported file format] @own",
      "CloseEnvironment 7 @own"}},
    {"CellUnreadableWhileTyping", "xls", [](TestSheet& s, Recorder&) { s.readFailure(1, 2); }, 0,
     {"OpenEnvironment @own", "InitUserDict 7 1", "WaitCursor begin", "CloseEnvironment 7 @own",
      "WaitCursor end"}},
    {"MixedTimeQuestionAnsweredNo", "db",
     [](TestSheet& s, Recorder& r) {
       // Row 1 has a date alone and row 2 a date with a time. Only such a mixture raises the
       // question under Paradox; all dates or all times would be settled without it.
       s.date(1, 1, 2451545.0, 1).date(1, 2, 2451545.5, 3);
       r.boxAnswers = {GS_IDNO};
     },
     0,
     {"OpenEnvironment @own", "InitUserDict 7 1", "WaitCursor begin", "Beep 0xFFFFFFFF",
      std::string("Box 0x24 [") + kMixedTimeQuestion + "] @own", "CloseEnvironment 7 @own",
      "WaitCursor end"}},
    {"ParadoxTitleBlank", "db", [](TestSheet& s, Recorder&) { s.title(1, " \t "); }, 0,
     {"OpenEnvironment @own", "InitUserDict 7 1", "WaitCursor begin", "CloseEnvironment 7 @own",
      "Beep 0xFFFFFFFF", "Box 0x0 [Error: Paradox file format requires column titles.] @kept",
      "WaitCursor end"}},
    {"EngineRefusesVariable", "xls", [](TestSheet&, Recorder& r) { r.engine.failAddUserVarAt = 0; },
     0,
     {"OpenEnvironment @own", "InitUserDict 7 1", "WaitCursor begin", "AddUserVar 7 0 [T] 1 0 15",
      "GetErrorMsg 7", "CloseEnvironment 7 @own", "Beep 0xFFFFFFFF",
      "Box 0x0 [engine says no\n] @kept", "WaitCursor end"}},
    {"EngineCannotOpenOutput", "xls", [](TestSheet&, Recorder& r) { r.engine.openOutFileResult = -4; },
     0,
     {"OpenEnvironment @own", "InitUserDict 7 1", "WaitCursor begin", "AddUserVar 7 0 [T] 1 0 15",
      "OpenOutFile 7 7 out.file", "GetErrorMsg 7", "CloseEnvironment 7 @own", "Beep 0xFFFFFFFF",
      "Box 0x0 [engine says no\n] @kept", "WaitCursor end"}},
    {"CellUnreadableWhileWriting", "xls",
     // The text settles the column at row 1, so typing never reaches row 2.
     [](TestSheet& s, Recorder&) { s.text(1, 1, "a").readFailure(1, 2); }, 0,
     {"OpenEnvironment @own", "InitUserDict 7 1", "WaitCursor begin", "AddUserVar 7 0 [T] 2 255 0",
      "OpenOutFile 7 7 out.file", "SetVarData 0 [a]", "WriteRecord",
      // a record stays in progress, so the engine drops the unfinished output at close
      "SetVarMissing 0", "CloseFiles 7", "CloseEnvironment 7 @own", "Beep 0xFFFFFFFF",
      "Box 0x0 [Error reading data.] @kept", "WaitCursor end"}},
    {"EngineCannotWriteRecord", "xls", [](TestSheet&, Recorder& r) { r.engine.failWriteRecordAt = 1; },
     0,
     {"OpenEnvironment @own", "InitUserDict 7 1", "WaitCursor begin", "AddUserVar 7 0 [T] 1 0 15",
      "OpenOutFile 7 7 out.file", "SetVarData 0 1", "WriteRecord", "SetVarData 0 2", "WriteRecord",
      "GetErrorMsg 7", "CloseFiles 7", "CloseEnvironment 7 @own", "Beep 0xFFFFFFFF",
      "Box 0x0 [engine says no\n] @kept", "WaitCursor end"}},
    {"AllRowsWritten", "xls", nullptr, 1,
     {"OpenEnvironment @own", "InitUserDict 7 1", "WaitCursor begin", "AddUserVar 7 0 [T] 1 0 15",
      "OpenOutFile 7 7 out.file", "SetVarData 0 1", "WriteRecord", "SetVarData 0 2", "WriteRecord",
      "CloseFiles 7", "CloseEnvironment 7 @own", "WaitCursor end"}},
};

// GoogleTest finds this overload through the argument's type and prints the case name; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

// ExportRun already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ExportExit : public ExportRun, public ::testing::WithParamInterface<ExitCase> {};

// The tag after a box is the resource module set at that moment: @own while the run still has its
// own, @kept once it has put the caller's back. The engine's message is fetched before the
// environment is closed, and when opening failed the negative result itself is passed to fetch it.
TEST_P(ExportExit, ClosesRestoresAndReportsAsItShould) {
  const ExitCase& c = GetParam();
  TestSheet sheet(1, 2);
  sheet.title(1, "T").number(1, 1, 1).number(1, 2, 2);
  // Runs after the default cells are in place, so a case can replace one of them: readFailure(1,
  // 2) takes the place of the number 2.
  if (c.setUp) c.setUp(sheet, TheRecorder());
  EXPECT_EQ(Export(sheet, 1, 1, 1, 2, c.type), c.result);
  EXPECT_EQ(log(), c.expected) << Joined(log());
  EXPECT_EQ(GsGetResourceModule(), TheRecorder().keptModule);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Exits, ExportExit, ::testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportRun, MemoryRunningOutClosesAndRestoresLikeEveryExit) {
  TestSheet sheet(1, 2);
  sheet.title(1, "T").number(1, 1, 1).number(1, 2, 2);
  // The first allocation after the wait cursor is on is the column-type list's.
  GsSetWaitCursorHandler(
      [](void*, int begin) {
        // The event is logged before the failure is armed, because logging allocates too and could
        // use up the failure meant for the run.
        LogEvent(begin ? "WaitCursor begin" : "WaitCursor end");
        if (begin) gs_test::FailNextAllocation();
      },
      nullptr);
  // Running out of memory ends in a plain 0: no exception leaves the call, and no beep or box is
  // given.
  EXPECT_EQ(Export(sheet, 1, 1, 1, 2, "xls"), 0);
  // Disarms a failure the run may not have used, so that it cannot hit an allocation of the test
  // itself.
  gs_test::FailNextAllocation(false);
  const Log expected = {"OpenEnvironment @own", "InitUserDict 7 1", "WaitCursor begin",
                        "CloseEnvironment 7 @own", "WaitCursor end"};
  EXPECT_EQ(log(), expected) << Joined(log());
  EXPECT_EQ(GsGetResourceModule(), TheRecorder().keptModule);
}

TEST_F(ExportRun, ArgumentChecksFailWithoutAnyEffect) {
  TestSheet sheet(1, 1);
  sheet.title(1, "T").number(1, 1, 1);
  // Nonzero but not a window handle, so a check for zero alone would not be enough to refuse it.
  const uintptr_t notAWindow = window_ + 1000;
  struct Args {
    const char* name;
    uint32_t a1, a2;
    uintptr_t window;
    GsSheet sheet;
    const char* path;
  };
  // Each row spoils one argument and keeps the others valid, so a 0 can be put down to that
  // argument.
  const Args cases[] = {
      {"first value zero", 0, 1, window_, sheet.handle(), "out"},
      {"second value zero", 1, 0, window_, sheet.handle(), "out"},
      {"no window", 1, 1, notAWindow, sheet.handle(), "out"},
      {"window zero", 1, 1, 0, sheet.handle(), "out"},
      {"no worksheet", 1, 1, window_, 0, "out"},
      {"null path", 1, 1, window_, sheet.handle(), nullptr},
      {"empty path", 1, 1, window_, sheet.handle(), ""},
  };
  for (const Args& a : cases) {
    ResetRecorder();
    EXPECT_EQ(_ExportData(a.a1, a.a2, a.window, a.sheet, 1, 1, 1, 1, a.path, "xls", 0, 0, 0), 0)
        << a.name;
    // An empty log means the refusal comes before the environment is opened, and that the user is
    // shown no box.
    EXPECT_TRUE(log().empty()) << a.name << Joined(log());
    EXPECT_EQ(GsGetResourceModule(), TheRecorder().keptModule) << a.name;
  }
}

TEST_F(ExportRun, CornersInAnyOrderGiveTheSameRange) {
  TestSheet sheet(4, 12);
  // Each value tells its cell: column 3, row 10 holds 310. Rows stay below 100, so no two cells
  // share a value.
  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 12; ++r) sheet.number(c, r, c * 100 + r);
  // The same rectangle, columns 1 to 3 and rows 2 to 10, given from each of its four corners.
  const int corners[][4] = {{3, 10, 1, 2}, {1, 2, 3, 10}, {1, 10, 3, 2}, {3, 2, 1, 10}};
  for (const auto& k : corners) {
    ResetRecorder();
    ASSERT_EQ(Export(sheet, k[0], k[1], k[2], k[3], "xls"), 1);
    EXPECT_EQ(TheRecorder().declaredTypes.size(), 3u);
    // Both end rows belong to the range: 10 - 2 + 1 = 9 records.
    EXPECT_EQ(TheRecorder().recordsWritten, 9);
    // The first value is column 1, row 2; the last column 3, row 10.
    const Log& l = log();
    EXPECT_NE(std::find(l.begin(), l.end(), "SetVarData 0 102"), l.end()) << Joined(l);
    EXPECT_NE(std::find(l.begin(), l.end(), "SetVarData 2 310"), l.end()) << Joined(l);
    // 101 is column 1, row 1, just above the range.
    EXPECT_EQ(std::find(l.begin(), l.end(), "SetVarData 0 101"), l.end()) << Joined(l);
  }
  ResetRecorder();
  // Both corners on the sheet's last cell give a range of one column and one record, not an empty
  // one.
  ASSERT_EQ(Export(sheet, 4, 12, 4, 12, "xls"), 1);
  EXPECT_EQ(TheRecorder().declaredTypes.size(), 1u);
  EXPECT_EQ(TheRecorder().recordsWritten, 1);
}

struct DeclarationCase {
  const char* type;
  const char* expected;  // the AddUserVar event of a numeric, a text and a date column
};

TEST_F(ExportRun, DeclaresEachColumnByItsTypeAndFormat) {
  // Only the dBase formats declare a numeric column with 30 in the second place. The delimited
  // formats declare all three columns as text, whatever their type.
  const DeclarationCase cases[] = {
      {"xls", "1 0 15|2 255 0|4 0 15"}, {"db2", "1 30 15|2 255 0|4 0 15"},
      {"db3", "1 30 15|2 255 0|4 0 15"}, {"db", "1 0 15|2 255 0|4 0 15"},
      {"wks", "1 0 15|2 255 0|4 0 15"},  {"csv", "2 255 0|2 255 0|2 255 0"},
      {"tab", "2 255 0|2 255 0|2 255 0"},
  };
  TestSheet sheet(3, 1);
  sheet.title(1, "N").title(2, "S").title(3, "D");
  sheet.number(1, 1, 5).text(2, 1, "x").date(3, 1, 2451545.0, 1);
  for (const auto& c : cases) {
    ResetRecorder();
    ASSERT_EQ(Export(sheet, 1, 1, 3, 1, c.type), 1) << c.type;
    std::string got;
    for (const auto& e : log()) {
      if (e.rfind("AddUserVar", 0) != 0) continue;
      if (!got.empty()) got += '|';
      // Skips the bracket and the blank after it: "AddUserVar 7 0 [N] 1 0 15" leaves "1 0 15".
      got += e.substr(e.find(']') + 2);
    }
    EXPECT_EQ(got, c.expected) << c.type;
  }
}

TEST_F(ExportRun, BlankTitleNamesAVariableEmptyOutsideParadox) {
  TestSheet sheet(1, 1);
  sheet.title(1, "   ").number(1, 1, 1);
  EXPECT_EQ(Export(sheet, 1, 1, 1, 1, "xls"), 1);
  // Entry 3 follows OpenEnvironment, InitUserDict and WaitCursor begin, as xls makes no delimiter
  // calls. Under Paradox the same blank title ends the run with a message.
  EXPECT_EQ(log()[3], "AddUserVar 7 0 [] 1 0 15") << Joined(log());
}

TEST_F(ExportRun, TextInNumericColumnGoesAsTextNotAsNumberData) {
  // A number and a date make the column Numeric before the text below is ever typed.
  TestSheet sheet(1, 3);
  sheet.title(1, "T").number(1, 1, 4).date(1, 2, 2451545.0, 1).text(1, 3, "note");
  ASSERT_EQ(Export(sheet, 1, 1, 1, 3, "xls"), 1);
  // Five events come before the first value: open, dictionary, wait cursor, one variable and the
  // output file. Three rows of one value and one WriteRecord each make the six that follow.
  const Log values(log().begin() + 5, log().begin() + 11);
  const Log expected = {"SetVarData 0 4", "WriteRecord", "SetVarData 0 2451545",
                        "WriteRecord", "SetVarString 0 [note]", "WriteRecord"};
  // The column was declared numeric, so the text goes through SetVarString; in a text column of an
  // xls file it would go through SetVarData.
  EXPECT_EQ(values, expected) << Joined(log());
}

TEST_F(ExportRun, MissingCellsGoAsMissing) {
  TestSheet sheet(2, 2);
  // The empty cells do not affect the typing: column 1 is numeric by its one number, column 2 text
  // by its one text.
  sheet.title(1, "A").title(2, "B").number(1, 1, 1).text(2, 2, "t");
  ASSERT_EQ(Export(sheet, 1, 1, 2, 2, "xls"), 1);
  // Two columns mean two AddUserVar events, so the values start at entry 6. Each record makes
  // three calls, since an empty cell still gets a call of its own.
  const Log values(log().begin() + 6, log().begin() + 12);
  const Log expected = {"SetVarData 0 1",   "SetVarMissing 1",   "WriteRecord",
                        "SetVarMissing 0",  "SetVarData 1 [t]",  "WriteRecord"};
  EXPECT_EQ(values, expected) << Joined(log());
}

TEST_F(ExportRun, AnErrorCellStaysMissingWithAnEngineThatHasNoCallForIt) {
  // Our own worksheet library tells the error cell, but this engine (a host's) has only the
  // fourteen calls: the run makes only those.
  TestSheet sheet(1, 2);
  sheet.title(1, "E").other(1, 1, WK_KIND_ERROR, "#DIV/0!").text(1, 2, "t");
  ASSERT_EQ(Export(sheet, 1, 1, 1, 2, "xls"), 1);
  const Log values(log().begin() + 5, log().begin() + 9);
  const Log expected = {"SetVarMissing 0", "WriteRecord", "SetVarData 0 [t]", "WriteRecord"};
  EXPECT_EQ(values, expected) << Joined(log());
}

TEST_F(ExportRun, ExportPageDoesNothing) {
  EXPECT_EQ(_ExportPage(1, 2, 3, 4, 5, 6, 7, 8), 0);
  EXPECT_EQ(_ExportPage(0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_TRUE(log().empty());
}

}  // namespace

namespace {

TEST(SelectOutputFormat, WholeTextInAnyCaseSelectsTheFormat) {
  const struct {
    const char* type;
    int32_t format;
    const char* settings;  // the engine calls that follow, or "" for none
  } known[] = {
      {"xls", 7, ""},   {"XLS", 7, ""},   {"db", 10, ""},  {"db2", 5, ""}, {"DB3", 6, ""},
      {"wks", 0, ""},   {"wq1", 11, ""},  {"Wrk", 15, ""},
      {"csv", 18, "TxtDelimiter 3 44|TxtWriteSchema 3 0|TxtQuoteChar 3 0"},
      {"CsV", 18, "TxtDelimiter 3 44|TxtWriteSchema 3 0|TxtQuoteChar 3 0"},
      {"tab", 18, "TxtDelimiter 3 9|TxtWriteSchema 3 0|TxtQuoteChar 3 0"},
      {"TXT", 18, "TxtDelimiter 3 9|TxtWriteSchema 3 0|TxtQuoteChar 3 0"},
  };
  for (const auto& k : known) {
    ResetRecorder();
    int32_t format = -1;
    // No environment is opened here; 3 is just a handle whose number must turn up in the recorded
    // settings calls.
    EXPECT_EQ(SelectOutputFormat(k.type, &format, 3), 1) << k.type;
    EXPECT_EQ(format, k.format) << k.type;
    std::string got;
    for (const auto& e : TheRecorder().log) got += (got.empty() ? "" : "|") + e;
    EXPECT_EQ(got, k.settings) << k.type;
  }
  GsSetResourceModule(OwnModule());
  // The list type is spelled out because nullptr and the string literals would not deduce to one
  // element type. The texts are near misses: a leading dot, blanks on either side, a mere
  // beginning of a known type, and a non-ASCII letter before one.
  for (const char* unknown : std::initializer_list<const char*>{".csv", "csv ", " csv", "", "xlsx", "c", "db4", "\xC3\x89xls", nullptr}) {
    ResetRecorder();
    // The message is expected with @own, so the plug-in's module has to be set again after the
    // reset, before the call.
    GsSetResourceModule(OwnModule());
    int32_t format = -1;
    // Streaming a null char pointer is undefined, hence the substitute word.
    EXPECT_EQ(SelectOutputFormat(unknown, &format, 3), 0) << (unknown ? unknown : "null");
    // An unknown type leaves the caller's format untouched.
    EXPECT_EQ(format, -1);
    const std::vector<std::string> box = {"Box 0x10 [Unsupported file format] @own"};
    EXPECT_EQ(TheRecorder().log, box) << Joined(TheRecorder().log);
  }
  GsSetResourceModule(0);
}

}  // namespace
