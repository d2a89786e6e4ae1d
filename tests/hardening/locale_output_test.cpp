// The host's settings must not break a file: locale separators that are empty, blanks or three
// characters long, reads that fail, and a comma-decimal process locale set by the host, which
// must not change one byte of any output.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "engine/core/today.h"
#include "export_host.h"
#include "fuzz/format_checks.h"
#include "platform/locale_info.h"
#include "wkgrid/wkgrid.h"

namespace hardening {
namespace {

std::vector<GsLocaleItem> Settings(const char* order, const char* dateSep, const char* timeSep,
                                   const char* am, const char* pm) {
  static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
  static const char* const months[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};
  std::vector<GsLocaleItem> items = {{GS_LOCALE_IDATE, order}, {GS_LOCALE_SDATE, dateSep},
                                     {GS_LOCALE_STIME, timeSep}, {GS_LOCALE_S1159, am},
                                     {GS_LOCALE_S2359, pm}};
  for (uint32_t i = 0; i < 7; ++i) {
    items.push_back({GS_LOCALE_SDAYNAME1 + i, days[i]});
    items.push_back({GS_LOCALE_SABBREVDAYNAME1 + i, days[i]});
  }
  for (uint32_t i = 0; i < 12; ++i) {
    items.push_back({GS_LOCALE_SMONTHNAME1 + i, months[i]});
    items.push_back({GS_LOCALE_SABBREVMONTHNAME1 + i, months[i]});
  }
  return items;
}

// Column 1 text; 2 numbers with fractions; 3 dates alone; 4 a mixed date column (dates with
// and without a time of day, and a time alone) that Paradox and dBase write as text through
// the locale's patterns; 5 times of day.
GsSheet MakeLocaleSheet() {
  GsSheet sheet = WkCreateSheet(5, 4);
  const char* titles[] = {"Name", "Amount", "Day", "Stamp", "Clock"};
  for (int32_t c = 1; c <= 5; ++c) WkSetTitle(sheet, c, titles[c - 1]);
  for (int32_t r = 1; r <= 4; ++r) {
    WkSetText(sheet, 1, r, 1, ("row " + std::to_string(r)).c_str());
    WkSetNumber(sheet, 2, r, r * 1234.5625 - 5000.125, 0, 0, nullptr);
    WkSetNumber(sheet, 3, r, 2451545.0 + r * 40, 2, 1, nullptr);
    WkSetNumber(sheet, 4, r, 2451545.0 + r * 40 + (r % 2 ? 0.0 : 0.6875), 2, r % 2 ? 1 : 3,
                nullptr);
    WkSetNumber(sheet, 5, r, 0.1 * r + 0.0001, 2, 2, nullptr);
  }
  WkSetNumber(sheet, 4, 4, 0.25, 2, 2, nullptr);  // a time alone among the dates
  return sheet;
}

class HostSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    tblw::SetTodayForTesting(tblw::CivilDay{2001, 6, 15});
    sheet_ = MakeLocaleSheet();
  }
  void TearDown() override {
    WkDestroySheet(sheet_);
    GsLocaleSeamReset();
    tblw::SetTodayForTesting(std::nullopt);
    std::setlocale(LC_ALL, "C");
  }
  // Every file type written once; the bytes by type.
  std::vector<std::string> ExportAll() {
    std::vector<std::string> files;
    for (const FileType& t : kFileTypes) {
      SCOPED_TRACE(t.type);
      const fs::path out = dir_ / (std::string("out.") + t.ext);
      const RunOutcome r = host_.Export(sheet_, out, t.type);
      EXPECT_EQ(r.result, 1);
      EXPECT_EQ(r.boxes.size(), static_cast<size_t>(r.questions));
      files.push_back(ReadAll(out));
      EXPECT_EQ(gs_checks::CheckByFormat(t.formatCode, files.back(), t.delimiter, {5, 4}), "");
      fs::remove(out);
    }
    return files;
  }
  ScratchDir dir_;
  Host host_;
  GsSheet sheet_ = 0;
};

TEST_F(HostSettings, AwkwardSeparatorsAndFailedReadsStillGiveSoundFiles) {
  const struct {
    const char* what;
    std::vector<GsLocaleItem> items;
  } cases[] = {
      {"empty separators and designators", Settings("1", "", "", "", "")},
      {"blank separators", Settings("0", " ", "   ", " ", " ")},
      {"three-character separators", Settings("2", "-/-", "::.", "a.m", "p.m")},
      {"an unknown date order", Settings("9", "/", ":", "AM", "PM")},
      {"every read failing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GsLocaleSeamInstall(c.items.data(), c.items.size());
    const std::vector<std::string> files = ExportAll();
    ASSERT_EQ(files.size(), kFileTypes.size());
  }
}

TEST_F(HostSettings, ACommaDecimalProcessLocaleChangesNoByte) {
  // The user's date settings stay fixed; only the C runtime's locale changes.
  const std::vector<GsLocaleItem> us = Settings("0", "/", ":", "AM", "PM");
  GsLocaleSeamInstall(us.data(), us.size());
  const std::vector<std::string> plain = ExportAll();
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
  ASSERT_STREQ(buffer, "1,5");  // the locale is really in force
  const std::vector<std::string> german = ExportAll();
  std::setlocale(LC_ALL, "C");
  ASSERT_EQ(german.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(german[i], plain[i]) << kFileTypes[i].type;
  }
}

}  // namespace
}  // namespace hardening
