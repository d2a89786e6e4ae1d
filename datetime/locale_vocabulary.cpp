// The user's date order, date and time patterns and day and month names, read from the
// locale on every call (nothing read is kept, so a change of settings applies at once).
// Each text operation owns one storage per thread that its next call on the thread overwrites.
#include "datetime/locale_vocabulary.h"

#include <cstdint>
#include <cstring>

#include "datetime/text_builder.h"
#include "datetime/text_scan.h"
#include "platform/locale_info.h"

namespace {

using gs::datetime::TextBuilder;

// A separator of up to 3 characters fits the 4-byte read. The date pattern then has at most
// 12 characters; the time pattern, with three separators, at most 17, so its storage holds 20.
constexpr int SeparatorReadLength = 4;
thread_local char DatePatternStorage[16];
thread_local char TimePatternStorage[20];
thread_local char AbbrevDayStorage[16];
thread_local char FullDayStorage[32];
thread_local char AbbrevMonthStorage[16];
thread_local char FullMonthStorage[32];

int ReadLocale(uint32_t lctype, char* buffer, int length) {
  return GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, lctype, buffer, length);
}

// The separator is the whole text the locale gives, an empty one included (the user's
// settings then join the fields directly). One the locale cannot give, or gives longer than
// 3 characters, is replaced by the one the readers fall back to.
// The caller clears the separator's storage first and a failed read clears it again, so that
// two reads of the same separator compare equal whole (a read that leaves other bytes past
// the terminator only makes the pattern be built again).
void ReadSeparator(uint32_t lctype, const char* fallback, char (&separator)[SeparatorReadLength]) {
  if (ReadLocale(lctype, separator, SeparatorReadLength) == 0) {
    std::memset(separator, 0, sizeof separator);
    TextBuilder(separator, sizeof separator).Append(fallback);
  }
}

// What a pattern storage was last built from: an export asks for the patterns once for every
// date and time cell, and the settings behind them seldom change, so the pattern is built
// again only when they have.
struct PatternSource {
  bool built = false;
  uint8_t order = 0;
  char separator[SeparatorReadLength] = {};

  bool Holds(uint8_t nowOrder, const char (&nowSeparator)[SeparatorReadLength]) const {
    return built && order == nowOrder &&
           std::memcmp(separator, nowSeparator, SeparatorReadLength) == 0;
  }
  void Keep(uint8_t nowOrder, const char (&nowSeparator)[SeparatorReadLength]) {
    built = true;
    order = nowOrder;
    std::memcpy(separator, nowSeparator, SeparatorReadLength);
  }
};
thread_local PatternSource DatePatternSource;
thread_local PatternSource TimePatternSource;

// A name the locale cannot give, or that does not fit the storage, leaves the empty text.
const char* ReadName(uint32_t lctype, char* storage, int size) {
  if (ReadLocale(lctype, storage, size) == 0) storage[0] = '\0';
  return storage;
}

uint32_t WeekdayOffset(int8_t weekday) {
  return (weekday >= 0 && weekday <= 6) ? static_cast<uint32_t>(weekday) : 0u;
}

uint32_t MonthOffset(int32_t month) {
  return (month >= 1 && month <= 12) ? static_cast<uint32_t>(month - 1) : 0u;
}

}  // namespace

extern "C" {

uint8_t LocaleDateOrder(void) {
  char buffer[8];
  if (ReadLocale(GS_LOCALE_IDATE, buffer, sizeof buffer) == 0) return 3;
  return static_cast<uint8_t>(gs::datetime::ReadDecimal(buffer) & 0xFF);
}

const char* LocaleDatePattern(void) {
  char separator[SeparatorReadLength] = {};
  ReadSeparator(GS_LOCALE_SDATE, "/", separator);
  const uint8_t order = LocaleDateOrder();
  if (DatePatternSource.Holds(order, separator)) return DatePatternStorage;
  DatePatternSource.Keep(order, separator);
  TextBuilder pattern(DatePatternStorage, sizeof DatePatternStorage);
  switch (order) {
    case 1:
      pattern.Append("d");
      pattern.Append(separator);
      pattern.Append("M");
      pattern.Append(separator);
      pattern.Append("yyyy");
      break;
    case 2:
      pattern.Append("yyyy");
      pattern.Append(separator);
      pattern.Append("M");
      pattern.Append(separator);
      pattern.Append("d");
      break;
    default:
      pattern.Append("M");
      pattern.Append(separator);
      pattern.Append("d");
      pattern.Append(separator);
      pattern.Append("yyyy");
      break;
  }
  return DatePatternStorage;
}

const char* LocaleTimePattern(void) {
  char separator[SeparatorReadLength] = {};
  ReadSeparator(GS_LOCALE_STIME, ":", separator);
  if (TimePatternSource.Holds(0, separator)) return TimePatternStorage;
  TimePatternSource.Keep(0, separator);
  TextBuilder pattern(TimePatternStorage, sizeof TimePatternStorage);
  pattern.Append("HH");
  pattern.Append(separator);
  pattern.Append("mm");
  pattern.Append(separator);
  pattern.Append("ss");
  pattern.Append(separator);
  pattern.Append("uu");
  return TimePatternStorage;
}

const char* AbbrevDayName(int8_t weekday) {
  return ReadName(GS_LOCALE_SABBREVDAYNAME1 + WeekdayOffset(weekday), AbbrevDayStorage,
                  sizeof AbbrevDayStorage);
}

const char* FullDayName(int8_t weekday) {
  return ReadName(GS_LOCALE_SDAYNAME1 + WeekdayOffset(weekday), FullDayStorage,
                  sizeof FullDayStorage);
}

const char* AbbrevMonthName(int32_t month) {
  return ReadName(GS_LOCALE_SABBREVMONTHNAME1 + MonthOffset(month), AbbrevMonthStorage,
                  sizeof AbbrevMonthStorage);
}

const char* FullMonthName(int32_t month) {
  return ReadName(GS_LOCALE_SMONTHNAME1 + MonthOffset(month), FullMonthStorage,
                  sizeof FullMonthStorage);
}

}  // extern "C"
