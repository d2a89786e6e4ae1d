// Column typing: what each column becomes, how far down it is read, and the mixed-time
// question of Paradox and dBase.
#include <gtest/gtest.h>

#include <algorithm>

#include "export/column_typing.h"
#include "outside/own_module.h"
#include "platform/resource_module.h"
#include "platform/user_interface.h"
#include "tests/export/recorder.h"
#include "tests/export/sheet_fixture.h"

namespace {

// One letter per row, from the top:
//   n number      N number with a DateKind but no date format (still a number)
//   d date        h time only     t date and time     u date format, DateKind 0
//   s text        w text of kind 32
//   e empty       k skipped (kind 18)
//   o other (kind 0)    x other (kind 16)   y other (kind 19)   z other (kind 33)
//   f formula giving a number   F formula giving a date   S formula giving a text
//   C formula resolving to a formula, then to a text
//   r a cell that cannot be read
void Fill(TestSheet& sheet, int column, const std::string& cells) {
  for (size_t i = 0; i < cells.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    WkFormula f{22, 3.0, nullptr, 0, 0, nullptr, 0};
    switch (cells[i]) {
      case 'n': sheet.number(column, row, 1.5); break;
      case 'N': WkSetNumber(sheet.handle(), column, row, 7.0, 0, 1, nullptr); break;
      case 'd': sheet.date(column, row, 2451545.0, 1); break;
      case 'h': sheet.date(column, row, 0.25, 2); break;
      case 't': sheet.date(column, row, 2451545.5, 3); break;
      case 'u': sheet.date(column, row, 2451545.0, 0); break;
      case 's': sheet.text(column, row, "text"); break;
      case 'w': sheet.text(column, row, "wide", 32); break;
      case 'e': break;
      case 'k': sheet.skipped(column, row); break;
      case 'o': sheet.other(column, row, 0); break;
      case 'x': sheet.other(column, row, 16); break;
      case 'y': sheet.other(column, row, 19); break;
      case 'z': sheet.other(column, row, 33); break;
      case 'f': sheet.formula(column, row, f); break;
      case 'F':
        f.number = 2451545.0, f.formatCategory = 2, f.dateKind = 1;
        sheet.formula(column, row, f);
        break;
      case 'S': f.valueKind = 1, f.text = "result"; sheet.formula(column, row, f); break;
      case 'C':
        f.valueKind = 1, f.text = "result", f.chained = 1;
        sheet.formula(column, row, f);
        break;
      case 'r': sheet.readFailure(column, row); break;
      default: FAIL() << "unknown cell letter " << cells[i];
    }
  }
}

int ReadsLogged() {
  const auto& l = TheRecorder().log;
  return static_cast<int>(std::count_if(l.begin(), l.end(),
                                        [](const std::string& e) { return e.rfind("Read ", 0) == 0; }));
}

class ColumnTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRecorder();
    MixedTimeConfirmed = 0;
    // As the export run does: the question's text comes from the plug-in's own strings.
    GsSetResourceModule(OwnModule());
  }
  void TearDown() override { GsSetResourceModule(0); }
};

struct TypingCase {
  const char* cells;
  int32_t format;
  int32_t type;
  int reads;  // rows read before the type was settled
};

TEST_F(ColumnTyping, TypesEachColumnReadingOnlyUntilSettled) {
  const TypingCase cases[] = {
      {"nnnn", 7, kColumnNumeric, 4},     // numbers alone: read to the end
      {"nnsn", 7, kColumnString, 3},      // one text makes it String at once
      {"nnnnnns", 7, kColumnString, 7},   // ... wherever it stands
      {"nds", 7, kColumnNumeric, 2},      // number and date settle it; the text is never read
      {"snd", 7, kColumnString, 1},
      {"nsd", 7, kColumnString, 2},
      {"dn", 7, kColumnNumeric, 2},       // numbers and dates in either order
      {"ddn", 10, kColumnNumeric, 3},
      {"eke", 7, kColumnString, 3},       // nothing but passed-over cells
      {"", 7, kColumnString, 0},          // no rows at all
      {"enekn", 7, kColumnNumeric, 5},    // passed-over cells change nothing
      {"kdedk", 7, kColumnDate, 5},
      {"no", 7, kColumnString, 2},        // other kinds make it String
      {"nx", 7, kColumnString, 2},
      {"ynn", 7, kColumnString, 1},
      {"zdd", 7, kColumnString, 1},
      {"w", 7, kColumnString, 1},         // kind 32 is a text
      {"NNN", 10, kColumnNumeric, 3},     // a DateKind alone does not make a date
      {"nF", 7, kColumnNumeric, 2},       // formulas count by their result
      {"ff", 7, kColumnNumeric, 2},
      {"FF", 7, kColumnDate, 2},
      {"nS", 7, kColumnString, 2},
      {"C", 7, kColumnString, 1},         // resolved a second time
      {"snr", 7, kColumnString, 1},       // the unreadable row lies below the settled type
      // dates alone: any time parts under formats other than Paradox and dBase
      {"dht", 7, kColumnDate, 3},
      {"ttt", 0, kColumnDate, 3},
      {"tht", 11, kColumnDate, 3},
      {"dt", 15, kColumnDate, 2},
      {"td", 18, kColumnDate, 2},
      // Paradox and dBase: no time parts give Date, only time parts give String
      {"ddd", 10, kColumnDate, 3},
      {"tht", 10, kColumnString, 3},
      {"hh", 5, kColumnString, 2},
      {"tt", 6, kColumnString, 2},
      {"du", 10, kColumnDate, 2},         // a date format without a DateKind has no time
  };
  for (const TypingCase& c : cases) {
    ResetRecorder();
    TestSheet sheet(1, std::max<int>(1, static_cast<int>(strlen(c.cells))));
    Fill(sheet, 1, c.cells);
    sheet.logReads();
    int32_t type = -1;
    const int32_t last = static_cast<int32_t>(strlen(c.cells));
    EXPECT_EQ(ClassifyColumn(sheet.handle(), 1, last, &type, 1, c.format), 1) << c.cells;
    EXPECT_EQ(type, c.type) << c.cells << " format " << c.format;
    EXPECT_EQ(ReadsLogged(), c.reads) << c.cells << Joined(TheRecorder().log);
  }
}

TEST_F(ColumnTyping, UnreadableCellEndsTheTypingSilently) {
  for (const char* cells : {"r", "nnr", "ekr", "ddr"}) {
    ResetRecorder();
    TestSheet sheet(1, static_cast<int>(strlen(cells)));
    Fill(sheet, 1, cells);
    int32_t type = -1;
    EXPECT_EQ(ClassifyColumn(sheet.handle(), 1, static_cast<int32_t>(strlen(cells)), &type, 1, 7), 0)
        << cells;
    EXPECT_EQ(type, -1) << cells;
    EXPECT_TRUE(TheRecorder().log.empty()) << cells << Joined(TheRecorder().log);
  }
}

TEST_F(ColumnTyping, FirstRowBelowLastGivesStringUnread) {
  TestSheet sheet(1, 3);
  Fill(sheet, 1, "nnn");
  sheet.logReads();
  int32_t type = -1;
  EXPECT_EQ(ClassifyColumn(sheet.handle(), 3, 2, &type, 1, 7), 1);
  EXPECT_EQ(type, kColumnString);
  EXPECT_TRUE(TheRecorder().log.empty());
}

TEST_F(ColumnTyping, MixedTimesAskOnceAndYesIsRemembered) {
  TestSheet sheet(2, 3);
  Fill(sheet, 1, "dtt");
  Fill(sheet, 2, "tdd");
  TheRecorder().boxAnswers = {GS_IDYES};
  std::vector<int32_t> list;
  ASSERT_EQ(ClassifyColumns(sheet.handle(), list, 1, 3, 1, 2, 5), 1);
  EXPECT_EQ(list, (std::vector<int32_t>{kColumnDate, kColumnDate}));
  const std::vector<std::string> once = {
      "Beep 0xFFFFFFFF",
      "Box 0x24 [When exported to Paradox or DBase file format, if a date\n column is not "
      "homogeneous, the time portion may got lost.\n\nDo you want to export anyway ?] @own"};
  EXPECT_EQ(TheRecorder().log, once) << Joined(TheRecorder().log);
  EXPECT_EQ(MixedTimeConfirmed, 1);

  // A later run: no question under any of the three formats.
  for (int32_t format : {5, 6, 10}) {
    TheRecorder().log.clear();
    int32_t type = -1;
    EXPECT_EQ(ClassifyColumn(sheet.handle(), 1, 3, &type, 2, format), 1);
    EXPECT_EQ(type, kColumnDate);
    EXPECT_TRUE(TheRecorder().log.empty()) << Joined(TheRecorder().log);
  }
}

TEST_F(ColumnTyping, MixedTimesAnsweredNoEndsTheTypingAndAsksAgainNextTime) {
  TestSheet sheet(3, 2);
  Fill(sheet, 1, "nn");
  Fill(sheet, 2, "dt");
  Fill(sheet, 3, "nn");
  sheet.logReads();
  TheRecorder().boxAnswers = {GS_IDNO, GS_IDNO};
  std::vector<int32_t> list;
  EXPECT_EQ(ClassifyColumns(sheet.handle(), list, 1, 2, 1, 3, 10), 0);
  // The first column's entry stays; the third column is never read.
  EXPECT_EQ(list, std::vector<int32_t>{kColumnNumeric});
  const auto& l = TheRecorder().log;
  EXPECT_EQ(std::count(l.begin(), l.end(), "Read 3 1"), 0) << Joined(l);
  EXPECT_EQ(MixedTimeConfirmed, 0);
  int32_t type = -1;
  EXPECT_EQ(ClassifyColumn(sheet.handle(), 1, 2, &type, 2, 6), 0);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(std::count_if(l.begin(), l.end(),
                          [](const std::string& e) { return e.rfind("Box 0x24", 0) == 0; }),
            2);
}

TEST_F(ColumnTyping, ColumnsInOrderAndNoneWhenFirstColumnIsBeyondLast) {
  TestSheet sheet(3, 2);
  Fill(sheet, 1, "nn");
  Fill(sheet, 2, "ss");
  Fill(sheet, 3, "dd");
  std::vector<int32_t> list;
  EXPECT_EQ(ClassifyColumns(sheet.handle(), list, 1, 2, 1, 3, 7), 1);
  EXPECT_EQ(list, (std::vector<int32_t>{kColumnNumeric, kColumnString, kColumnDate}));
  list.clear();
  sheet.logReads();
  EXPECT_EQ(ClassifyColumns(sheet.handle(), list, 1, 2, 3, 1, 7), 1);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(TheRecorder().log.empty());
}

}  // namespace
