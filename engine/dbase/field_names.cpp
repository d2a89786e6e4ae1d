// dBase field names from variable names (the rule is in dbase.h).
#include "engine/dbase/dbase.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "engine/core/text_codec.h"

namespace tblw::dbase {
namespace {

// Accented Latin letters U+00C0..U+00FF without their accents, upper case; "" is not a letter.
constexpr std::array<const char*, 64> kLatin1Fold = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   // C0
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS", // D0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   // E0
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "Y",  // F0
};

void AppendNameChar(char32_t c, std::string& out) {
  if (c >= 'a' && c <= 'z') {
    out.push_back(static_cast<char>(c - 'a' + 'A'));
  } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    out.push_back(static_cast<char>(c));
  } else if (c >= 0xC0 && c <= 0xFF && *kLatin1Fold[c - 0xC0] != '\0') {
    out += kLatin1Fold[c - 0xC0];
  } else if (out.empty() || out.back() != '_') {
    out.push_back('_');  // a run of other characters becomes one '_'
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

}  // namespace tblw::dbase
