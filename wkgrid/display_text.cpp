#include "wkgrid/display_text.h"

#include <bit>
#include <charconv>
#include <cmath>

#include "datetime/calendar.h"
#include "outside/cell_record.h"

namespace wk {
namespace {

// "00" to "99": a date's and a clock's fields two digits at a time.
constexpr char TwoDigitTable[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void PutTwo(char* p, uint32_t v) {
  p[0] = TwoDigitTable[2 * v];
  p[1] = TwoDigitTable[2 * v + 1];
}

// v below 10^width in exactly width digits.
inline void PutFixedDigits(char* p, uint64_t v, int width) {
  for (int i = width; i > 1; i -= 2) {
    PutTwo(p + i - 2, static_cast<uint32_t>(v % 100));
    v /= 100;
  }
  if (width % 2 == 1) p[0] = static_cast<char>('0' + v);
}

// The number of decimal digits of v: an estimate from its bit width, set right by one compare.
inline int DecimalDigits(uint64_t v) {
  static constexpr uint64_t Powers[20] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull,
                                          1000000ull, 10000000ull, 100000000ull, 1000000000ull,
                                          10000000000ull, 100000000000ull, 1000000000000ull,
                                          10000000000000ull, 100000000000000ull,
                                          1000000000000000ull, 10000000000000000ull,
                                          100000000000000000ull, 1000000000000000000ull,
                                          10000000000000000000ull};
  v |= 1;  // 0 has one digit, as 1 has
  const int estimate = (std::bit_width(v) * 1233) >> 12;  // log10(2) ~ 1233 / 4096
  return estimate + (v >= Powers[estimate] ? 1 : 0);
}

// The Gregorian day numbers whose dates have four-digit years: 14 September 1752 (the first
// Gregorian day, as calendar.cpp counts) up to 31 December 9999. Day 5,373,485 is 1 January
// 10000: 2,451,545 (1 January 2000) and 8000 years of 146,097 days per 400.
constexpr double FirstGregorianDay = 2361222.0;
constexpr double FirstFiveDigitYearDay = 5373485.0;
// Day numbers count from 1 January 4713 BC (Julian); 1 March of the year 0 (Gregorian,
// astronomical) is day 1,721,120, where the civil-from-days count below starts.
constexpr uint32_t MarchOfYearZero = 1721120;

constexpr double MillisecondsPerDay = 86400000.0;
// The least magnitude a number is shown in plain notation from.
constexpr double PlainFrom = 1e-5;

// A generated display: a shortest round-trip double is at most 24 characters; a date and time
// at most 11 + 6 + 1 + 12 (a year of a DayNumber's whole range and the clock).
class Shown {
 public:
  explicit Shown(char* text) : text_(text) {}
  void Push(char c) {
    if (n_ < GeneratedDisplayBytes) text_[n_++] = c;
  }
  // v of 0 to 10^width - 1 in exactly width digits (width 1 to 4): the fields of a date and a
  // time, nearly always, written without a division loop of their own.
  void Digits(uint32_t v, int width) {
    if (n_ + 4 > GeneratedDisplayBytes) return;
    char* p = text_ + n_;
    switch (width) {
      case 4: p[0] = static_cast<char>('0' + v / 1000); v %= 1000; ++p; [[fallthrough]];
      case 3: p[0] = static_cast<char>('0' + v / 100); v %= 100; ++p; [[fallthrough]];
      case 2: p[0] = static_cast<char>('0' + v / 10); v %= 10; ++p; [[fallthrough]];
      default: p[0] = static_cast<char>('0' + v); ++p;
    }
    n_ = static_cast<std::size_t>(p - text_);
  }
  void Padded(int64_t v, int width) {
    if (v >= 0 && v < 10000 && width == 4) return Digits(static_cast<uint32_t>(v), 4);
    if (v >= 0 && v < 100 && width == 2) return Digits(static_cast<uint32_t>(v), 2);
    if (v >= 0 && v < 1000 && width == 3) return Digits(static_cast<uint32_t>(v), 3);
    if (v < 0) {
      Push('-');
      v = -v;
    }
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    for (auto n = r.ptr - digits; n < width; ++n) Push('0');
    for (const char* p = digits; p < r.ptr; ++p) Push(*p);
  }
  // Room for count more characters: every fast path below writes at most 32 at once.
  char* Reserve(std::size_t count) {
    return n_ + count <= GeneratedDisplayBytes ? text_ + n_ : nullptr;
  }
  void Advance(std::size_t count) { n_ += count; }

  // The shortest digits that read back as the number, in plain notation from 10^-5 up to
  // below 10^15 (as the same number written plainly in a CSV file shows: 1000000, 0.00001),
  // scientific beyond (1e+15, 1.5e-07).
  void Shortest(double number) {
    const double magnitude = std::fabs(number);
    // A whole number below 10^15 is its integer's digits, which are made far faster than the
    // shortest form of a double. 0 is left to the general form, which tells -0 apart.
    if (number != 0.0 && magnitude < 1e15) {
      if (number == std::trunc(number)) {
        const auto v = static_cast<int64_t>(number);
        const uint64_t whole = static_cast<uint64_t>(v < 0 ? -v : v);
        const int digits = DecimalDigits(whole);
        if (char* p = Reserve(static_cast<std::size_t>(digits) + 1)) {
          if (v < 0) *p++ = '-';
          PutFixedDigits(p, whole, digits);
          Advance(static_cast<std::size_t>(digits + (v < 0 ? 1 : 0)));
        }
        return;
      }
      if (FewDecimals(number)) return;
    }
    const std::chars_format form = number == 0.0 || !std::isfinite(number) ? std::chars_format::general
                                   : magnitude >= PlainFrom && magnitude < 1e15
                                       ? std::chars_format::fixed
                                       : std::chars_format::scientific;
    auto r = std::to_chars(text_ + n_, text_ + GeneratedDisplayBytes, number, form);
    if (r.ec == std::errc()) n_ = static_cast<std::size_t>(r.ptr - text_);
  }
  std::string_view View() const { return {text_, n_}; }

 private:
  // A number from 10^-5 to below 10^9 with at most six decimals, in fixed notation; false,
  // writing nothing, for any other. When m / 10^6 (m a whole number below 10^15) rounds to the
  // number, that decimal reads back as it; and since two decimals of 15 significant digits or
  // fewer never round to the same double, it is the only one that short, so the shortest
  // round-trip form's digits are m's without its trailing zeros.
  bool FewDecimals(double number) {
    constexpr double Scale = 1e6;
    const double magnitude = std::fabs(number);
    if (!(magnitude < 1e9) || magnitude < PlainFrom) return false;
    // Rounded half up in integers rather than by nearbyint, a library call that keeps the
    // floating-point state: a product halfway between two whole numbers is refused by the test
    // below whichever way it rounds, and any m that passes it is the one decimal there is.
    const auto m = static_cast<uint64_t>(static_cast<int64_t>(magnitude * Scale + 0.5));
    if (static_cast<double>(m) / Scale != magnitude) return false;
    const uint64_t whole = m / 1000000;
    uint64_t fraction = m % 1000000;  // not 0: the number is not whole
    int decimals = 6;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --decimals;
    }
    const int wholeDigits = DecimalDigits(whole);
    char* p = Reserve(static_cast<std::size_t>(1 + wholeDigits + 1 + decimals));
    if (p == nullptr) return false;
    char* q = p;
    if (number < 0) *q++ = '-';
    PutFixedDigits(q, whole, wholeDigits);
    q += wholeDigits;
    *q++ = '.';
    PutFixedDigits(q, fraction, decimals);
    q += decimals;
    Advance(static_cast<std::size_t>(q - p));
    return true;
  }

  char* text_;
  std::size_t n_ = 0;
};

// The Gregorian date of a day number from 1752-09-14 to 9999-12-31, as "YYYY-MM-DD": the
// civil-from-days count of C. Neri and L. Schneider ("Euclidean affine functions and their
// application to calendar algorithms", 2022) on days since 1 March of the year 0, a year that
// begins in March; all in unsigned 32 bits but one product, exact for days below 2^30.
void PutGregorianDate(char* p, uint32_t dayNumber) {
  const uint32_t n = dayNumber - MarchOfYearZero;
  const uint32_t n1 = 4 * n + 3;
  const uint32_t century = n1 / 146097;
  const uint32_t n2 = (n1 % 146097) | 3;                       // 4 * day of the century + 3
  const uint64_t p2 = uint64_t{2939745} * n2;
  const auto yearOfCentury = static_cast<uint32_t>(p2 >> 32);
  const uint32_t dayOfYear = static_cast<uint32_t>(p2) / 2939745 / 4;  // from 1 March
  const uint32_t n3 = 2141 * dayOfYear + 197913;
  const bool january = dayOfYear >= 306;                        // January or February
  const uint32_t month = (n3 >> 16) - (january ? 12 : 0);
  const uint32_t day = (n3 & 0xFFFF) / 2141 + 1;
  const uint32_t year = 100 * century + yearOfCentury + (january ? 1 : 0);
  PutTwo(p, year / 100);
  PutTwo(p + 2, year % 100);
  p[4] = '-';
  PutTwo(p + 5, month);
  p[7] = '-';
  PutTwo(p + 8, day);
}

void PutDate(Shown& out, double number) {
  if (number >= FirstGregorianDay && number < FirstFiveDigitYearDay) {
    if (char* p = out.Reserve(10)) {
      PutGregorianDate(p, static_cast<uint32_t>(number));  // truncated, as ClampDayNumber does
      out.Advance(10);
      return;
    }
  }
  int32_t month = 0, day = 0, year = 0;
  DayNumberToDate(&number, &month, &day, &year);
  out.Padded(year, 4);
  out.Push('-');
  out.Padded(month, 2);
  out.Push('-');
  out.Padded(day, 2);
}

// FractionToTime's clock, made here: the time of day of |number| to the nearest millisecond,
// halves away from zero, a whole day coming round to midnight. number is finite.
void PutTime(Shown& out, double number) {
  char* p = out.Reserve(12);
  if (p == nullptr) return;
  const double a = std::fabs(number);
  const double f = (a - std::trunc(a)) * MillisecondsPerDay;  // 0 .. 86,400,000
  const auto total = static_cast<uint32_t>(f > 0.0 ? f + 0.5 : 0.0);
  const uint32_t ms = total % 1000;
  const uint32_t seconds = total / 1000;
  PutTwo(p, (seconds / 3600) % 24);
  p[2] = ':';
  PutTwo(p + 3, (seconds / 60) % 60);
  p[5] = ':';
  PutTwo(p + 6, seconds % 60);
  if (ms == 0) {
    out.Advance(8);
    return;
  }
  p[8] = '.';
  p[9] = static_cast<char>('0' + ms / 100);
  PutTwo(p + 10, ms % 100);
  out.Advance(12);
}

void Generate(Shown& out, double number, uint8_t formatCategory, uint8_t dateKind) {
  if (formatCategory == FORMAT_CATEGORY_DATE && std::isfinite(number)) {
    if (dateKind == DATE_KIND_DATE) {
      PutDate(out, number);
    } else if (dateKind == DATE_KIND_TIME) {
      PutTime(out, number);
    } else {
      PutDate(out, number);
      out.Push(' ');
      PutTime(out, number);
    }
    return;
  }
  out.Shortest(number);
}

enum class Plain { Shows, Unknown };

// A field in the plain decimal form that Shortest gives a number of it, read without making
// that form: '-'? whole digits, '.' and one to six decimals or none, with neither a leading
// zero nor a trailing one, whose value in integer arithmetic is the number (so that the
// number's own shortest form is these digits; see FewDecimals). Shows when that holds;
// Unknown for every other field, which is then generated and compared.
Plain PlainDecimal(std::string_view text, double number) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  if (negative != std::signbit(number)) return Plain::Unknown;
  const char* const wholeStart = p;
  uint64_t whole = 0;
  while (p != end && *p >= '0' && *p <= '9') whole = whole * 10 + static_cast<uint64_t>(*p++ - '0');
  const auto wholeDigits = p - wholeStart;
  if (wholeDigits == 0 || wholeDigits > 15) return Plain::Unknown;
  const double magnitude = std::fabs(number);
  if (p == end) {
    // A whole number below 10^15, but not 0, which the general form writes.
    if (*wholeStart == '0') return Plain::Unknown;
    return static_cast<double>(whole) == magnitude ? Plain::Shows : Plain::Unknown;
  }
  if (*p++ != '.' || wholeDigits > 9 || (*wholeStart == '0' && wholeDigits > 1))
    return Plain::Unknown;
  const char* const fractionStart = p;
  uint64_t fraction = 0;
  while (p != end && *p >= '0' && *p <= '9') fraction = fraction * 10 + static_cast<uint64_t>(*p++ - '0');
  const auto decimals = p - fractionStart;
  if (p != end || decimals == 0 || decimals > 6 || end[-1] == '0') return Plain::Unknown;
  // Below 10^-5 a number is shown in scientific notation.
  if (whole == 0 && magnitude < PlainFrom) return Plain::Unknown;
  static constexpr uint64_t Scale[7] = {1000000, 100000, 10000, 1000, 100, 10, 1};
  const uint64_t scaled = whole * 1000000 + fraction * Scale[decimals];
  // FewDecimals' own test of the number, on the scaled value it would find.
  if (static_cast<double>(scaled) / 1e6 != magnitude || magnitude == std::trunc(magnitude))
    return Plain::Unknown;
  return Plain::Shows;
}

}  // namespace

std::size_t WriteGeneratedDisplay(char* text, double number, uint8_t formatCategory,
                                  uint8_t dateKind) {
  Shown out(text);
  Generate(out, number, formatCategory, dateKind);
  return out.View().size();
}

std::string GeneratedDisplay(double number, uint8_t formatCategory, uint8_t dateKind) {
  char text[GeneratedDisplayBytes];
  return std::string(text, WriteGeneratedDisplay(text, number, formatCategory, dateKind));
}

bool ShowsAsGenerated(std::string_view text, double number, uint8_t formatCategory,
                      uint8_t dateKind) {
  // No generated display is longer than its buffer, nor empty.
  if (text.empty() || text.size() > 40) return false;
  if (formatCategory != FORMAT_CATEGORY_DATE && PlainDecimal(text, number) == Plain::Shows)
    return true;
  char shown[GeneratedDisplayBytes];
  Shown out(shown);
  Generate(out, number, formatCategory, dateKind);
  return out.View() == text;
}

}  // namespace wk
