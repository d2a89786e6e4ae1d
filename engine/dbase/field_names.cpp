// dBase field names from variable names (the rule is in dbase.h).
#include "engine/dbase/dbase.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/core/text_codec.h"
#include "platform/text_fold.h"

namespace tblw::dbase {
namespace {

// Latin letters that Unicode gives no decomposition (a stroke or a ligature is part of the
// letter), in the form that keeps a name readable in ASCII.
struct Spelled {
  char32_t letter;
  const char* ascii;
};
constexpr Spelled kUndecomposed[] = {
    {U'Æ', "AE"}, {U'æ', "AE"}, {U'Ð', "D"},  {U'ð', "D"},  {U'Ø', "O"},  {U'ø', "O"},
    {U'Þ', "TH"}, {U'þ', "TH"}, {U'ß', "SS"}, {U'ẞ', "SS"}, {U'Đ', "D"},  {U'đ', "D"},
    {U'Ħ', "H"},  {U'ħ', "H"},  {U'ı', "I"},  {U'Ł', "L"},  {U'ł', "L"},  {U'Œ', "OE"},
    {U'œ', "OE"}, {U'Ŧ', "T"},  {U'ŧ', "T"},
};

const char* UndecomposedSpelling(char32_t c) {
  for (const Spelled& s : kUndecomposed) {
    if (s.letter == c) return s.ascii;
  }
  return nullptr;
}

// The combining marks a decomposition puts after its base letter (accents, cedillas, carons).
bool IsCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

void AppendSeparator(std::string& out) {
  if (out.empty() || out.back() != '_') out.push_back('_');  // a run becomes one '_'
}

// Appends an ASCII letter or digit upper-cased, or a letter spelled in ASCII; false for
// anything else.
bool AppendAscii(char32_t c, std::string& out) {
  if (c >= 'a' && c <= 'z') {
    out.push_back(static_cast<char>(c - 'a' + 'A'));
  } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    out.push_back(static_cast<char>(c));
  } else if (const char* spelled = UndecomposedSpelling(c)) {
    out += spelled;
  } else {
    return false;
  }
  return true;
}

// A character in ASCII: itself, or its compatibility decomposition with the marks dropped
// (Č is C, ﬁ is FI), or a letter spelled out; every other character is a separator.
void AppendNameChar(char32_t c, std::string& out) {
  if (c < 0x80 || UndecomposedSpelling(c) != nullptr) {
    if (!AppendAscii(c, out)) AppendSeparator(out);
    return;
  }
  uint32_t parts[32];
  const size_t n = GsDecomposeCompat(static_cast<uint32_t>(c), parts, std::size(parts));
  if (n == 0 || !AppendAscii(parts[0], out)) {
    AppendSeparator(out);
    return;
  }
  for (size_t k = 1; k < n; ++k) {
    if (!IsCombiningMark(parts[k]) && !AppendAscii(parts[k], out)) AppendSeparator(out);
  }
}

void TrimUnderscores(std::string& s) {
  while (!s.empty() && s.back() == '_') s.pop_back();
  size_t lead = 0;
  while (lead < s.size() && s[lead] == '_') ++lead;
  s.erase(0, lead);
}

std::string BaseName(std::string_view name, size_t column) {
  std::string out;
  for (char32_t c : DecodeHostText(name)) AppendNameChar(c, out);
  TrimUnderscores(out);
  if (out.empty()) return "F" + std::to_string(column + 1);
  if (out[0] >= '0' && out[0] <= '9') out.insert(out.begin(), 'F');
  if (out.size() > kMaxNameLength) out.resize(kMaxNameLength);
  TrimUnderscores(out);
  return out;
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::vector<std::string> MakeFieldNames(std::span<const Variable> variables) {
  std::vector<std::string> names;
  names.reserve(variables.size());
  std::unordered_set<std::string> taken;
  for (size_t i = 0; i < variables.size(); ++i) {
    std::string name = BaseName(variables[i].name, i);
    for (int k = 1; taken.count(name) != 0; ++k) {
      const std::string suffix = "_" + std::to_string(k);
      std::string base = BaseName(variables[i].name, i);
      base.resize(std::min(base.size(), kMaxNameLength - suffix.size()));
      TrimUnderscores(base);
      name = base + suffix;
    }
    taken.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

std::string RenamedFields(std::span<const Variable> variables,
                          std::span<const std::string> names) {
  std::string out;
  for (size_t i = 0; i < variables.size() && i < names.size(); ++i) {
    if (AsciiUpper(variables[i].name) == names[i]) continue;
    if (!out.empty()) out += ", ";
    out += (variables[i].name.empty() ? "column " + std::to_string(i + 1) : variables[i].name) +
           " as " + names[i];
  }
  return out;
}

}  // namespace tblw::dbase
