// The locale service keeps the LC_TIME locale it loaded, and the date order and separators
// worked out from its formats, while the environment names the same one: every change of
// LC_ALL, LC_TIME or LANG between two reads must still show in the second, in the names and in
// the derived items alike, including a change back to a locale read before and an LC_ALL set
// to the empty text (which names no locale, so LANG decides).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/locale_info.h"

// glibc's newlocale keeps the list it makes of LOCPATH's directories whenever LOCPATH is set
// (a plain C program shows the same); the LOCPATH case below would otherwise fail the leak check.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}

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

// The environment as the process had it, put back after each case: the cases below replace
// the array, clear it and change texts that putenv handed over.
class LocaleEnvironmentChange : public testing::Test {
 protected:
  void SetUp() override {
    GsLocaleSeamReset();
    saved_.clear();
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      saved_.emplace_back(*entry);
    }
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG", "LOCPATH"}) unsetenv(name);
  }
  void TearDown() override {
    clearenv();
    for (const std::string& entry : saved_) {
      const size_t equals = entry.find('=');
      if (equals == std::string::npos) continue;
      setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
  }

 private:
  std::vector<std::string> saved_;
};

// The locale the service reads, by its name for January and its date order: the C and US
// English locales give "January 0", British English "January 1", German "Januar 1",
// Swedish "januari 2".
std::string Probe() { return Item(GS_LOCALE_SMONTHNAME1) + " " + Item(GS_LOCALE_IDATE); }

// Texts handed to putenv stay in the environment, so they live for the whole run.
char placed[64];
char** replacement = nullptr;

void PlaceText(const char* text) {
  std::memset(placed, 0, sizeof placed);
  std::memcpy(placed, text, std::strlen(text));
  putenv(placed);
}

// A copy of the environment array with the LC_ALL entry made to name Swedish.
void ReplaceArray() {
  static char swedish[] = "LC_ALL=sv_SE.UTF-8";
  static std::vector<char*> entries;
  entries.clear();
  for (char** entry = environ; *entry != nullptr; ++entry) {
    entries.push_back(std::strncmp(*entry, "LC_ALL=", 7) == 0 ? swedish : *entry);
  }
  entries.push_back(nullptr);
  replacement = entries.data();
  environ = replacement;
}

TEST_F(LocaleEnvironmentChange, EveryKindOfChangeShowsInTheNextRead) {
  struct Case {
    const char* what;
    void (*before)();
    void (*change)();
    const char* seenBefore;
    const char* seenAfter;
  } cases[] = {
      {"nothing changed", [] { setenv("LC_ALL", "de_DE.UTF-8", 1); }, [] {}, "Januar 1",
       "Januar 1"},
      {"another variable added", [] { setenv("LC_ALL", "de_DE.UTF-8", 1); },
       [] { setenv("GS_RELOAD_OTHER", "1", 1); }, "Januar 1", "Januar 1"},
      {"the entry replaced", [] { setenv("LC_ALL", "de_DE.UTF-8", 1); },
       [] { setenv("LC_ALL", "sv_SE.UTF-8", 1); }, "Januar 1", "januari 2"},
      {"an entry added at the end", [] { setenv("LANG", "de_DE.UTF-8", 1); },
       [] { setenv("LC_ALL", "sv_SE.UTF-8", 1); }, "Januar 1", "januari 2"},
      {"the entry removed",
       [] {
         setenv("LANG", "de_DE.UTF-8", 1);
         setenv("LC_ALL", "sv_SE.UTF-8", 1);
       },
       [] { unsetenv("LC_ALL"); }, "januari 2", "Januar 1"},
      {"an entry before it removed, then it replaced",
       [] {
         setenv("GS_RELOAD_OTHER", "1", 1);
         setenv("LC_ALL", "de_DE.UTF-8", 1);
       },
       [] {
         unsetenv("GS_RELOAD_OTHER");
         setenv("LC_ALL", "en_GB.UTF-8", 1);
       },
       "Januar 1", "January 1"},
      {"the array replaced", [] { setenv("LC_ALL", "de_DE.UTF-8", 1); }, ReplaceArray,
       "Januar 1", "januari 2"},
      {"the environment cleared and built anew",
       [] {
         setenv("LC_ALL", "sv_SE.UTF-8", 1);
         setenv("LANG", "en_US.UTF-8", 1);
       },
       [] {
         clearenv();
         setenv("LANG", "de_DE.UTF-8", 1);
       },
       "januari 2", "Januar 1"},
      {"a putenv text changed in place", [] { PlaceText("LC_ALL=de_DE.UTF-8"); },
       [] { std::memcpy(placed + 7, "sv_SE", 5); }, "Januar 1", "januari 2"},
      {"a putenv text made shorter in place", [] { PlaceText("LC_ALL=de_DE.UTF-8"); },
       [] { placed[8] = '\0'; }, "Januar 1", "January 0"},  // "LC_ALL=d" names no locale
      {"a putenv text made longer in place", [] { PlaceText("LC_ALL=sv_SE"); },  // not installed
       [] { std::memcpy(placed, "LC_ALL=sv_SE.UTF-8", 19); }, "January 0", "januari 2"},
      {"a putenv text renamed in place",
       [] {
         setenv("LANG", "de_DE.UTF-8", 1);
         PlaceText("LC_ALL=sv_SE.UTF-8");
       },
       [] { placed[5] = 'X'; }, "januari 2", "Januar 1"},
      {"LOCPATH set", [] { setenv("LC_ALL", "de_DE.UTF-8", 1); },
       [] { setenv("LOCPATH", "/nonexistent/gridsend-locales", 1); }, "Januar 1",
       "January 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    EXPECT_EQ(Probe(), c.seenBefore);
    c.change();
    EXPECT_EQ(Probe(), c.seenAfter);
    EXPECT_EQ(Probe(), c.seenAfter);  // and it stays
    TearDown();
    SetUp();
  }
}

}  // namespace
