/* A Windows host of the Win32 package, built from the package's headers and import libraries
   alone and run beside its DLLs: it asks the plug-in for its version, builds a worksheet of
   three cells with wkgrid32.dll, exports it as csv through gridsend.dll, and reads the notes of
   that export from TBLW32.dll, the engine the plug-in used.
   Usage: win32_host OUTPUT.csv. Exit status 0 when every check holds. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <gridsend/gridsend.h>
#include <gridsend/engine/tblw.h>
#include <gridsend/wkgrid/wkgrid.h>

static int failures = 0;

static void Check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "win32 host: failed: %s\n", what);
    ++failures;
  }
}

int main(int argc, char** argv) {
  static const char expected[] = "Item,Amount,Due\r\nWidget,12.5,2024-03-14\r\n";
  char text[66];
  char written[256];
  char versionText[32];
  uint16_t length = 0;
  uint32_t version;
  GsSheet sheet;
  HWND window;
  FILE* f;
  size_t n = 0;
  int32_t textsCut = -1, cutTo = -1, replaced = -1;
  if (argc != 2) {
    fprintf(stderr, "usage: win32_host OUTPUT.csv\n");
    return 2;
  }

  memset(text, 0, sizeof text);
  version = _IdentifyDLLVersion((GsVersionTarget)(uintptr_t)text, &length);
  printf("version: %s\n", text);
  snprintf(versionText, sizeof versionText, "DLL version %d.%02d", GRIDSEND_VERSION_MAJOR,
           GRIDSEND_VERSION_MINOR);
  Check(version == ((uint32_t)GRIDSEND_VERSION_MAJOR << 16 | GRIDSEND_VERSION_MINOR) &&
            strncmp(text, versionText, strlen(versionText)) == 0,
        "_IdentifyDLLVersion");

  /* 14 March 2024 is DayNumber 2460384. */
  sheet = WkCreateSheet(3, 1);
  Check(sheet != 0, "WkCreateSheet");
  Check(WkSetTitle(sheet, 1, "Item") && WkSetTitle(sheet, 2, "Amount") &&
            WkSetTitle(sheet, 3, "Due") && WkSetText(sheet, 1, 1, 1, "Widget") &&
            WkSetNumber(sheet, 2, 1, 12.5, 0, 0, NULL) &&
            WkSetNumber(sheet, 3, 1, 2460384.0, 2, 1, NULL),
        "the three cells");

  window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
  Check(window != NULL, "a window");
  remove(argv[1]);
  Check(_ExportData(1, 1, (GsWindow)(uintptr_t)window, sheet, 1, 1, 3, 1, argv[1], "csv", 0, 0,
                    0) == 1,
        "_ExportData writes the file");
  f = fopen(argv[1], "rb");
  if (f != NULL) {
    n = fread(written, 1, sizeof written - 1, f);
    fclose(f);
  }
  written[n] = '\0';
  printf("exported: %s", written);
  Check(strcmp(written, expected) == 0, "the file holds the three cells");
  Check(TBW_GetLastNotes(0, &textsCut, &cutTo, &replaced) == 3 && textsCut == 0,
        "the engine's notes of the export");

  if (window != NULL) DestroyWindow(window);
  WkDestroySheet(sheet);
  return failures == 0 ? 0 : 1;
}
