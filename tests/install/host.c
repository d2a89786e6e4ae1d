/* A host application of an installed Gridsend, built outside our source tree from the
   installed headers and libraries alone (find_package/ and pkg_config/ build it).
   It asks the plug-in for its version, calls the date and time toolkit, builds a worksheet of
   three cells with the worksheet library and exports it as csv through the plug-in, then reads
   the engine's notes of that export. It prints every Gridsend library the process loaded
   ("loaded: PATH"), so the caller can check they are the installed ones. Compiles as C and as
   C++. Usage: host OUTPUT.csv. Exit status 0 when every check holds. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE /* dl_iterate_phdr */
#endif
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gridsend/gridsend.h>
#include <gridsend/engine/tblw.h>
#include <gridsend/wkgrid/wkgrid.h>

static int failures = 0;

static void Check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "host: failed: %s\n", what);
    ++failures;
  }
}

static int PrintGridsendLibrary(struct dl_phdr_info* info, size_t size, void* context) {
  static const char* const names[] = {"libgridsend.so", "libwkgrid.so", "libtblw.so",
                                      "libgsplatform.so"};
  const char* slash = strrchr(info->dlpi_name, '/');
  const char* base = slash != NULL ? slash + 1 : info->dlpi_name;
  size_t i;
  (void)size;
  for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
    if (strncmp(base, names[i], strlen(names[i])) == 0) {
      printf("loaded: %s\n", info->dlpi_name);
      ++*(int*)context;
    }
  }
  return 0;
}

/* The plug-in asks only when a Paradox or dBase date column mixes dates and date-times. */
static int AnswerBox(void* context, const char* text, uint32_t style) {
  (void)context;
  fprintf(stderr, "host: message: %s\n", text);
  return (style & GS_MB_TYPEMASK) == GS_MB_YESNO ? GS_IDNO : GS_IDOK;
}

static void CheckVersion(void) {
  char text[66];
  char expected[32];
  uint16_t length = 0;
  uint32_t version;
  memset(text, 0, sizeof text);
  version = GsIdentifyDLLVersion((GsVersionTarget)(uintptr_t)text, &length);
  printf("version: %s\n", text);
  Check(version == ((uint32_t)GRIDSEND_VERSION_MAJOR << 16 | GRIDSEND_VERSION_MINOR),
        "GsIdentifyDLLVersion returns the header's major and minor version");
  snprintf(expected, sizeof expected, "DLL version %d.%02d", GRIDSEND_VERSION_MAJOR,
           GRIDSEND_VERSION_MINOR);
  Check(strncmp(text, expected, strlen(expected)) == 0 && length == strlen(text),
        "the version text names the header's version");
}

/* 14 March 2024 through the toolkit: a DayNumber, back to the date, and as text. */
static double CheckToolkit(void) {
  double day = 0.0;
  int32_t month = 0, dayOfMonth = 0, year = 0;
  const char* text;
  Check(GsDateToDayNumber(3, 14, 2024, &day) == 1, "GsDateToDayNumber");
  Check(GsDayNumberToDate(&day, &month, &dayOfMonth, &year) != 0 && month == 3 &&
            dayOfMonth == 14 && year == 2024,
        "GsDayNumberToDate gives the date back");
  text = GsFormatDatePart(&day, "yyyy-MM-dd");
  printf("toolkit: %s\n", text);
  Check(strcmp(text, "2024-03-14") == 0, "GsFormatDatePart");
  return day;
}

static char* ReadFile(const char* path) {
  FILE* f = fopen(path, "rb");
  static char content[4096];
  size_t n;
  if (f == NULL) return NULL;
  n = fread(content, 1, sizeof content - 1, f);
  content[n] = '\0';
  fclose(f);
  return content;
}

static void CheckExport(const char* path, double day) {
  static const char expected[] = "Item,Amount,Due\r\nWidget,12.5,2024-03-14\r\n";
  GsSheet sheet = WkCreateSheet(3, 1);
  uintptr_t window = GsCreateWindow();
  int32_t columns;
  int32_t textsCut = -1, cutTo = -1, replaced = -1;
  const char* written;
  Check(sheet != 0 && window != 0, "a worksheet and a window");
  Check(WkSetTitle(sheet, 1, "Item") && WkSetTitle(sheet, 2, "Amount") &&
            WkSetTitle(sheet, 3, "Due"),
        "WkSetTitle");
  Check(WkSetText(sheet, 1, 1, 1, "Widget"), "WkSetText");
  Check(WkSetNumber(sheet, 2, 1, 12.5, 0, 0, NULL), "WkSetNumber");
  Check(WkSetNumber(sheet, 3, 1, day, 2, 1, NULL), "WkSetNumber of a date");

  GsSetMessageBoxHandler(AnswerBox, NULL);
  remove(path);
  Check(GsExportData(1, 1, window, sheet, 1, 1, 3, 1, path, "csv", 0, 0, 0) == 1,
        "GsExportData writes the file");
  written = ReadFile(path);
  Check(written != NULL && strcmp(written, expected) == 0, "the file holds the three cells");
  if (written != NULL) printf("exported: %s", written);

  /* The plug-in and this host share one engine: its notes are of the export just made. */
  columns = TBW_GetLastNotes(0, &textsCut, &cutTo, &replaced);
  Check(columns == 3 && textsCut == 0 && replaced == 0, "the engine's notes of the export");

  GsSetMessageBoxHandler(NULL, NULL);
  GsDestroyWindow(window);
  WkDestroySheet(sheet);
}

int main(int argc, char** argv) {
  int loaded = 0;
  if (argc != 2) {
    fprintf(stderr, "usage: host OUTPUT.csv\n");
    return 2;
  }
  CheckVersion();
  CheckExport(argv[1], CheckToolkit());
  dl_iterate_phdr(PrintGridsendLibrary, &loaded);
  Check(loaded == 4, "the four Gridsend libraries are loaded");
  return failures == 0 ? 0 : 1;
}
