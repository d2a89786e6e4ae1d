// The calendar's conversions are on the export's path for every date cell: each must stay
// far below a microsecond and allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "datetime/calendar.h"
#include "datetime/format.h"
#include "datetime/locale_vocabulary.h"
#include "platform/locale_info.h"

namespace {

void BM_DayNumberToDate(benchmark::State& state) {
  double day = 0;
  for (auto _ : state) {
    int32_t m, d, y;
    DayNumberToDate(&day, &m, &d, &y);
    benchmark::DoNotOptimize(m + d + y);
    day = day >= 5373484 ? 0 : day + 1777.25;
  }
}
BENCHMARK(BM_DayNumberToDate);

void BM_DateToDayNumber(benchmark::State& state) {
  int32_t i = 0;
  for (auto _ : state) {
    double v;
    DateToDayNumber(i % 12 + 1, i % 28 + 1, i % 8000 - 3000, &v);
    benchmark::DoNotOptimize(v);
    ++i;
  }
}
BENCHMARK(BM_DateToDayNumber);

void BM_FractionToTime(benchmark::State& state) {
  double v = 2415019.0;
  for (auto _ : state) {
    uint16_t h, m, s, ms;
    FractionToTime(&v, &h, &m, &s, &ms);
    benchmark::DoNotOptimize(h + m + s + ms);
    v += 0.000123;
  }
}
BENCHMARK(BM_FractionToTime);

// The whole text of one date cell, with the locale read through the seam (the live locale's
// cost is the platform's, not the toolkit's).
void BM_FormatDateTime(benchmark::State& state) {
  const GsLocaleItem items[] = {{GS_LOCALE_S1159, "AM"}, {GS_LOCALE_S2359, "PM"}};
  GsLocaleSeamInstall(items, 2);
  double v = 2415019.75;
  char out[40];
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatDateTime(&v, "M/d/yyyy", "HH:mm:ss:uu", out, sizeof out));
    v += 1.001;
  }
  GsLocaleSeamReset();
}
BENCHMARK(BM_FormatDateTime);

// The locale's own patterns, read live (no seam): what the Paradox and dBase exports do for
// every date-with-time cell of a text column.
void BM_LocalePatterns(benchmark::State& state) {
  GsLocaleSeamReset();
  for (auto _ : state) {
    benchmark::DoNotOptimize(LocaleTimePattern());
    benchmark::DoNotOptimize(LocaleDatePattern());
  }
}
BENCHMARK(BM_LocalePatterns);

void BM_LiveDateTimeCell(benchmark::State& state) {
  GsLocaleSeamReset();
  double v = 2415019.75;
  char out[40];
  for (auto _ : state) {
    const char* timePattern = LocaleTimePattern();
    const char* datePattern = LocaleDatePattern();
    benchmark::DoNotOptimize(FormatDateTime(&v, datePattern, timePattern, out, sizeof out));
    v += 1.001;
  }
}
BENCHMARK(BM_LiveDateTimeCell);

// A pattern with names, the era and the designator: every field kind of both parts.
void BM_FormatDateTimeNames(benchmark::State& state) {
  GsLocaleSeamReset();
  double v = 2415019.75;
  char out[80];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        FormatDateTime(&v, "dddd, MMMM d, yyyy gg", "hh:mm:ss tt", out, sizeof out));
    v += 1.001;
  }
}
BENCHMARK(BM_FormatDateTimeNames);

}  // namespace

BENCHMARK_MAIN();
