// Locale information on POSIX: the items of the user's locale, read live on every call from
// the LC_TIME locale the process's environment selects (LC_ALL, LC_TIME, LANG), as
// setlocale(LC_ALL, "") would pick it, without changing the process's own locale.
// Texts are handed over as the locale holds them (UTF-8 under a UTF-8 locale).
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/locale_info.h"
#include "platform/locale_seam.h"

// Out of line and never specialised for its callers (GCC's noipa; clang has noinline only).
#if defined(__clang__)
#define GS_OUT_OF_LINE [[gnu::noinline]]
#else
#define GS_OUT_OF_LINE [[gnu::noipa]]
#endif

namespace {

constexpr uint32_t LocaleSystemDefault = 0x0800u;

// A loaded LC_TIME locale and what its date and time formats say: the date order and the two
// separators, worked out once when it is loaded rather than on every read.
struct TimeLocale {
  locale_t loc = static_cast<locale_t>(nullptr);
  char dateOrder[2] = {};  // "0", "1" or "2"; empty when the date format starts with no field
  bool hasDateSeparator = false;
  bool hasTimeSeparator = false;
  char dateSeparator[64] = {};
  char timeSeparator[64] = {};
  size_t dateSeparatorLength = 0;
  size_t timeSeparatorLength = 0;

  const char* item(nl_item what) const {
    const char* s = nl_langinfo_l(what, loc);
    return s != nullptr ? s : "";
  }
  void Derive();
};

// Loading a locale's data costs far more than reading an item of it, and an export reads items
// for every date and time cell it writes as text: the last locale loaded is kept, with the
// items worked out from its formats, for as long as the environment names the same one. Every
// read still looks at the environment, so a change of the user's settings applies from the
// next read on. One per thread, as nothing is locked.
class LoadedTimeLocale {
 public:
  LoadedTimeLocale() = default;
  LoadedTimeLocale(const LoadedTimeLocale&) = delete;
  LoadedTimeLocale& operator=(const LoadedTimeLocale&) = delete;
  ~LoadedTimeLocale() {
    if (locale_.loc != static_cast<locale_t>(nullptr)) freelocale(locale_.loc);
  }

  // The LC_TIME locale of the environment; the C locale when the environment names one that
  // is not installed, which is what the process itself would run under then. Null when not
  // even that can be had.
  // Kept out of line, with its object as a plain argument: inlined, or specialised for the one
  // thread's object, each use of a member would look the thread's storage up again.
  GS_OUT_OF_LINE const TimeLocale* Current() {
    if (locale_.loc != static_cast<locale_t>(nullptr) && seen_.Unchanged()) return &locale_;
    const Settings now = ReadSettings();
    const bool same = locale_.loc != static_cast<locale_t>(nullptr) && seen_.SameSettings(now);
    seen_.Keep(now);
    if (same) return &locale_;
    locale_t fresh = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (fresh == static_cast<locale_t>(nullptr)) {
      fresh = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    }
    if (locale_.loc != static_cast<locale_t>(nullptr)) freelocale(locale_.loc);
    locale_.loc = fresh;
    if (fresh == static_cast<locale_t>(nullptr)) return nullptr;
    locale_.Derive();
    return &locale_;
  }

 private:
  // What newlocale(LC_TIME_MASK, "") reads; an unset variable differs from an empty one.
  enum Name : size_t { LcAll, LcTime, Lang, LocPath, kCount };
  static constexpr size_t kNameLength[kCount] = {6, 7, 4, 7};

  // The entries "NAME=value" of the four as the environment holds them now (pointers into it,
  // null when unset).
  struct Settings {
    const char* entries[kCount] = {};
  };

  // The environment as the last full scan found it: the array, its entry pointers up to and
  // including the terminating null, and the four entries with copies of their texts. The
  // environment is unchanged for the four while all of that still holds: setenv, unsetenv and
  // putenv replace, add or remove entry pointers (or the whole array), and only a text given
  // to putenv can change in place, which the copies of the four show. Seen once, the entry
  // pointers are kept in storage that is reused, so a read that finds nothing changed neither
  // scans the texts nor allocates.
  class SeenEnvironment {
   public:
    bool Unchanged() const {
      char** const now = environ;
      if (now != array_) return false;
      if (now != nullptr) {
        // Entry by entry, each read only once the one before has matched a kept (non-null)
        // entry: an array that has lost entries, or a new, shorter one at the same address, is
        // never read past its terminator.
        const size_t count = entries_.size() - 1;
        for (size_t i = 0; i < count; ++i) {
          if (now[i] != entries_[i]) return false;
        }
        if (now[count] != nullptr) return false;
      }
      for (size_t k = 0; k < kCount; ++k) {
        if (entry_[k] != nullptr && !SameText(entry_[k], text_[k])) return false;
      }
      return true;
    }

    bool SameSettings(const Settings& now) const {
      for (size_t i = 0; i < kCount; ++i) {
        if ((entry_[i] != nullptr) != (now.entries[i] != nullptr)) return false;
        if (entry_[i] != nullptr && std::strcmp(text_[i].c_str(), now.entries[i]) != 0) {
          return false;
        }
      }
      return true;
    }

    void Keep(const Settings& now) {
      array_ = environ;
      entries_.clear();
      for (char** entry = array_; entry != nullptr && *entry != nullptr; ++entry) {
        entries_.push_back(*entry);
      }
      entries_.push_back(nullptr);
      for (size_t i = 0; i < kCount; ++i) {
        entry_[i] = now.entries[i];
        text_[i] = entry_[i] != nullptr ? entry_[i] : "";
      }
    }

   private:
    // The kept text and its terminator against the bytes at the entry now. The entry held the
    // kept text when it was seen, and only a text given to putenv can change in place, within
    // the storage that held it: every byte compared lies in there.
    static bool SameText(const char* now, const std::string& kept) {
      return std::memcmp(now, kept.c_str(), kept.size() + 1) == 0;
    }

    char** array_ = nullptr;
    std::vector<char*> entries_{nullptr};
    const char* entry_[kCount] = {};
    std::string text_[kCount];
  };

  // The entry when it is "NAME=..." for the given name.
  static const char* EntryOf(const char* entry, const char* name, size_t length) {
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=' ? entry : nullptr;
  }

  // One pass over the environment for all four, each taken at its first entry as getenv does.
  static Settings ReadSettings() {
    Settings now;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      const char* text = *entry;
      if (text[0] != 'L') continue;
      // Every name starts with 'L' and the second letter tells them apart; the texts compared
      // end at their '=' or terminator before any longer name could be read past.
      const char* found = nullptr;
      Name name = kCount;
      if (text[1] == 'C' && text[2] == '_') {
        if (text[3] == 'A') {
          name = LcAll;
          found = EntryOf(text, "LC_ALL", kNameLength[LcAll]);
        } else if (text[3] == 'T') {
          name = LcTime;
          found = EntryOf(text, "LC_TIME", kNameLength[LcTime]);
        }
      } else if (text[1] == 'A') {
        name = Lang;
        found = EntryOf(text, "LANG", kNameLength[Lang]);
      } else if (text[1] == 'O') {
        name = LocPath;
        found = EntryOf(text, "LOCPATH", kNameLength[LocPath]);
      }
      if (found != nullptr && now.entries[name] == nullptr) now.entries[name] = found;
    }
    return now;
  }

  TimeLocale locale_;
  SeenEnvironment seen_;
};

enum class Field : char { None, Day, Month, Year, Hour, Minute, Second };

Field DateField(char c) {
  switch (c) {
    case 'd': case 'e': return Field::Day;
    case 'm': case 'b': case 'B': case 'h': return Field::Month;
    case 'y': case 'Y': case 'G': case 'g': case 'C': return Field::Year;
    default: return Field::None;
  }
}

Field TimeField(char c) {
  switch (c) {
    case 'H': case 'I': case 'k': case 'l': return Field::Hour;
    case 'M': return Field::Minute;
    case 'S': return Field::Second;
    default: return Field::None;
  }
}

// What a strftime format says about its fields: the kinds of the first three, in order, and the
// literal text between the first two (the separator). Composite conversions (%D, %F, %T, %R,
// %r, %x, %X, %c) are expanded first, with the locale's own formats where they have them.
struct FieldScan {
  Field (*classify)(char) = nullptr;
  Field fields[3] = {Field::None, Field::None, Field::None};
  int count = 0;
  char separator[64] = {};
  size_t separatorLength = 0;

  void Literal(const char* text, size_t n) {
    if (count != 1) return;
    for (size_t i = 0; i < n && separatorLength + 1 < sizeof separator; ++i) {
      separator[separatorLength++] = text[i];
    }
  }
  void Conversion(Field f) {
    if (count < 3) fields[count] = f;
    ++count;
  }
};

void Scan(FieldScan& scan, const char* format, const TimeLocale& loc, int depth) {
  for (const char* p = format; *p != '\0' && scan.count < 3; ++p) {
    if (*p != '%') {
      scan.Literal(p, 1);
      continue;
    }
    ++p;
    // glibc flags and widths (%-d, %_H, %02m ...) and the E and O modifiers say nothing here.
    while (*p == '_' || *p == '-' || *p == '0' || *p == '^' || *p == '#' ||
           (*p >= '1' && *p <= '9') || *p == 'E' || *p == 'O') {
      ++p;
    }
    if (*p == '\0') break;
    const char* expansion = nullptr;
    switch (*p) {
      case 'D': expansion = "%m/%d/%y"; break;
      case 'F': expansion = "%Y-%m-%d"; break;
      case 'T': expansion = "%H:%M:%S"; break;
      case 'R': expansion = "%H:%M"; break;
      case 'r':
        expansion = loc.item(T_FMT_AMPM);
        if (*expansion == '\0') expansion = "%I:%M:%S %p";
        break;
      case 'x': expansion = loc.item(D_FMT); break;
      case 'X': expansion = loc.item(T_FMT); break;
      case 'c': expansion = loc.item(D_T_FMT); break;
      case 'n': scan.Literal("\n", 1); continue;
      case 't': scan.Literal("\t", 1); continue;
      case '%': scan.Literal("%", 1); continue;
      default: break;
    }
    if (expansion != nullptr) {
      if (depth < 4) Scan(scan, expansion, loc, depth + 1);
      continue;
    }
    Field f = scan.classify(*p);
    if (f != Field::None) scan.Conversion(f);
    // Other conversions (weekday names, designators, zones) add no text of their own here.
  }
}

FieldScan ScanFormat(const TimeLocale& loc, nl_item format, Field (*classify)(char)) {
  FieldScan scan;
  scan.classify = classify;
  Scan(scan, loc.item(format), loc, 0);
  return scan;
}

void TimeLocale::Derive() {
  const FieldScan date = ScanFormat(*this, D_FMT, DateField);
  const char* code = "";
  switch (date.count > 0 ? date.fields[0] : Field::None) {
    case Field::Month: code = "0"; break;
    case Field::Day: code = "1"; break;
    case Field::Year: code = "2"; break;
    default: break;
  }
  std::memcpy(dateOrder, code, std::strlen(code) + 1);
  hasDateSeparator = date.count >= 2;
  std::memcpy(dateSeparator, date.separator, sizeof dateSeparator);
  dateSeparatorLength = date.separatorLength;
  const FieldScan time = ScanFormat(*this, T_FMT, TimeField);
  hasTimeSeparator = time.count >= 2;
  std::memcpy(timeSeparator, time.separator, sizeof timeSeparator);
  timeSeparatorLength = time.separatorLength;
}

// Windows numbers weekdays from Monday, POSIX from Sunday.
nl_item DayItem(nl_item first, uint32_t mondayBased) {
  return static_cast<nl_item>(first + static_cast<nl_item>((mondayBased + 1) % 7));
}

// The calling thread's locale, reached once per read: the thread's storage is found through
// the dynamic linker, a call worth saving where a read is a few dozen instructions.
GS_OUT_OF_LINE const TimeLocale* CurrentTimeLocale() {
  thread_local LoadedTimeLocale loaded;
  return loaded.Current();
}

int ReadItem(uint32_t lctype, char* buffer, int length) {
  const TimeLocale* current = CurrentTimeLocale();
  if (current == nullptr) return 0;
  const TimeLocale& loc = *current;
  using gs::platform::CopyLocaleText;
  switch (lctype) {
    case GS_LOCALE_IDATE:
      return loc.dateOrder[0] != '\0' ? CopyLocaleText(loc.dateOrder, 1, buffer, length) : 0;
    case GS_LOCALE_SDATE:
      return loc.hasDateSeparator
                 ? CopyLocaleText(loc.dateSeparator, loc.dateSeparatorLength, buffer, length)
                 : 0;
    case GS_LOCALE_STIME:
      return loc.hasTimeSeparator
                 ? CopyLocaleText(loc.timeSeparator, loc.timeSeparatorLength, buffer, length)
                 : 0;
    case GS_LOCALE_S1159: return gs::platform::CopyLocaleText(loc.item(AM_STR), buffer, length);
    case GS_LOCALE_S2359: return gs::platform::CopyLocaleText(loc.item(PM_STR), buffer, length);
    default: break;
  }
  const char* text = nullptr;
  if (lctype >= GS_LOCALE_SDAYNAME1 && lctype < GS_LOCALE_SDAYNAME1 + 7) {
    text = loc.item(DayItem(DAY_1, lctype - GS_LOCALE_SDAYNAME1));
  } else if (lctype >= GS_LOCALE_SABBREVDAYNAME1 && lctype < GS_LOCALE_SABBREVDAYNAME1 + 7) {
    text = loc.item(DayItem(ABDAY_1, lctype - GS_LOCALE_SABBREVDAYNAME1));
  } else if (lctype >= GS_LOCALE_SMONTHNAME1 && lctype < GS_LOCALE_SMONTHNAME1 + 12) {
    text = loc.item(static_cast<nl_item>(MON_1 + static_cast<nl_item>(lctype - GS_LOCALE_SMONTHNAME1)));
  } else if (lctype >= GS_LOCALE_SABBREVMONTHNAME1 && lctype < GS_LOCALE_SABBREVMONTHNAME1 + 12) {
    text = loc.item(
        static_cast<nl_item>(ABMON_1 + static_cast<nl_item>(lctype - GS_LOCALE_SABBREVMONTHNAME1)));
  }
  if (text == nullptr) return 0;
  return gs::platform::CopyLocaleText(text, buffer, length);
}

}  // namespace

extern "C" int GsGetLocaleInfo(uint32_t locale, uint32_t lctype, char* buffer, int length) {
  int result = 0;
  if (gs::platform::LocaleSeamRead(lctype, buffer, length, &result)) return result;
  if (locale != GS_LOCALE_USER_DEFAULT && locale != LocaleSystemDefault) return 0;
  if (length < 0 || (length > 0 && buffer == nullptr)) return 0;
  return ReadItem(lctype, buffer, length);
}
