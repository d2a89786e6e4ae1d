// The locale's date order, patterns and names, through fixed locale tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "datetime/locale_vocabulary.h"
#include "locale_fixture.h"

namespace {

using gs_test::InstallLocale;

class VocabularyTest : public gs_test::SeamLocaleTest {};

TEST_F(VocabularyTest, Patterns) {
  struct Case {
    const char* name;
    const char* idate;  // null: the read fails
    const char* sdate;
    const char* stime;
    uint8_t order;
    const char* datePattern;
    const char* timePattern;
  } cases[] = {
      {"US English", "0", "/", ":", 0, "M/d/yyyy", "HH:mm:ss:uu"},
      {"day-month-year with a full stop", "1", ".", ":", 1, "d.M.yyyy", "HH:mm:ss:uu"},
      {"year-month-day with a hyphen", "2", "-", ".", 2, "yyyy-M-d", "HH.mm.ss.uu"},
      {"two-character separator carried whole", "1", ". ", ":", 1, "d. M. yyyy", "HH:mm:ss:uu"},
      {"failing date order", nullptr, "/", ":", 3, "M/d/yyyy", "HH:mm:ss:uu"},
      {"unknown date order", "7", "/", ":", 7, "M/d/yyyy", "HH:mm:ss:uu"},
      {"date order in its low 8 bits", "258", "/", ":", 2, "yyyy/M/d", "HH:mm:ss:uu"},
      {"negative date order", "-1", "/", ":", 0xFF, "M/d/yyyy", "HH:mm:ss:uu"},
      {"date order too long for its read", "99999999999999", "/", ":", 3, "M/d/yyyy",
       "HH:mm:ss:uu"},
      {"three-character separators fit", "0", "-/-", " : ", 0, "M-/-d-/-yyyy",
       "HH : mm : ss : uu"},
      // Separators that differ from the case before only past their first character.
      {"separators one character shorter", "0", "-/", " :", 0, "M-/d-/yyyy",
       "HH :mm :ss :uu"},
      // Empty separators are the locale's own: the fields are joined directly.
      {"empty separators", "1", "", "", 1, "dMyyyy", "HHmmssuu"},
      {"blank separators", "2", " ", " ", 2, "yyyy M d", "HH mm ss uu"},
      // A separator the locale cannot give, or gives longer than 3 characters, falls back to
      // the one the readers use.
      {"separators that cannot be read", "0", nullptr, nullptr, 0, "M/d/yyyy", "HH:mm:ss:uu"},
      {"separators too long", "2", "----", "::::", 2, "yyyy/M/d", "HH:mm:ss:uu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallLocale({{GS_LOCALE_IDATE, c.idate}, {GS_LOCALE_SDATE, c.sdate},
                   {GS_LOCALE_STIME, c.stime}});
    EXPECT_EQ(LocaleDateOrder(), c.order);
    EXPECT_STREQ(LocaleDatePattern(), c.datePattern);
    EXPECT_STREQ(LocaleTimePattern(), c.timePattern);
  }
}

TEST_F(VocabularyTest, NamesByIndex) {
  struct Case {
    int weekday;
    const char* abbrev;
    const char* full;
  } days[] = {{0, "Mon", "Monday"}, {1, "Tue", "Tuesday"}, {6, "Sun", "Sunday"},
              {7, "Mon", "Monday"}, {-1, "Mon", "Monday"}, {127, "Mon", "Monday"}};
  for (const Case& c : days) {
    SCOPED_TRACE(c.weekday);
    EXPECT_STREQ(AbbrevDayName(static_cast<int8_t>(c.weekday)), c.abbrev);
    EXPECT_STREQ(FullDayName(static_cast<int8_t>(c.weekday)), c.full);
  }
  struct MonthCase {
    int32_t month;
    const char* abbrev;
    const char* full;
  } months[] = {{1, "Jan", "January"},  {0, "Jan", "January"},   {13, "Jan", "January"},
                {12, "Dec", "December"}, {-5, "Jan", "January"}, {INT32_MIN, "Jan", "January"},
                {9, "Sep", "September"}};
  for (const MonthCase& c : months) {
    SCOPED_TRACE(c.month);
    EXPECT_STREQ(AbbrevMonthName(c.month), c.abbrev);
    EXPECT_STREQ(FullMonthName(c.month), c.full);
  }
}

// Each operation owns one storage that its next call overwrites.
TEST_F(VocabularyTest, StorageIsOverwrittenByTheNextCall) {
  const char* first = FullDayName(0);
  FullDayName(1);
  EXPECT_STREQ(first, "Tuesday");
  const char* pattern = LocaleDatePattern();
  InstallLocale({{GS_LOCALE_IDATE, "1"}, {GS_LOCALE_SDATE, "."}});
  LocaleDatePattern();
  EXPECT_STREQ(pattern, "d.M.yyyy");
}

// A name the locale cannot give, or one longer than its storage holds, is the empty text.
TEST_F(VocabularyTest, NamesThatCannotBeRead) {
  InstallLocale({{GS_LOCALE_SDAYNAME1, nullptr},
                 {GS_LOCALE_SABBREVDAYNAME1, "Abbreviation16ch"},
                 {GS_LOCALE_SMONTHNAME1, "A full name of thirty-two chars!"},
                 {GS_LOCALE_SABBREVMONTHNAME1, "Fifteen chars.."}});
  EXPECT_STREQ(FullDayName(0), "");
  EXPECT_STREQ(AbbrevDayName(0), "");
  EXPECT_STREQ(FullMonthName(1), "");
  EXPECT_STREQ(AbbrevMonthName(1), "Fifteen chars..");
  GsLocaleSeamInstall(nullptr, 0);
  EXPECT_EQ(LocaleDateOrder(), 3);
  EXPECT_STREQ(LocaleDatePattern(), "M/d/yyyy");
  EXPECT_STREQ(FullMonthName(12), "");
}

}  // namespace
