// The locale service keeps the LC_TIME locale it loaded, and the date order and separators
// worked out from its formats, while the environment names the same one: every change of
// LC_ALL, LC_TIME or LANG between two reads must still show in the second, in the names and in
// the derived items alike, including a change back to a locale read before and an LC_ALL set
// to the empty text (which names no locale, so LANG decides).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/locale_info.h"

namespace {

std::string Item(uint32_t lctype) {
  char buffer[64] = "";
  if (GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, lctype, buffer, sizeof buffer) == 0)
    return "(failed)";
  return buffer;
}

void Set(const char* name, const char* value) {
  if (value == nullptr) unsetenv(name);
  else setenv(name, value, 1);
}

TEST(LocaleReload, EveryChangeOfTheEnvironmentShowsInTheNextRead) {
  GsLocaleSeamReset();
  struct Step {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    const char* january;
    const char* dateOrder;
    const char* dateSeparator;
  } steps[] = {
      {nullptr, "de_DE.UTF-8", nullptr, "Januar", "1", "."},
      {nullptr, "de_DE.UTF-8", nullptr, "Januar", "1", "."},  // unchanged: the kept locale
      {nullptr, "sv_SE.UTF-8", nullptr, "januari", "2", "-"},
      {nullptr, "de_DE.UTF-8", nullptr, "Januar", "1", "."},  // back to one read before
      {nullptr, nullptr, "en_US.UTF-8", "January", "0", "/"},
      {"sv_SE.UTF-8", nullptr, "en_US.UTF-8", "januari", "2", "-"},
      {"", nullptr, "en_US.UTF-8", "January", "0", "/"},
      {"", "de_DE.UTF-8", "en_US.UTF-8", "Januar", "1", "."},
      {nullptr, nullptr, nullptr, "January", "0", "/"},  // nothing set: the C locale
  };
  const char* kept[3] = {std::getenv("LC_ALL"), std::getenv("LC_TIME"), std::getenv("LANG")};
  const std::string saved[3] = {kept[0] ? kept[0] : "", kept[1] ? kept[1] : "",
                                kept[2] ? kept[2] : ""};
  for (const Step& s : steps) {
    Set("LC_ALL", s.lcAll);
    Set("LC_TIME", s.lcTime);
    Set("LANG", s.lang);
    const std::string where = std::string(s.lcAll ? s.lcAll : "-") + " " +
                              (s.lcTime ? s.lcTime : "-") + " " + (s.lang ? s.lang : "-");
    EXPECT_EQ(Item(GS_LOCALE_SMONTHNAME1), s.january) << where;
    EXPECT_EQ(Item(GS_LOCALE_IDATE), s.dateOrder) << where;
    EXPECT_EQ(Item(GS_LOCALE_SDATE), s.dateSeparator) << where;
    EXPECT_EQ(Item(GS_LOCALE_STIME), ":") << where;
  }
  Set("LC_ALL", kept[0] ? saved[0].c_str() : nullptr);
  Set("LC_TIME", kept[1] ? saved[1].c_str() : nullptr);
  Set("LANG", kept[2] ? saved[2].c_str() : nullptr);
}

}  // namespace
