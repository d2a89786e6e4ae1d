// Paradox field values and field names.
#include "engine/paradox/values.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <unordered_set>

namespace tblw::paradox {
namespace {

// High byte first: the byte order of every Paradox field value.
void PutBigEndian(uint64_t bits, uint8_t* out, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    out[i] = static_cast<uint8_t>(bits >> (8 * (size - 1 - i)));
  }
}

// A double with its sign flipped for Paradox: positives get the top bit, negatives are
// inverted whole, so the bytes compare as the numbers do.
uint64_t FlipDoubleSign(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  constexpr uint64_t kSign = uint64_t{1} << 63;
  return (bits & kSign) ? ~bits : (bits | kSign);
}

// A two's-complement integer with its top bit flipped for Paradox.
uint32_t FlipIntegerSign(int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000u; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

void TrimBlanks(std::string& s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  size_t begin = 0;
  while (begin < end && s[begin] == ' ') ++begin;
  s = s.substr(begin, end - begin);
}

void CutName(std::string& s, size_t length) {
  if (s.size() > length) s.resize(length);
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Characters that Paradox refuses in field names: control characters, and the brackets,
// braces and parentheses that its query and script languages use around names.
bool IsForbiddenInName(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return true;
  switch (cp) {
    case U'[': case U']': case U'{': case U'}': case U'(': case U')':
      return true;
    default:
      return false;
  }
}

}  // namespace

void PutNumber(double value, uint8_t out[kNumberSize]) {
  if (!std::isfinite(value)) {
    PutBigEndian(0, out, kNumberSize);
    return;
  }
  PutBigEndian(FlipDoubleSign(value), out, kNumberSize);
}

void PutDay(int32_t day, uint8_t out[kDateSize]) {
  PutBigEndian(FlipIntegerSign(day), out, kDateSize);
}

DayOutcome ParadoxDay(double dateValue, int32_t* day, CivilDate* civil) {
  if (!std::isfinite(dateValue)) return DayOutcome::Blank;
  const std::optional<CivilDate> date = DateValueToCivil(dateValue);
  if (!date) return DayOutcome::OutOfRange;
  if (civil != nullptr) *civil = *date;
  if (date->year < kFirstDateYear || date->year > kLastDateYear) return DayOutcome::OutOfRange;
  *day = static_cast<int32_t>(ProlepticGregorianDayCount(*date));
  return DayOutcome::Day;
}

bool ReadNumberText(std::string_view text, double* value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // from_chars takes a '-' but no '+'.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *value = v;
  return true;
}

std::vector<std::string> FieldNames(std::span<const std::string> declared,
                                    NameChanges* changes) {
  NameChanges counted;
  std::vector<std::string> names;
  names.reserve(declared.size());
  std::unordered_set<std::string> taken;  // upper-cased names already given
  std::u32string decoded;
  std::string name;
  for (size_t i = 0; i < declared.size(); ++i) {
    DecodeHostText(declared[i], decoded);
    char32_t previous = 0;
    bool renamed = false;
    for (char32_t& cp : decoded) {
      const char32_t original = cp;
      if (IsForbiddenInName(cp) || (cp == U'>' && previous == U'-')) {
        cp = U'_';
        renamed = true;
      }
      previous = original;
    }
    counted.replaced += EncodeCodePage(decoded, kCodePage, name);
    TrimBlanks(name);
    const size_t whole = name.size();
    CutName(name, kMaxFieldNameLength);
    if (name.size() < whole) ++counted.cut;
    if (name == "#") {  // "#" alone stands for the record number
      name = "_";
      renamed = true;
    }
    if (name.empty()) {
      name = "Field" + std::to_string(i + 1);
      renamed = true;
    }
    if (taken.count(AsciiUpper(name)) != 0) {
      renamed = true;
      const std::string base = name;
      for (size_t n = 2;; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        std::string candidate = base;
        CutName(candidate, kMaxFieldNameLength - suffix.size());
        candidate += suffix;
        if (taken.count(AsciiUpper(candidate)) == 0) {
          name = candidate;
          break;
        }
      }
    }
    if (renamed) ++counted.renamed;
    taken.insert(AsciiUpper(name));
    names.push_back(name);
  }
  if (changes != nullptr) *changes = counted;
  return names;
}

}  // namespace tblw::paradox
