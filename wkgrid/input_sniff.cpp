#include "wkgrid/input_sniff.h"

#include <algorithm>
#include <string>
#include <vector>

namespace wk {
namespace {

constexpr char Candidates[] = {',', ';', '\t', '|'};

// The records of the sample as the reader takes them apart with delimiter: calls
// field(text) for each field (quotes removed, doubled quotes single) and
// endRecord(fields, clean) after each record, for the first SniffRecords records that are not
// blank (one empty field) and end within the sample. clean is false when a closing quote is
// followed by more of its field: what a quoted field holding another delimiter looks like.
template <typename Field, typename EndRecord>
void ForEachRecord(std::string_view sample, bool whole, char delimiter, Field&& field,
                   EndRecord&& endRecord) {
  if (sample.substr(0, 3) == "\xEF\xBB\xBF") sample.remove_prefix(3);
  std::vector<std::string> fields;
  std::string text;
  int records = 0;
  std::size_t i = 0;
  const std::size_t n = sample.size();
  while (i < n && records < SniffRecords) {
    fields.clear();
    bool quotedSeen = false;
    bool clean = true;
    bool ended = false;  // the record ended within the sample
    for (;;) {
      text.clear();
      if (i < n && sample[i] == '"') {
        quotedSeen = true;
        ++i;
        bool closed = false;
        while (i < n) {
          const char c = sample[i++];
          if (c != '"') {
            text.push_back(c);
          } else if (i < n && sample[i] == '"') {
            text.push_back('"');
            ++i;
          } else {
            closed = true;
            break;
          }
        }
        if (!closed) break;  // the sample ends inside quotes
        if (i < n && sample[i] != delimiter && sample[i] != '\n' && sample[i] != '\r')
          clean = false;
      }
      while (i < n && sample[i] != delimiter && sample[i] != '\n' && sample[i] != '\r')
        text.push_back(sample[i++]);
      fields.push_back(text);
      if (i == n) {
        ended = whole;
        break;
      }
      const char c = sample[i++];
      if (c == delimiter) continue;
      if (c == '\r' && i < n && sample[i] == '\n') ++i;
      ended = true;
      break;
    }
    if (!ended) return;
    if (fields.size() == 1 && fields[0].empty() && !quotedSeen) continue;  // a blank line
    for (const std::string& f : fields) field(std::string_view(f));
    endRecord(fields.size(), clean);
    ++records;
  }
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Digits from i; their count.
std::size_t Digits(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  while (i < s.size() && Digit(s[i])) ++i;
  return i - start;
}

// An integer part from i grouped by thousands with separator: 1-3 digits, then groups of a
// separator and three digits, at least one group.
bool Grouped(std::string_view s, std::size_t& i, char separator) {
  std::size_t at = i;
  const std::size_t lead = Digits(s, at);
  if (lead < 1 || lead > 3) return false;
  int groups = 0;
  while (at < s.size() && s[at] == separator) {
    std::size_t after = at + 1;
    if (Digits(s, after) != 3) return false;
    at = after;
    ++groups;
  }
  if (groups == 0) return false;
  i = at;
  return true;
}

std::size_t Sign(std::string_view s) { return !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0; }

// 1234,5  1.234,5  -0,5
bool DecimalCommaNumber(std::string_view s) {
  std::size_t i = Sign(s);
  if (!Grouped(s, i, '.') && Digits(s, i) == 0) return false;
  if (i >= s.size() || s[i] != ',') return false;
  ++i;
  return Digits(s, i) > 0 && i == s.size();
}

// An optional exponent from i to the end.
bool ExponentToEnd(std::string_view s, std::size_t i) {
  if (i == s.size()) return true;
  if (s[i] != 'e' && s[i] != 'E') return false;
  ++i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  return Digits(s, i) > 0 && i == s.size();
}

// 1234.5  .5  1.5e3  1,234.5: a number only with a decimal point. 1.234 and 1.234.567 are
// not among them: with a decimal comma the point groups their thousands.
bool DecimalPointNumber(std::string_view s) {
  const std::size_t sign = Sign(s);
  std::size_t i = sign;
  if (Grouped(s, i, ',')) {
    if (i >= s.size() || s[i] != '.') return false;
    ++i;
    return Digits(s, i) > 0 && ExponentToEnd(s, i);
  }
  i = sign;
  std::size_t groupedEnd = sign;
  if (Grouped(s, groupedEnd, '.') && groupedEnd == s.size()) return false;
  const std::size_t whole = Digits(s, i);
  if (i >= s.size() || s[i] != '.') return false;
  ++i;
  const std::size_t fraction = Digits(s, i);
  return whole + fraction > 0 && ExponentToEnd(s, i);
}

}  // namespace

char SniffDelimiter(std::string_view sample, bool whole) {
  struct Count {
    char delimiter;
    bool same = true;        // every record has as many fields as the first
    bool everywhere = true;  // every record has more than one field
    bool clean = true;       // no record has a quoted field that goes on past its quote
    std::size_t first = 0, total = 0, records = 0;
  };
  std::vector<Count> counts;
  for (char d : Candidates) {
    Count c{d};
    ForEachRecord(sample, whole, d, [](std::string_view) {},
                  [&](std::size_t fields, bool clean) {
                    if (c.records == 0) c.first = fields;
                    if (fields != c.first) c.same = false;
                    if (fields < 2) c.everywhere = false;
                    if (!clean) c.clean = false;
                    c.total += fields;
                    ++c.records;
                  });
    // A delimiter that splits a record inside quotes is not the file's.
    if (c.records > 0 && c.clean) counts.push_back(c);
  }
  const Count* best = nullptr;
  for (const Count& c : counts) {
    if (c.same && c.everywhere && (best == nullptr || c.first > best->first)) best = &c;
  }
  if (best != nullptr) return best->delimiter;
  for (const Count& c : counts) {
    if (c.everywhere && (best == nullptr || c.total > best->total)) best = &c;
  }
  return best != nullptr ? best->delimiter : ',';
}

bool SniffDecimalComma(std::string_view sample, bool whole, char delimiter) {
  int withComma = 0, withPoint = 0;
  ForEachRecord(
      sample, whole, delimiter,
      [&](std::string_view field) {
        if (DecimalCommaNumber(field)) ++withComma;
        else if (DecimalPointNumber(field)) ++withPoint;
      },
      [](std::size_t, bool) {});
  return withComma > 0 && withPoint == 0;
}

const char* LooksLikeUtf16(std::string_view sample) {
  const std::size_t n = std::min<std::size_t>(sample.size(), 4096) & ~std::size_t{1};
  if (n < 4) return nullptr;
  std::size_t evenNul = 0, oddNul = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    evenNul += sample[i] == '\0' ? 1 : 0;
    oddNul += sample[i + 1] == '\0' ? 1 : 0;
  }
  // Nine in ten of the code units ASCII, and no more than one in ten NUL characters.
  const std::size_t units = n / 2;
  const auto most = [&](std::size_t nuls) { return nuls * 10 >= units * 9; };
  const auto few = [&](std::size_t nuls) { return nuls * 10 <= units; };
  if (most(oddNul) && few(evenNul)) return "utf-16le";
  if (most(evenNul) && few(oddNul)) return "utf-16be";
  return nullptr;
}

}  // namespace wk
