// Locale tables the fuzz targets pick from with one input byte: ordinary settings and the
// awkward ones a user can set (empty, blank or long separators, designators that fail).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/locale_info.h"

namespace gs_fuzz {

inline void InstallFuzzLocale(uint8_t choice) {
  static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
  static const char* const months[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};
  struct Variant {
    const char* order;
    const char* dateSep;
    const char* timeSep;
    const char* am;
    const char* pm;
    bool names;
  };
  static const Variant variants[] = {
      {"0", "/", ":", "AM", "PM", true},
      {"1", ".", ".", "", "", true},
      {"2", "", "", "vorm.", "nachm.", true},
      {"1", "   ", " ", " ", "  ", true},
      {"0", "-/-", "::.", "a.m.", "p.m.", true},
      {"7", nullptr, nullptr, nullptr, nullptr, false},  // every read fails
      {"x", "\xC3\xA9", "h", "\xE5\x8D\x88\xE5\x89\x8D", "\xE5\x8D\x88\xE5\xBE\x8C", true},
  };
  const size_t n = sizeof variants / sizeof variants[0];
  if (choice % (n + 1) == n) {  // the live process locale ("C" in the fuzzer)
    GsLocaleSeamReset();
    return;
  }
  const Variant& v = variants[choice % (n + 1)];
  std::vector<GsLocaleItem> items = {{GS_LOCALE_IDATE, v.order}, {GS_LOCALE_SDATE, v.dateSep},
                                     {GS_LOCALE_STIME, v.timeSep}, {GS_LOCALE_S1159, v.am},
                                     {GS_LOCALE_S2359, v.pm}};
  for (uint32_t i = 0; i < 7; ++i) {
    items.push_back({GS_LOCALE_SDAYNAME1 + i, v.names ? days[i] : nullptr});
    items.push_back({GS_LOCALE_SABBREVDAYNAME1 + i, v.names ? days[i] : nullptr});
  }
  for (uint32_t i = 0; i < 12; ++i) {
    items.push_back({GS_LOCALE_SMONTHNAME1 + i, v.names ? months[i] : nullptr});
    items.push_back({GS_LOCALE_SABBREVMONTHNAME1 + i, v.names ? months[i] : nullptr});
  }
  GsLocaleSeamInstall(items.data(), items.size());
}

}  // namespace gs_fuzz
