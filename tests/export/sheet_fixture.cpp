/*
 * Logs worksheet reads beside the engine calls, so their relative order shows, and turns failed
 * set-up calls into exceptions.
 */
#include "tests/export/sheet_fixture.h"

#include <stdexcept>

#include "tests/export/recorder.h"

namespace {
void Observe(void*, GsSheet, int32_t event, int32_t column, int32_t row, int32_t ok) {
  if (event == WK_EVENT_READ_CELL)
    LogEvent("Read " + std::to_string(column) + " " + std::to_string(row) + (ok ? "" : " failed"));
  else
    LogEvent("Title " + std::to_string(column));
}
}  // namespace

TestSheet& TestSheet::logReads() { return check(WkSetReadObserver(sheet_, Observe, nullptr)); }

TestSheet& TestSheet::check(int32_t ok) {
  // A zero handle surfaces at the first chained call, since the constructor does not check it.
  if (ok == 0 || sheet_ == 0) throw std::runtime_error("worksheet set-up failed");
  return *this;
}
