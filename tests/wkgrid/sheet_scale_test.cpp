// A worksheet is bounded by memory alone: sizes past 32 bits are counted right, a worksheet
// that does not fit is refused with one line that says what it would need, and a loaded number
// or date keeps its written text only where the worksheet would show another one, while every
// cell still shows what it showed when each kept its text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "wkgrid/display_text.h"
#include "wkgrid/load_tuning.h"
#include "wkgrid/sheet.h"
#include "wkgrid/wkgrid.h"
#include "tests/wkgrid/shown_cell.h"

namespace {

struct Loaded {
  GsSheet sheet = 0;
  std::string error;
  ~Loaded() { WkDestroySheet(sheet); }
};

void Load(Loaded& l, const std::string& text) {
  char error[512] = "";
  if (WkLoadBuffer(text.data(), text.size(), nullptr, &l.sheet, error, sizeof error) == 0)
    l.error = error;
}

// A room for the worksheet set for one test, and the system's own given back after it.
struct FixedRoom {
  explicit FixedRoom(uint64_t bytes) { wk::SetMemoryRoom(bytes); }
  ~FixedRoom() { wk::SetMemoryRoom(0); }
};

TEST(SheetScale, SizesPastThirtyTwoBitsAreCountedRight) {
  FixedRoom room(UINT64_MAX - 1);
  struct Case {
    int64_t cells;
    uint64_t texts, need;
  } cases[] = {
      {int64_t{1} << 26, 0, uint64_t{12} << 26},               // the old ceiling
      {(int64_t{1} << 26) + 1, 0, (uint64_t{12} << 26) + 12},  // one past it
      {int64_t{65536} * INT32_MAX, 5, uint64_t{12} * 65536 * INT32_MAX + 5},
      {100000000, uint64_t{5} << 32, 1200000000 + (uint64_t{5} << 32)},
  };
  for (const Case& c : cases) {
    const wk::MemoryFit fit = wk::FitInMemory(c.cells, c.texts);
    EXPECT_EQ(fit.need, c.need) << c.cells;
    // A 32-bit build keeps to what its address space holds.
    EXPECT_EQ(fit.fits, sizeof(void*) == 8 || c.need < (uint64_t{2} << 30)) << c.cells;
  }
  EXPECT_FALSE(wk::FitInMemory(INT64_MAX, 0).fits) << "a product that would overflow";
  EXPECT_TRUE(wk::SizeAllowed(wk::MaxColumns, INT32_MAX)) << "no ceiling on cells of its own";
  EXPECT_FALSE(wk::SizeAllowed(wk::MaxColumns + 1, 1));
  EXPECT_FALSE(wk::SizeAllowed(1, int64_t{INT32_MAX} + 1));
}

TEST(SheetScale, NotFittingIsOneLineWithTheSize) {
  EXPECT_EQ(wk::DoesNotFitMessage(100000000, 2100000000),
            "the worksheet does not fit in memory: 100,000,000 cells need 2.1 GB");
  EXPECT_EQ(wk::DoesNotFitMessage(1234, 1), "the worksheet does not fit in memory: 1,234 cells "
                                            "need 0.1 GB")
      << "rounded up, never down to nothing";

  FixedRoom room(1000);
  Loaded l;
  // 3 columns x 100 rows: 3,600 bytes of cells alone.
  std::string text = "a,b,c\n";
  for (int i = 0; i < 100; ++i) text += "1,x,2020-01-05\n";
  Load(l, text);
  EXPECT_EQ(l.sheet, 0u);
  EXPECT_EQ(l.error.rfind("the worksheet does not fit in memory: 300 cells need 0.1 GB", 0), 0u)
      << l.error;
  EXPECT_EQ(WkCreateSheet(10, 10), 0u) << "1,200 bytes of cells";
  const GsSheet small = WkCreateSheet(5, 10);
  EXPECT_NE(small, 0u) << "600 bytes of cells";
  WkDestroySheet(small);
}

TEST(SheetScale, ARealRoomLetsASmallWorksheetIn) {
  ASSERT_GT(wk::MemoryRoom(), uint64_t{16} << 20) << "the system's word on its memory";
  Loaded l;
  Load(l, "a\n1\n");
  EXPECT_NE(l.sheet, 0u) << l.error;
}

// Each field as written; whether the loaded cell keeps it (else it is the generated text).
struct Written {
  const char* field;
  bool kept;
};

const Written kWritten[] = {
    {"1.5", false},         {"1.50", true},         {"1e3", true},
    {"1000", false},        {"100000", false},       {"123456789012345", false},
    {"-0.25", false},       {"-0", false},          {"0", false},
    {"0.5", false},         {"1E3", true},          {"2020-01-05", false},
    {"2020-01-05 10:30:00", false},                 {"2020-01-05 10:30", true},
    {"2020-01-05T10:30:00", true},                  {"10:30:00", false},
    {"9:05", true},         {"10:30:00.250", false}, {"10:30:00.000", true},
    {"007", false /* text */}, {"x", false /* text */},
};

TEST(SheetScale, NumbersAndDatesKeepTheirTextOnlyWhereItDiffers) {
  std::string text = "a\n";
  for (const Written& w : kWritten) text += std::string(w.field) + "\n";
  Loaded l;
  Load(l, text);
  ASSERT_NE(l.sheet, 0u) << l.error;
  wk::Sheet* sheet = wk::FindSheet(l.sheet);
  int32_t row = 1;
  for (const Written& w : kWritten) {
    SCOPED_TRACE(w.field);
    const Shown shown = At(l.sheet, 1, row);
    EXPECT_EQ(shown.text, w.field) << "FormatCellText gives the field as written";
    CellRecord r;
    ASSERT_EQ(ReadCell(l.sheet, &r, 1, row, 1, 0), 0);
    char buffer[WK_MAX_TEXT_BYTES + 1];
    GetCellText(&r, buffer);
    EXPECT_STREQ(buffer, w.field) << "so does GetCellText";
    const wk::Cell& cell = *sheet->At(1, row);
    if (cell.kind == CELL_KIND_NUMBER) {
      EXPECT_EQ((cell.flags & wk::HasDisplay) != 0, w.kept);
      double value = -1;
      GetCellNumber(&r, &value);
      EXPECT_EQ(value, sheet->NumberOf(cell)) << "the value, from the cell or the arena";
      if (cell.formatCategory == 0) {
        EXPECT_EQ(value, std::strtod(w.field, nullptr));
      }
    }
    ++row;
  }
}

TEST(SheetScale, WholeNumbersShowAsTheShortestFormOfTheirDouble) {
  std::vector<double> values;
  for (int64_t v = -2000; v <= 200000; ++v) values.push_back(static_cast<double>(v));
  for (double p = 1; p < 1e16; p *= 10) {
    for (double m : {1.0, 2.0, 12.0, 120.0, 999.0, 1001.0, 123456789.0})
      for (double s : {1.0, -1.0}) values.push_back(s * m * p);
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i)
    values.push_back(static_cast<double>(static_cast<int64_t>(random() % 2000000000000000) -
                                         1000000000000000));
  values.push_back(-0.0);
  for (double v : values) {
    // Plain digits below 10^15, scientific from there.
    char expected[64];
    const auto r = std::to_chars(expected, expected + sizeof expected, v,
                                 v == 0                     ? std::chars_format::general
                                 : std::fabs(v) < 1e15      ? std::chars_format::fixed
                                                            : std::chars_format::scientific);
    ASSERT_EQ(wk::GeneratedDisplay(v, 0, 0), std::string(expected, r.ptr)) << v;
  }
}

// A worksheet filled in many pieces on several threads keeps no gap between the pieces'
// texts: its arena is the one a load in one piece makes, byte for byte.
TEST(SheetScale, PiecesLeaveNoGapInTheTexts) {
  std::string text = "id,name,amount,when\n";
  for (int i = 0; i < 3000; ++i) {
    text += std::to_string(i) + ",name " + std::to_string(i * 7) + "," +
            (i % 3 == 0 ? "1.50" : "2.5") + ",2020-01-" + (i % 2 ? "05" : "5") + "\n";
  }
  wk::LoadTuning& tuning = wk::TheLoadTuning();
  const wk::LoadTuning saved = tuning;
  Loaded one, many;
  tuning.pieceBytes = uint64_t{1} << 30;
  Load(one, text);
  tuning.pieceBytes = 512;
  tuning.threads = 4;
  Load(many, text);
  tuning = saved;
  ASSERT_NE(one.sheet, 0u) << one.error;
  ASSERT_NE(many.sheet, 0u) << many.error;
  const wk::Sheet* a = wk::FindSheet(one.sheet);
  const wk::Sheet* b = wk::FindSheet(many.sheet);
  ASSERT_EQ(a->TextBytes(), b->TextBytes());
  for (int32_t row = 1; row <= a->Rows(); ++row)
    for (int32_t column = 1; column <= a->Columns(); ++column)
      ASSERT_EQ(At(one.sheet, column, row), At(many.sheet, column, row)) << column << "," << row;
}

}  // namespace
