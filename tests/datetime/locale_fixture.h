// Fixtures for the toolkit's suites: a fixed locale through the seam and a fixed today.
#ifndef GRIDSEND_TESTS_DATETIME_LOCALE_FIXTURE_H
#define GRIDSEND_TESTS_DATETIME_LOCALE_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "datetime/today.h"
#include "platform/locale_info.h"

namespace gs_test {

// US English settings: month-day-year, '/', ':', AM and PM, English names.
inline std::vector<GsLocaleItem> UsEnglishItems() {
  static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
  static const char* const abbrevDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const months[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};
  static const char* const abbrevMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<GsLocaleItem> items = {{GS_LOCALE_IDATE, "0"}, {GS_LOCALE_SDATE, "/"},
                                     {GS_LOCALE_STIME, ":"}, {GS_LOCALE_S1159, "AM"},
                                     {GS_LOCALE_S2359, "PM"}};
  for (uint32_t i = 0; i < 7; ++i) {
    items.push_back({GS_LOCALE_SDAYNAME1 + i, days[i]});
    items.push_back({GS_LOCALE_SABBREVDAYNAME1 + i, abbrevDays[i]});
  }
  for (uint32_t i = 0; i < 12; ++i) {
    items.push_back({GS_LOCALE_SMONTHNAME1 + i, months[i]});
    items.push_back({GS_LOCALE_SABBREVMONTHNAME1 + i, abbrevMonths[i]});
  }
  return items;
}

// The US English items with some replaced; a null text makes that read fail.
inline void InstallLocale(std::initializer_list<GsLocaleItem> changes = {}) {
  std::vector<GsLocaleItem> items = UsEnglishItems();
  for (const GsLocaleItem& change : changes) {
    bool found = false;
    for (GsLocaleItem& item : items) {
      if (item.lctype == change.lctype) {
        item.text = change.text;
        found = true;
      }
    }
    if (!found) items.push_back(change);
  }
  GsLocaleSeamInstall(items.data(), items.size());
}

// Each test starts from US English settings and 15 June 2001, and leaves nothing behind.
class SeamLocaleTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallLocale();
    gs::datetime::TodaySeamSet(true, {2001, 6, 15});
  }
  void TearDown() override {
    GsLocaleSeamReset();
    gs::datetime::TodaySeamReset();
  }
};

}  // namespace gs_test

#endif
