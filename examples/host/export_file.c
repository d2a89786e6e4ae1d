/* An example host of the Gridsend plug-in: loads a CSV or tab-separated file (or a workbook)
   with the worksheet library and writes all of it in another format through the plug-in,
   taking the plug-in's message as text rather than from a message box.

     export_file INPUT OUTPUT TYPE      TYPE: csv tab txt xls db db2 db3 wks wq1 wrk

   Build it against an installed Gridsend with CMake (CMakeLists.txt beside it, through
   find_package(Gridsend)) or with pkg-config:
     cc -o export_file export_file.c $(pkg-config --cflags --libs gridsend) */
#include <stdio.h>
#include <string.h>

#include <gridsend/gridsend.h>
#include <gridsend/wkgrid/wkgrid.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: export_file INPUT OUTPUT TYPE\n");
    return 2;
  }
  const char* input = argv[1];
  const char* output = argv[2];
  const char* type = argv[3];

  /* Every reading rule at its default: a header row, the delimiter found from the file. */
  WkLoadSettings settings;
  memset(&settings, 0, sizeof settings);
  settings.size = sizeof settings;
  GsSheet sheet = 0;
  char error[1024];
  if (!WkLoadFileWith(input, &settings, &sheet, error, (int32_t)sizeof error, NULL)) {
    fprintf(stderr, "export_file: %s\n", error);
    return 2;
  }
  const int32_t columns = WkSheetColumns(sheet);
  const int32_t rows = WkSheetRows(sheet);
  if (rows == 0) {
    fprintf(stderr, "export_file: %s: no data rows\n", input);
    WkDestroySheet(sheet);
    return 2;
  }

  /* The plug-in wants a window of the host's; the platform library hands out handles. */
  GsWindow window = GsCreateWindow();
  char message[1024];
  const uint16_t written = GsExportDataMessage(window, sheet, 1, 1, columns, rows, output, type,
                                               message, sizeof message);
  if (written == 1) {
    printf("written: %s (%d columns, %d rows)\n", output, (int)columns, (int)rows);
  } else {
    fprintf(stderr, "export_file: %s: %s\n", output, message[0] != '\0' ? message : "not written");
  }
  GsDestroyWindow(window);
  WkDestroySheet(sheet);
  return written == 1 ? 0 : 1;
}
