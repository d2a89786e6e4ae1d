// Worksheets for the tests, built with the worksheet library's own calls.
#pragma once

#include <string>

#include "wkgrid/wkgrid.h"

// Owns one worksheet from construction to destruction. The setters return the object, so calls
// chain, and a zero result from the library throws in check instead of leaving a half-built sheet.
class TestSheet {
 public:
  TestSheet(int columns, int rows) : sheet_(WkCreateSheet(columns, rows)) {}
  ~TestSheet() { WkDestroySheet(sheet_); }
  // A copy would hold the same handle, and both destructors would destroy it.
  TestSheet(const TestSheet&) = delete;
  TestSheet& operator=(const TestSheet&) = delete;

  // Ownership stays here: the handle must not be used once this object is gone.
  GsSheet handle() const { return sheet_; }
  TestSheet& title(int c, const char* t) { return check(WkSetTitle(sheet_, c, t)); }
  TestSheet& number(int c, int r, double v, const char* shown = nullptr) {
    return check(WkSetNumber(sheet_, c, r, v, 0, 0, shown));
  }
  // dateKind 1 date, 2 time, 3 date and time
  TestSheet& date(int c, int r, double v, int dateKind, const char* shown = nullptr) {
    // Same library call as number, with 2 and dateKind where number passes zeros.
    return check(WkSetNumber(sheet_, c, r, v, 2, dateKind, shown));
  }
  TestSheet& text(int c, int r, const char* t, int kind = 1) {
    return check(WkSetText(sheet_, c, r, kind, t));
  }
  TestSheet& skipped(int c, int r) { return check(WkSetSkipped(sheet_, c, r)); }
  TestSheet& other(int c, int r, int kind, const char* shown = "?") {
    return check(WkSetOther(sheet_, c, r, kind, shown));
  }
  TestSheet& formula(int c, int r, const WkFormula& f) { return check(WkSetFormula(sheet_, c, r, &f)); }
  TestSheet& readFailure(int c, int r) { return check(WkSetReadFailure(sheet_, c, r)); }

  // Logs every ReadCell and GetColumnTitle into the recorder's event log.
  TestSheet& logReads();

 private:
  TestSheet& check(int32_t ok);
  GsSheet sheet_;
};
