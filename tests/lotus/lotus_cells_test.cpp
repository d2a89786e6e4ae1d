// A number cell's width is the length of its shortest text, std::to_chars(v): the fixed form,
// or the scientific one where that is shorter. Integers take a short path that counts digits;
// it must agree with the conversion wherever the two forms trade places.
#include "engine/lotus_cells.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace tblw::lotus {
namespace {

size_t ShortestLength(double v) {
  char buf[64];
  return static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

TEST(LotusCells, NumberWidthIsTheShortestTextsLength) {
  const double cases[] = {
      0.0, -0.0, 1.0, -1.0, 7.0, 10.0, -10.0, 100.0, 1000.0, 10000.0, 100000.0, -100000.0,
      120000.0, 1200000.0, 12000000.0, 123000000.0, 32767.0, 32768.0, -32768.0, -32769.0,
      861425548.0, 1e14, -1e14, 99999999999999.0, 999999999999999.0, -999999999999999.0,
      100000000000000.0, 101000000000000.0, 1e15, 1e16, -1e15, 123456789012345.0,
      0.5, -2865.45, 6271.28, 1e-5, 1.5e300,
  };
  std::u32string scratch;
  for (double v : cases) {
    for (const LotusFormat* format : {&kLotus123Format, &kQuattroProFormat}) {
      LotusCell cell;
      ASSERT_TRUE(PlanCell(*format, VarType::Numeric, Value{ValueKind::Number, v, {}}, cell,
                           scratch)
                      .ok())
          << v;
      EXPECT_EQ(cell.width, ShortestLength(v)) << v;
    }
  }
}

}  // namespace
}  // namespace tblw::lotus
