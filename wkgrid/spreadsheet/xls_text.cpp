/*
 * Turns UTF-16 units and code page bytes into UTF-8, appended to the caller's string. The units
 * are converted by hand; byte strings have their leading ASCII copied as it is and the rest put
 * through iconv. A CodePage keeps one converter between calls: Set closes it when the page
 * changes, and the next Append to meet a byte outside ASCII opens one for the new page.
 */
#include "wkgrid/spreadsheet/xls_text.h"

#include <iconv.h>

#include <cerrno>

#include "platform/utf8_append.h"

namespace wk {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// iconv's name of a code page number as CODEPAGE records give it.
std::string IconvName(uint16_t codePage) {
  switch (codePage) {
    case 367: return "ASCII";
    case 10000:
    case 32768: return "MACINTOSH";
    case 32769: return "CP1252";  // an old writer's name for Windows-1252
    default: return "CP" + std::to_string(codePage);
  }
}

}  // namespace

void AppendUtf16(std::u16string_view units, std::string& out) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
               units[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      gsplatform::AppendUtf8(out,
                             0x10000 + ((char32_t{u} - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      gsplatform::AppendUtf8(out, Replacement);
    } else {
      gsplatform::AppendUtf8(out, u);
    }
  }
}

CodePage::~CodePage() { Close(); }

void CodePage::Close() {
  if (iconv_ != nullptr) iconv_close(static_cast<iconv_t>(iconv_));
  iconv_ = nullptr;
  opened_ = false;
}

void CodePage::Set(uint16_t codePage) {
  // Naming the same page again keeps the open converter.
  if (codePage == codePage_) return;
  Close();
  codePage_ = codePage;
}

void CodePage::Append(std::string_view bytes, std::string& out) {
  std::size_t ascii = 0;
  while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
  out.append(bytes.substr(0, ascii));
  if (ascii == bytes.size()) return;
  bytes.remove_prefix(ascii);
  if (!opened_) {
    // Set before the attempt, so that a failed open is not repeated for each string until the page
    // changes.
    opened_ = true;
    iconv_t cd = iconv_open("UTF-8", IconvName(codePage_).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "CP1252");
    iconv_ = cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
  }
  if (iconv_ == nullptr) {  // no converter at all: Latin-1, which every byte is
    for (unsigned char c : bytes) gsplatform::AppendUtf8(out, c);
    return;
  }
  const auto cd = static_cast<iconv_t>(iconv_);
  // Back to the initial state: the converter outlives the call, and nothing an earlier string left
  // in it may affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[1024];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    // E2BIG only means the buffer is full: its bytes are already appended, and the next round
    // continues from in.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte the code page lacks (or a sequence cut at the end): U+FFFD, and on.
      gsplatform::AppendUtf8(out, Replacement);
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

}  // namespace wk
