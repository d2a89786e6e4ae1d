#include "wkgrid/host_cell_text.h"

#include "platform/host_text.h"

namespace wk {

std::size_t CutHostOnCharBoundary(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  if (GsHostTextIsUtf8()) return CutOnCharBoundary(text, limit);
  // Walk forward by characters: a trail byte of a double-byte code page can look like a lead
  // byte, so the boundary cannot be found by stepping back.
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t len = 1;
    if (GsHostTextIsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size())
      len = 2;
    if (pos + len > limit) break;
    pos += len;
  }
  return pos;
}

std::string StoredHostText(std::string_view host, bool* cut) {
  if (GsHostTextIsUtf8()) return StoredText(host, cut);
  if (cut != nullptr) *cut = host.size() > MaxTextBytes;
  return std::string(host.substr(0, CutHostOnCharBoundary(host)));
}

std::string StoredFileText(std::string_view utf8, bool* cut) {
  if (cut != nullptr) *cut = false;
  if (GsHostTextIsUtf8()) return StoredText(utf8, cut);
  // Each character (or ill-formed byte) of the file gives at least one host byte, so the first
  // MaxTextBytes + 1 characters decide the stored text and whether it was cut; they lie within
  // the first 4 × (MaxTextBytes + 1) bytes.
  if (utf8.size() > 4 * (MaxTextBytes + 1)) utf8 = utf8.substr(0, 4 * (MaxTextBytes + 1));
  std::string sanitised;
  sanitised.reserve(utf8.size());
  AppendSanitisedUtf8(utf8, sanitised);  // a NUL would end the text early: it is U+FFFD too
  if (sanitised.empty()) return {};
  const int length = static_cast<int>(sanitised.size());
  const int needed = GsHostTextFromUtf8(sanitised.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::string host(static_cast<std::size_t>(needed), '\0');
  const int got = GsHostTextFromUtf8(sanitised.data(), length, host.data(), needed);
  host.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  if (cut != nullptr) *cut = host.size() > MaxTextBytes;
  host.resize(CutHostOnCharBoundary(host));
  return host;
}

}  // namespace wk
