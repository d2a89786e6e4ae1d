/* The toolkit's headers compile as C and its operations link from C. */
#include <stdio.h>
#include <string.h>

#include "datetime/calendar.h"
#include "datetime/format.h"
#include "datetime/locale_vocabulary.h"
#include "datetime/parse.h"
#include "platform/locale_info.h"

int main(void) {
  static const GsLocaleItem items[] = {
      {GS_LOCALE_IDATE, "0"}, {GS_LOCALE_SDATE, "/"}, {GS_LOCALE_STIME, ":"},
      {GS_LOCALE_S1159, "AM"}, {GS_LOCALE_S2359, "PM"},
  };
  double day = 0.0;
  double parsed = 0.0;
  char text[40];
  int failures = 0;
  /* The settings must be in place before the patterns are asked for below. */
  GsLocaleSeamInstall(items, sizeof items / sizeof items[0]);
  DateToDayNumber(12, 30, 1899, &day);
  /* Three quarters of a day is 18:00, and 0.75 is exact in binary, so the parsed value can be
     compared with == further down. */
  day += 0.75;
  /* 22 is 10 date characters plus 12 time characters; the joining space isn't counted, though text
     holds 23. */
  if (FormatDateTime(&day, LocaleDatePattern(), LocaleTimePattern(), text, sizeof text) != 22 ||
      strcmp(text, "12/30/1899 18:00:00:000") != 0) {
    fprintf(stderr, "FormatDateTime wrote \"%s\"\n", text);
    ++failures;
  }
  if (ParseDateTime("12/30/1899 18:00", &parsed) != 1 || parsed != day) {
    fprintf(stderr, "ParseDateTime read %f\n", parsed);
    ++failures;
  }
  GsLocaleSeamReset();
  return failures == 0 ? 0 : 1;
}
