// The locale test seam: a fixed table of items that stands in for the user's locale.
// Tests install it; production code never does, and then every read goes to the live locale.
#include "platform/locale_seam.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/locale_info.h"

namespace {

struct SeamTable {
  bool installed = false;
  std::vector<std::pair<uint32_t, std::optional<std::string>>> items;
};

// Constant-initialised, so the check on every read needs no guard of a first use.
constinit SeamTable seamTable;

SeamTable& Seam() { return seamTable; }

}  // namespace

namespace gs::platform {

int CopyLocaleText(const char* text, char* buffer, int length) {
  return CopyLocaleText(text, std::strlen(text), buffer, length);
}

int CopyLocaleText(const char* text, size_t textLength, char* buffer, int length) {
  size_t needed = textLength + 1;
  if (needed > static_cast<size_t>(INT32_MAX)) return 0;
  if (length == 0) return static_cast<int>(needed);
  if (length < 0 || buffer == nullptr) return 0;
  if (needed > static_cast<size_t>(length)) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, text, needed);
  return static_cast<int>(needed);
}

bool LocaleSeamRead(uint32_t lctype, char* buffer, int length, int* result) {
  const SeamTable& seam = Seam();
  if (!seam.installed) return false;
  *result = 0;
  for (const auto& [type, text] : seam.items) {
    if (type != lctype) continue;
    if (text) *result = CopyLocaleText(text->c_str(), buffer, length);
    break;
  }
  return true;
}

}  // namespace gs::platform

extern "C" {

void GsLocaleSeamInstall(const GsLocaleItem* items, size_t count) {
  SeamTable& seam = Seam();
  seam.items.clear();
  for (size_t i = 0; items != nullptr && i < count; ++i) {
    std::optional<std::string> text;
    if (items[i].text != nullptr) text = items[i].text;
    seam.items.emplace_back(items[i].lctype, std::move(text));
  }
  seam.installed = true;
}

void GsLocaleSeamReset(void) {
  SeamTable& seam = Seam();
  seam.items.clear();
  seam.installed = false;
}

}  // extern "C"
