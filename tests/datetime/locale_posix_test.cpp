// The locale service and the toolkit under real installed locales (POSIX): the user's
// settings are selected through the environment, as a user's session selects them.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datetime/calendar.h"
#include "datetime/format.h"
#include "datetime/locale_vocabulary.h"
#include "datetime/parse.h"
#include "datetime/today.h"
#include "platform/locale_info.h"

namespace {

// Selects an installed locale through LC_ALL for the test's duration; the process's own
// locale (setlocale) is never touched.
class EnvironmentLocale {
 public:
  explicit EnvironmentLocale(const char* name) {
    if (const char* old = std::getenv("LC_ALL")) {
      had_ = true;
      old_ = old;
    }
    setenv("LC_ALL", name, 1);
  }
  ~EnvironmentLocale() {
    if (had_) {
      setenv("LC_ALL", old_.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  EnvironmentLocale(const EnvironmentLocale&) = delete;
  EnvironmentLocale& operator=(const EnvironmentLocale&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

std::string Item(uint32_t lctype) {
  char buffer[128];
  int n = GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, lctype, buffer, sizeof buffer);
  if (n == 0) return "<failed>";
  EXPECT_EQ(static_cast<size_t>(n), std::strlen(buffer) + 1);
  return buffer;
}

struct RealLocale {
  const char* name;
  const char* idate;
  const char* sdate;
  const char* stime;
  const char* am;
  const char* pm;
  const char* monday;
  const char* abbrevSunday;
  const char* march;
  const char* abbrevDecember;
  const char* datePattern;
  const char* written;  // 2415019.75 under the locale's patterns
};

const RealLocale kLocales[] = {
    {"en_US.UTF-8", "0", "/", ":", "AM", "PM", "Monday", "Sun", "March", "Dec", "M/d/yyyy",
     "12/30/1899 18:00:00:000"},
    {"en_GB.UTF-8", "1", "/", ":", "am", "pm", "Monday", "Sun", "March", "Dec", "d/M/yyyy",
     "30/12/1899 18:00:00:000"},
    {"de_DE.UTF-8", "1", ".", ":", "", "", "Montag", "So", "M\xC3\xA4rz", "Dez", "d.M.yyyy",
     "30.12.1899 18:00:00:000"},
    {"sv_SE.UTF-8", "2", "-", ":", "", "", "m\xC3\xA5ndag", "s\xC3\xB6n", "mars", "dec",
     "yyyy-M-d", "1899-12-30 18:00:00:000"},
    {"C", "0", "/", ":", "AM", "PM", "Monday", "Sun", "March", "Dec", "M/d/yyyy",
     "12/30/1899 18:00:00:000"},
};

class RealLocaleTest : public testing::TestWithParam<RealLocale> {
 protected:
  void SetUp() override { GsLocaleSeamReset(); }
};

TEST_P(RealLocaleTest, ItemsAndToolkit) {
  const RealLocale& l = GetParam();
  EnvironmentLocale env(l.name);
  EXPECT_EQ(Item(GS_LOCALE_IDATE), l.idate);
  EXPECT_EQ(Item(GS_LOCALE_SDATE), l.sdate);
  EXPECT_EQ(Item(GS_LOCALE_STIME), l.stime);
  EXPECT_EQ(Item(GS_LOCALE_S1159), l.am);
  EXPECT_EQ(Item(GS_LOCALE_S2359), l.pm);
  EXPECT_EQ(Item(GS_LOCALE_SDAYNAME1), l.monday);
  EXPECT_EQ(Item(GS_LOCALE_SABBREVDAYNAME1 + 6), l.abbrevSunday);
  EXPECT_EQ(Item(GS_LOCALE_SMONTHNAME1 + 2), l.march);
  EXPECT_EQ(Item(GS_LOCALE_SABBREVMONTHNAME1 + 11), l.abbrevDecember);

  EXPECT_STREQ(LocaleDatePattern(), l.datePattern);
  EXPECT_STREQ(LocaleTimePattern(), "HH:mm:ss:uu");
  EXPECT_STREQ(FullDayName(0), l.monday);
  EXPECT_STREQ(FullMonthName(3), l.march);

  double value = 2415019.75;
  char out[40];
  std::string date = LocaleDatePattern();
  std::string time = LocaleTimePattern();
  FormatDateTime(&value, date.c_str(), time.c_str(), out, sizeof out);
  EXPECT_STREQ(out, l.written);
  // What the toolkit writes under the locale, it reads back.
  double back = 0;
  EXPECT_EQ(ParseDateTime(out, &back), 1);
  EXPECT_EQ(back, value);
}

INSTANTIATE_TEST_SUITE_P(Locales, RealLocaleTest, testing::ValuesIn(kLocales),
                         [](const testing::TestParamInfo<RealLocale>& info) {
                           std::string n = info.param.name;
                           return n.substr(0, n.find('.'));
                         });

// The settings are read on every call: a change of the environment applies to the next one,
// and the process's own locale stays as it was.
TEST(RealLocale, ReadLiveWithoutTouchingTheProcessLocale) {
  GsLocaleSeamReset();
  std::string before = std::setlocale(LC_TIME, nullptr);
  {
    EnvironmentLocale env("de_DE.UTF-8");
    EXPECT_STREQ(FullMonthName(1), "Januar");
    setenv("LC_ALL", "sv_SE.UTF-8", 1);
    EXPECT_STREQ(FullMonthName(1), "januari");
    EXPECT_EQ(LocaleDateOrder(), 2);
  }
  EXPECT_EQ(before, std::setlocale(LC_TIME, nullptr));
}

// A locale the environment names but the system lacks leaves the process in the C locale,
// and so does the service.
TEST(RealLocale, MissingLocaleReadsAsC) {
  GsLocaleSeamReset();
  EnvironmentLocale env("xx_NOWHERE.UTF-8");
  EXPECT_EQ(Item(GS_LOCALE_IDATE), "0");
  EXPECT_EQ(Item(GS_LOCALE_SMONTHNAME1), "January");
}

// Under en_GB the designators are "am" and "pm"; a time written with them reads as meant.
TEST(RealLocale, LowerCaseDesignatorsAreFound) {
  GsLocaleSeamReset();
  EnvironmentLocale env("en_GB.UTF-8");
  double v = 0;
  ASSERT_EQ(ParseTime("10:30 pm", &v), 1);
  EXPECT_EQ(v, 22.5 / 24);
  ASSERT_EQ(ParseTime("12:15 AM", &v), 1);
  EXPECT_EQ(v, 0.25 / 24);
  double value = 2415019.75;
  EXPECT_STREQ(FormatTimePart(&value, "h:mm tt"), "6:00 pm");
}

// The contract of the read: bytes written with the terminator, the size needed for a length
// of 0, and 0 for a buffer too small, an unknown item or another locale.
TEST(RealLocale, ReadContract) {
  GsLocaleSeamReset();
  EnvironmentLocale env("en_US.UTF-8");
  char buffer[16];
  EXPECT_EQ(GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, GS_LOCALE_SMONTHNAME1 + 8, nullptr, 0), 10);
  EXPECT_EQ(GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, GS_LOCALE_SMONTHNAME1 + 8, buffer, 10), 10);
  EXPECT_STREQ(buffer, "September");
  EXPECT_EQ(GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, GS_LOCALE_SMONTHNAME1 + 8, buffer, 9), 0);
  EXPECT_EQ(GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, 0x9999, buffer, sizeof buffer), 0);
  EXPECT_EQ(GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, GS_LOCALE_SMONTHNAME1 + 12, buffer, 16), 4);
  EXPECT_STREQ(buffer, "Jan");  // 0x44 is the first abbreviated month
  EXPECT_EQ(GsGetLocaleInfo(0x0409, GS_LOCALE_IDATE, buffer, sizeof buffer), 0);
  EXPECT_EQ(GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, GS_LOCALE_IDATE, nullptr, 8), 0);
  EXPECT_EQ(GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, GS_LOCALE_IDATE, buffer, -1), 0);
}

// The seam stands in for the live locale until reset, also failing items it lacks.
TEST(RealLocale, SeamOverridesAndResets) {
  EnvironmentLocale env("de_DE.UTF-8");
  const GsLocaleItem items[] = {{GS_LOCALE_SMONTHNAME1, "Eins"}, {GS_LOCALE_IDATE, nullptr}};
  GsLocaleSeamInstall(items, 2);
  EXPECT_EQ(Item(GS_LOCALE_SMONTHNAME1), "Eins");
  EXPECT_EQ(Item(GS_LOCALE_IDATE), "<failed>");
  EXPECT_EQ(Item(GS_LOCALE_SDATE), "<failed>");
  GsLocaleSeamInstall(nullptr, 0);
  EXPECT_EQ(Item(GS_LOCALE_SMONTHNAME1), "<failed>");
  GsLocaleSeamReset();
  EXPECT_EQ(Item(GS_LOCALE_SMONTHNAME1), "Januar");
}

}  // namespace
