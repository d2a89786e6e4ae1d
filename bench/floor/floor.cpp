// The floor of an export: reads a CSV file (RFC 4180 quoting), types every cell as the
// worksheet loader does (empty, number, date, date and time, time, text) and writes the cells
// as tab-separated text: numbers in their shortest round-trip form, dates as YYYY-MM-DD
// [HH:MM:SS], texts quoted when they hold a tab, a quote or a line break. It keeps one record
// at a time and writes through one large buffer: what any export has to do at the least, with
// no worksheet, no cell interface and no engine in between.
//
//   bench_floor INPUT.csv OUTPUT.tsv
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Collects output in one string and hands it to the C stream in blocks of at least 64 KiB until
// the last one. Only the string_view overload of put checks the size; the char overload just
// appends, so a quoted text grows the buffer until the next string_view, at the latest the line
// end after it. The 1024 bytes beyond kSize spare a reallocation when a short piece crosses the
// limit.
class Output {
 public:
  explicit Output(std::FILE* f) : file_(f) { buffer_.reserve(kSize + 1024); }
  ~Output() { flush(); }
  void put(std::string_view s) {
    buffer_.append(s);
    if (buffer_.size() >= kSize) flush();
  }
  void put(char c) { buffer_.push_back(c); }
  // The buffer is emptied even when the write came up short, and ok_ never turns true again. The
  // last flush in main therefore reports a failure of any earlier block.
  bool flush() {
    const bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
    buffer_.clear();
    ok_ = ok_ && ok;
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr size_t kSize = 1 << 16;
  std::FILE* file_;
  std::string buffer_;
  bool ok_ = true;
};

// Reads exactly n decimal digits from position at. The length is tested first, so callers may pass
// a position past the end of s. The callers ask for at most four digits, which keeps out far from
// overflow; after a failure its value means nothing.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// Days from 1970-01-01 of a proleptic Gregorian date (civil-from-days inverse).
int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so that a leap day is the last day of its year and shifts no
  // month after it.
  y -= m <= 2;
  // Division rounds towards zero, so negative years are moved down first. January of year 0000
  // becomes year -1 here, which must fall in era -1 with yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year from 0: March 1 gives 0, January 1 gives (153 * 10 + 2) / 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01, which
  // therefore gives 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, through the same March-based eras; ParseDate relies on the two
// agreeing for every real date.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, a year too far.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February end the March-based year, so they belong to the next calendar year.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool ParseDate(std::string_view s, double& day) {
  int y = 0, m = 0, d = 0;
  if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !Digits(s, 0, 4, y) ||
      !Digits(s, 5, 2, m) || !Digits(s, 8, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
    return false;
  // The range checks above let through days such as 2023-02-30. Converted to a day number and back
  // it comes out as 2023-03-02, and the mismatch rejects it.
  const int64_t n = DaysFromCivil(y, m, d);
  int by = 0, bm = 0, bd = 0;
  CivilFromDays(n, by, bm, bd);
  if (by != y || bm != m || bd != d) return false;
  day = static_cast<double>(n);
  return true;
}

// Takes H:MM or HH:MM, then optional :SS, then an optional fraction of one to three digits, and
// nothing after that. The result is a part of a day: 18:00 gives 0.75.
bool ParseTime(std::string_view s, double& fraction) {
  const size_t hd = (s.size() > 1 && s[1] == ':') ? 1 : 2;
  int h = 0, mi = 0, sec = 0, ms = 0;
  if (!Digits(s, 0, hd, h) || h > 23 || s.size() < hd + 3 || s[hd] != ':' ||
      !Digits(s, hd + 1, 2, mi) || mi > 59)
    return false;
  size_t at = hd + 3;
  if (at < s.size()) {
    if (s[at] != ':' || !Digits(s, at + 1, 2, sec) || sec > 59) return false;
    at += 3;
    if (at < s.size()) {
      const size_t n = s.size() - at - 1;
      if (s[at] != '.' || n < 1 || n > 3 || !Digits(s, at + 1, n, ms)) return false;
      // Scales the fraction to milliseconds by its digit count: .5 is 500, .25 is 250, .125 stays
      // 125.
      ms *= n == 1 ? 100 : n == 2 ? 10 : 1;
    }
  }
  fraction = ((h * 60.0 + mi) * 60.0 + sec + ms / 1000.0) / 86400.0;
  return true;
}

enum class Kind { Empty, Number, Date, DateTime, Time, Text };

struct Typed {
  Kind kind = Kind::Empty;
  double value = 0.0;
};

// Tries number, date, date with time, and time in turn; what fits none is text. The number comes
// first but must use up the whole field, so 2024-01-05 stops at its first hyphen and goes on to
// the date test.
Typed TypeField(std::string_view f) {
  if (f.empty()) return {};
  std::string_view n = f;
  // std::from_chars accepts no leading plus sign.
  if (n[0] == '+') n.remove_prefix(1);
  const size_t lead = !n.empty() && n[0] == '-' ? 1 : 0;
  // Asking for a digit or a point first keeps words such as inf and nan, which from_chars would
  // accept, as text.
  if (lead < n.size() && ((n[lead] >= '0' && n[lead] <= '9') || n[lead] == '.')) {
    double v = 0.0;
    const auto r = std::from_chars(n.data(), n.data() + n.size(), v);
    if (r.ec == std::errc{} && r.ptr == n.data() + n.size() && std::isfinite(v))
      return {Kind::Number, v};
  }
  double day = 0.0, fraction = 0.0;
  if (f.size() == 10 && ParseDate(f, day)) return {Kind::Date, day};
  if (f.size() > 11 && f[10] == ' ' && ParseDate(f.substr(0, 10), day) &&
      ParseTime(f.substr(11), fraction))
    return {Kind::DateTime, day + fraction};
  // The longest time, 23:59:59.999, has 12 characters.
  if (f.size() <= 12 && ParseTime(f, fraction)) return {Kind::Time, fraction};
  return {Kind::Text, 0.0};
}

// Writes v with zeros in front up to width and moves p past it; a longer number is not cut.
void Pad(char*& p, int v, int width) {
  char digits[16];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  for (auto n = r.ptr - digits; n < width; ++n) *p++ = '0';
  for (const char* q = digits; q < r.ptr; ++q) *p++ = *q;
}

void WriteCell(Output& out, std::string_view field) {
  const Typed t = TypeField(field);
  char buf[64];
  char* p = buf;
  switch (t.kind) {
    case Kind::Empty: return;
    case Kind::Number: p = std::to_chars(buf, buf + sizeof buf, t.value).ptr; break;
    case Kind::Date:
    case Kind::DateTime:
    case Kind::Time: {
      // Days before 1970 are negative, so floor is needed: -0.25 is day -1 plus 0.75, or
      // 1969-12-31 18:00:00. Truncation would pick day 0.
      const double whole = std::floor(t.value);
      if (t.kind != Kind::Time) {
        int y = 0, m = 0, d = 0;
        CivilFromDays(static_cast<int64_t>(whole), y, m, d);
        Pad(p, y, 4), *p++ = '-', Pad(p, m, 2), *p++ = '-', Pad(p, d, 2);
        if (t.kind == Kind::DateTime) *p++ = ' ';
      }
      if (t.kind != Kind::Date) {
        // Rounding to milliseconds first keeps a binary fraction just under a full second from
        // losing that second. The milliseconds are then dropped: 23:59:59.999 is written as
        // 23:59:59.
        const auto ms = static_cast<int64_t>(std::llround((t.value - whole) * 86400000.0));
        const int s = static_cast<int>(ms / 1000);
        Pad(p, s / 3600, 2), *p++ = ':', Pad(p, s / 60 % 60, 2), *p++ = ':', Pad(p, s % 60, 2);
      }
      break;
    }
    case Kind::Text:
      if (field.find_first_of("\t\"\r\n") == std::string_view::npos) {
        out.put(field);
        return;
      }
      out.put('"');
      for (char c : field) {
        if (c == '"') out.put('"');
        out.put(c);
      }
      out.put('"');
      return;
  }
  out.put(std::string_view(buf, static_cast<size_t>(p - buf)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_floor INPUT.csv OUTPUT.tsv\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  // The output is opened only after the input, so a missing input does not truncate an existing
  // output, and one null test covers both failures.
  std::FILE* outFile = in != nullptr ? std::fopen(argv[2], "wb") : nullptr;
  if (outFile == nullptr) {
    std::perror(in == nullptr ? argv[1] : argv[2]);
    return 2;
  }
  Output out(outFile);
  std::vector<char> block(1 << 16);
  std::string field;
  // quoted: inside quotes; afterQuote: the last character closed them; fieldStarted: the field has
  // had a character or an opening quote; anyField: the record already has a field, so a tab is due
  // before the next.
  bool quoted = false, afterQuote = false, fieldStarted = false, anyField = false;
  auto endField = [&](bool lineEnd) {
    if (anyField) out.put('\t');
    WriteCell(out, field);
    field.clear();
    anyField = !lineEnd;
    fieldStarted = afterQuote = false;
    if (lineEnd) out.put(std::string_view("\r\n"));
  };
  // Kept outside the read loop, so a CR LF pair split between two blocks still counts as one line
  // end.
  bool pendingCr = false;
  size_t n = 0;
  while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      const char c = block[i];
      if (pendingCr) {
        pendingCr = false;
        if (c == '\n') continue;
      }
      if (quoted) {
        if (c == '"') quoted = false, afterQuote = true;
        else field.push_back(c);
        continue;
      }
      // In "a""b" the second quote closes the field, and the third finds afterQuote set, adds a
      // quote and opens it again, giving a"b. A quote inside an unquoted field, as in 5", is an
      // ordinary character.
      if (c == '"') {
        if (afterQuote) field.push_back('"'), quoted = true;  // a doubled quote
        else if (!fieldStarted) quoted = true, fieldStarted = true;
        else field.push_back(c);
        continue;
      }
      afterQuote = false;
      if (c == ',') {
        endField(false);
      } else if (c == '\n' || c == '\r') {
        endField(true);
        pendingCr = c == '\r';
      } else {
        field.push_back(c);
        fieldStarted = true;
      }
    }
  }
  // Ends a last record that has no line break. anyField covers a file ending in a comma,
  // fieldStarted one ending in an empty quoted field.
  if (fieldStarted || anyField || !field.empty()) endField(true);
  const bool ok = out.flush() && std::ferror(in) == 0;
  std::fclose(in);
  // fclose comes first in the test so that the file is closed even after an earlier failure; it
  // can itself report a write that failed late.
  if (std::fclose(outFile) != 0 || !ok) {
    std::fprintf(stderr, "bench_floor: write failed\n");
    return 1;
  }
  return 0;
}
