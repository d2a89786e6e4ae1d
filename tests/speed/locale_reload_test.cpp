// The locale service keeps the LC_TIME locale it loaded while the environment names the same
// one: every change of LC_ALL, LC_TIME or LANG between two reads must still show in the second,
// including a change back to a locale read before and an LC_ALL set to the empty text (which
// names no locale, so LANG decides).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/locale_info.h"

namespace {

std::string January() {
  char buffer[64] = "";
  if (GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, GS_LOCALE_SMONTHNAME1, buffer, sizeof buffer) == 0)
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
  } steps[] = {
      {nullptr, "de_DE.UTF-8", nullptr, "Januar"},
      {nullptr, "de_DE.UTF-8", nullptr, "Januar"},  // unchanged: the kept locale
      {nullptr, "sv_SE.UTF-8", nullptr, "januari"},
      {nullptr, "de_DE.UTF-8", nullptr, "Januar"},  // back to one read before
      {nullptr, nullptr, "en_US.UTF-8", "January"},
      {"sv_SE.UTF-8", nullptr, "en_US.UTF-8", "januari"},
      {"", nullptr, "en_US.UTF-8", "January"},
      {"", "de_DE.UTF-8", "en_US.UTF-8", "Januar"},
      {nullptr, nullptr, nullptr, "January"},  // nothing set: the C locale
  };
  const char* kept[3] = {std::getenv("LC_ALL"), std::getenv("LC_TIME"), std::getenv("LANG")};
  const std::string saved[3] = {kept[0] ? kept[0] : "", kept[1] ? kept[1] : "",
                                kept[2] ? kept[2] : ""};
  for (const Step& s : steps) {
    Set("LC_ALL", s.lcAll);
    Set("LC_TIME", s.lcTime);
    Set("LANG", s.lang);
    EXPECT_EQ(January(), s.january) << (s.lcAll ? s.lcAll : "-") << " "
                                     << (s.lcTime ? s.lcTime : "-") << " "
                                     << (s.lang ? s.lang : "-");
  }
  Set("LC_ALL", kept[0] ? saved[0].c_str() : nullptr);
  Set("LC_TIME", kept[1] ? saved[1].c_str() : nullptr);
  Set("LANG", kept[2] ? saved[2].c_str() : nullptr);
}

}  // namespace
