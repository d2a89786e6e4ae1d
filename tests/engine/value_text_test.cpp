// Values shown as text by the writers that fall back to text (dates before 1900, numbers in
// text fields): one form for every format, whatever the process locale.
#include "engine/core/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tblw {
namespace {

struct IsoCase {
  const char* name;
  CivilDate date;
  const char* text;
};

TEST(ValueText, IsoDatesNumberYearsAsIso8601) {
  const IsoCase cases[] = {
      {"ordinary", {2000, 2, 29}, "2000-02-29"},
      {"short year padded", {7, 6, 1}, "0007-06-01"},
      {"1 BC is year 0", {-1, 12, 31}, "0000-12-31"},
      {"44 BC is -0043", {-44, 3, 15}, "-0043-03-15"},
      {"first day of the range", {-4713, 1, 1}, "-4712-01-01"},
      {"last day of the range", {9999, 12, 31}, "9999-12-31"},
  };
  for (const auto& c : cases) {
    std::string s;
    AppendIsoDate(s, c.date);
    EXPECT_EQ(s, c.text) << c.name;
  }
}

TEST(ValueText, DateValuesCarryTheirTimeOnlyWhenTheyHaveOne) {
  std::string s;
  ASSERT_TRUE(AppendIsoDateValue(s, 0.0));
  EXPECT_EQ(s, "1899-12-30");
  s.clear();
  // A Date value is a day number shifted by a whole number of days, so its fraction keeps
  // counting forward from midnight before 1899 too: -1.75 is day number 2415017.25.
  ASSERT_TRUE(AppendIsoDateValue(s, -1.75));
  EXPECT_EQ(s, "1899-12-28 06:00:00");
  s.clear();
  ASSERT_TRUE(AppendIsoDateValue(s, 36526.5 + 0.25 / 86400.0));
  EXPECT_EQ(s, "2000-01-01 12:00:00.250");
  s = "kept";
  EXPECT_FALSE(AppendIsoDateValue(s, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(AppendIsoDateValue(s, 1e12));
  EXPECT_EQ(s, "kept");
}

TEST(ValueText, ShortestNumbersReadBackExactly) {
  for (double v : {0.1, -2.5, 1e15, 1.5e-7, 123456789.012345, -0.0}) {
    const std::string s = ShortestNumberText(v);
    EXPECT_EQ(std::stod(s), v) << s;
    EXPECT_EQ(std::signbit(std::stod(s)), std::signbit(v)) << s;
  }
  EXPECT_EQ(ShortestNumberText(1e15), "1e+15");
}

}  // namespace
}  // namespace tblw
