// The texts of an xls workbook as UTF-8: the UTF-16 and one-byte forms of its unicode strings,
// and the byte strings of the older versions in the workbook's code page.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_XLS_TEXT_H
#define GRIDSEND_WKGRID_SPREADSHEET_XLS_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace wk {

// UTF-16 code units as UTF-8; a surrogate without its partner becomes U+FFFD.
void AppendUtf16(std::u16string_view units, std::string& out);

// A workbook's code page (its CODEPAGE record), decoding byte strings through iconv. A code
// page iconv does not know is read as Windows-1252, the one most older files use; a byte the
// code page lacks becomes U+FFFD.
class CodePage {
 public:
  CodePage() = default;
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;
  ~CodePage();
  void Set(uint16_t codePage);
  void Append(std::string_view bytes, std::string& out);

 private:
  void Close();
  void* iconv_ = nullptr;  // iconv_t, opened on the first byte that is not ASCII
  bool opened_ = false;
  uint16_t codePage_ = 1252;
};

}  // namespace wk

#endif
