// A whole export through _ExportData of a small worksheet built from the input, to the file
// type the input names. The run must return 1 or 0; a 0 comes with a message unless the run
// was ended silently (the date question answered No, a cell unreadable while typing); a 1
// leaves a file that passes the structural check of its format; a 0 leaves the old target.
//
// Input: file type, columns, rows, flags (bit 0: answer Yes; bit 1: an old target exists;
// bits 2-3: the range: the sheet, a part, or beyond it), then the titles and the cells,
// each drawn from the rest of the bytes (see Reader).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/gridsend.h"
#include "format_checks.h"
#include "platform/user_interface.h"
#include "platform/window_handles.h"
#include "wkgrid/wkgrid.h"

namespace fs = std::filesystem;

namespace {

struct Boxes {
  int count = 0;
  int questions = 0;
  bool yes = false;
  bool answeredNo = false;
  std::string last;
};
Boxes boxes;

int Box(void*, const char* text, uint32_t style) {
  if (text == nullptr) std::abort();
  ++boxes.count;
  boxes.last = text;
  if ((style & GS_MB_TYPEMASK) == GS_MB_YESNO) {
    ++boxes.questions;
    if (!boxes.yes) boxes.answeredNo = true;
    return boxes.yes ? GS_IDYES : GS_IDNO;
  }
  return GS_IDOK;
}

// Draws values from the fuzz input; past its end everything reads as 0.
struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  double number() {
    uint8_t b[8];
    for (uint8_t& x : b) x = byte();
    double d;
    std::memcpy(&d, b, sizeof d);
    return d;
  }
  // A length byte (255: 255 plus 16 times the next byte, so texts reach past 4 KB), then as
  // many bytes as there are, repeated to the length.
  std::string text() {
    size_t len = byte();
    if (len == 255) len += 16u * byte();
    std::string s;
    const size_t take = std::min(len, n);
    s.assign(reinterpret_cast<const char*>(p), take);
    p += take;
    n -= take;
    while (!s.empty() && s.size() < len) s += s.substr(0, len - s.size());
    return s;
  }
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("gridsend-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct Type {
    const char* text;
    const char* ext;
    int32_t code;
    char delimiter;
  };
  static const Type types[] = {{"csv", "csv", 18, ','}, {"tab", "tab", 18, '\t'},
                               {"txt", "txt", 18, '\t'}, {"xls", "xls", 7, 0},
                               {"db", "db", 10, 0},     {"db2", "db2", 5, 0},
                               {"db3", "dbf", 6, 0},    {"wks", "wks", 0, 0},
                               {"wq1", "wq1", 11, 0},   {"wrk", "wrk", 15, 0}};
  if (size < 4) return 0;
  static const uintptr_t window = GsCreateWindow();
  GsSetMessageBoxHandler(Box, nullptr);
  Reader in{data, size};
  const Type& type = types[in.byte() % 10];
  const int32_t columns = 1 + in.byte() % 4;
  const int32_t rows = 1 + in.byte() % 6;
  const uint8_t flags = in.byte();

  GsSheet sheet = WkCreateSheet(columns, rows);
  if (sheet == 0) std::abort();
  bool unreadable = false;
  for (int32_t c = 1; c <= columns; ++c) WkSetTitle(sheet, c, in.text().c_str());
  for (int32_t c = 1; c <= columns; ++c) {
    for (int32_t r = 1; r <= rows; ++r) {
      const uint8_t kind = in.byte();
      switch (kind % 9) {
        case 0: break;  // empty
        case 1: WkSetSkipped(sheet, c, r); break;
        case 2: {
          const double v = in.number();
          const uint8_t f = in.byte();
          const std::string shown = in.text();
          WkSetNumber(sheet, c, r, v, (f & 1) ? 2 : (f >> 4), (f >> 1) & 3,
                      (f & 8) ? shown.c_str() : nullptr);
          break;
        }
        case 3:  // a date of the worksheet's era, with or without a time
        {
          const double v = 2415019.0 + (in.byte() | (in.byte() << 8)) * 3.0 +
                           (in.byte() % 4) * 0.25 + in.byte() / 256.0;
          WkSetNumber(sheet, c, r, v, 2, 1 + in.byte() % 3, nullptr);
          break;
        }
        case 4: WkSetText(sheet, c, r, 1 + (kind >> 4) % 15, in.text().c_str()); break;
        case 5: WkSetText(sheet, c, r, 32, in.text().c_str()); break;
        case 6: WkSetOther(sheet, c, r, 40 + (kind >> 4), in.text().c_str()); break;
        case 7: {
          const std::string text = in.text();
          WkFormula f{};
          const int32_t kinds[] = {22, 1, 32, 255, 50};
          f.valueKind = kinds[(kind >> 4) % 5];
          f.number = in.number();
          f.text = text.c_str();
          f.formatCategory = (kind & 0x80) ? 2 : 0;
          f.dateKind = in.byte() % 4;
          f.chained = kind & 0x40;
          WkSetFormula(sheet, c, r, &f);
          break;
        }
        case 8:
          if (flags & 0x10) {
            WkSetReadFailure(sheet, c, r);
            unreadable = true;
          }
          break;
      }
    }
  }

  int32_t c1 = 1, r1 = 1, c2 = columns, r2 = rows;
  switch ((flags >> 2) & 3) {
    case 1: c1 = 1 + in.byte() % columns; r2 = 1 + in.byte() % rows; std::swap(c1, c2); break;
    case 2: r2 = rows + 1 + in.byte() % 3; unreadable = true; break;  // past the last row
    case 3: c2 = columns + 1; unreadable = true; break;                // past the last column
    default: break;
  }
  const std::string title = in.text();  // the path's name: arbitrary bytes, never a '/'
  (void)title;

  const fs::path out = WorkDir() / (std::string("out.") + type.ext);
  std::error_code ec;
  fs::remove(out, ec);
  const bool old = flags & 2;
  static const std::string kOld = "the user's file\n";
  if (old) std::ofstream(out, std::ios::binary) << kOld;

  boxes = Boxes{};
  boxes.yes = flags & 1;
  const uint16_t result =
      _ExportData(1, 1, window, sheet, c1, r1, c2, r2, out.c_str(), type.text, 0, 0, 0);
  WkDestroySheet(sheet);

  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(WorkDir())) left.push_back(e.path().filename());
  if (result == 1) {
    if (boxes.count != boxes.questions) std::abort();  // success shows no message
    const gs_checks::Shape shape{static_cast<size_t>(std::abs(c2 - c1) + 1),
                                 static_cast<size_t>(std::abs(r2 - r1) + 1)};
    const std::string file = Slurp(out);
    const std::string problem = gs_checks::CheckByFormat(type.code, file, type.delimiter, shape);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s, %zu x %zu, %zu bytes: %s\n", type.text, shape.fields,
                   shape.records, file.size(), problem.c_str());
      std::abort();
    }
  } else if (result == 0) {
    const bool silent = boxes.answeredNo || unreadable;
    if (boxes.count == boxes.questions && !silent) {
      std::fprintf(stderr, "%s: result 0 without a message\n", type.text);
      std::abort();
    }
    if (old ? Slurp(out) != kOld : fs::exists(out)) {
      std::fprintf(stderr, "%s: a failed run changed the target\n", type.text);
      std::abort();
    }
  } else {
    std::abort();
  }
  if (left.size() > 1 || (left.size() == 1 && left[0] != out.filename())) {
    std::fprintf(stderr, "%s: a file was left behind: %s\n", type.text, left[0].c_str());
    std::abort();
  }
  fs::remove(out, ec);
  return 0;
}
