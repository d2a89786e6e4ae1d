// A tool, not a test: loads a worksheet file as the command does and tells what the loaded
// worksheet holds, per cell: its cells, titles, text arena and formulas.
//
//   wkgrid_sheet_bytes FILE
#include <cstdio>

#include "wkgrid/sheet.h"
#include "wkgrid/wkgrid.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wkgrid_sheet_bytes FILE\n");
    return 2;
  }
  WkLoadSettings settings{};
  settings.size = sizeof settings;
  GsSheet handle = 0;
  char error[512];
  if (!WkLoadFileWith(argv[1], &settings, &handle, error, sizeof error, nullptr)) {
    std::fprintf(stderr, "%s\n", error);
    return 2;
  }
  const wk::Sheet* sheet = wk::FindSheet(handle);
  const double cells = static_cast<double>(sheet->Columns()) * sheet->Rows();
  const double held = static_cast<double>(sheet->BytesHeld());
  std::printf("%d columns x %d rows: %.0f bytes, %.2f per cell (cells %zu, texts %.2f)\n",
              sheet->Columns(), sheet->Rows(), held, cells > 0 ? held / cells : 0.0,
              sizeof(wk::Cell),
              cells > 0 ? static_cast<double>(sheet->TextBytes()) / cells : 0.0);
  WkDestroySheet(handle);
  return 0;
}
