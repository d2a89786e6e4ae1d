// A date style the host names with a strftime-style pattern (%m/%d/%Y, %d.%m.%Y %H:%M, ...),
// read by a matcher of our own: the process locale never enters, and every system reads the
// same pattern the same way.
#ifndef GRIDSEND_WKGRID_DATE_PATTERN_H
#define GRIDSEND_WKGRID_DATE_PATTERN_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wk {

// What a matching field says, each part within its range (month 1-12, day 1-31, hour 0-23,
// minute and second 0-59, millisecond 0-999); whether the day exists in its month is the
// caller's to check.
struct DateParts {
  int32_t year = 0, month = 0, day = 0;
  int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

class DatePattern {
 public:
  // The pattern's directives: %Y (four digits), %y (two: 69-99 are 19xx, 00-68 20xx), %m, %d,
  // %H, %I, %M, %S (one or two digits; %S may be followed by a fraction of one to three
  // digits after a point), %b and %B (an English month name, full or three letters, in any
  // case), %p (AM or PM, in any case; with %I only), %% (a percent sign). Every other
  // character stands for itself. A pattern with date fields has a day, a month and a year; one
  // with time fields an hour and minutes; no field may appear twice. False with a message
  // saying what is wrong; "" compiles to no pattern.
  static bool Compile(std::string_view pattern, DatePattern& out, std::string& error);

  bool Empty() const { return items_.empty(); }
  bool HasDate() const { return hasDate_; }
  bool HasTime() const { return hasTime_; }

  // True when the whole field matches the pattern.
  bool Match(std::string_view field, DateParts& parts) const;

  enum class Kind : uint8_t {
    Literal, Year4, Year2, Month, MonthName, Day, Hour24, Hour12, Minute, Second, AmPm
  };

 private:
  struct Item {
    Kind kind = Kind::Literal;
    char literal = 0;
  };
  struct Found;
  bool MatchFrom(std::size_t item, std::string_view field, std::size_t at, Found& found) const;

  std::vector<Item> items_;
  bool hasDate_ = false, hasTime_ = false;
};

}  // namespace wk

#endif
