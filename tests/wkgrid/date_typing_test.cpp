// A date field's DayNumber and whether the date exists, for every day of the years the
// loader types with its Gregorian shortcut (1753 on) and across the calendar switch of 1752,
// against the toolkit's own definition: the date's DayNumber, when it comes back unchanged.
#include <gtest/gtest.h>

#include <cstdio>

#include "datetime/calendar.h"
#include "outside/cell_record.h"
#include "wkgrid/cell_typing.h"

namespace {

TEST(DateTyping, EveryDayAgreesWithTheToolkitsCalendar) {
  for (int32_t y = 1740; y <= 9999; ++y) {
    for (int32_t m = 1; m <= 12; ++m) {
      for (int32_t d = 1; d <= 31; ++d) {
        char field[16];
        std::snprintf(field, sizeof field, "%04d-%02d-%02d", y, m, d);
        double want = 0.0;
        DateToDayNumber(m, d, y, &want);
        int32_t bm = 0, bd = 0, by = 0;
        DayNumberToDate(&want, &bm, &bd, &by);
        const bool exists = bm == m && bd == d && by == y;
        const wk::TypedField t = wk::TypeField(field);
        if (exists) {
          ASSERT_EQ(t.kind, CELL_KIND_NUMBER) << field;
          ASSERT_EQ(t.dateKind, DATE_KIND_DATE) << field;
          ASSERT_EQ(t.number, want) << field;
        } else {
          ASSERT_EQ(t.kind, CELL_KIND_TEXT) << field;
        }
      }
    }
  }
}

}  // namespace
