#include "datetime/today.h"

#include <ctime>

namespace gs::datetime {
namespace {

struct TodaySeam {
  bool installed = false;
  bool available = false;
  LocalDate date{};
};

TodaySeam seam;

}  // namespace

bool Today(LocalDate* date) {
  if (seam.installed) {
    if (seam.available) *date = seam.date;
    return seam.available;
  }
  std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) return false;
  // The library runs on one thread at a time, so localtime's shared result is ours here.
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return false;
  date->year = local->tm_year + 1900;
  date->month = local->tm_mon + 1;
  date->day = local->tm_mday;
  return true;
}

void TodaySeamSet(bool available, LocalDate date) {
  seam.installed = true;
  seam.available = available;
  seam.date = date;
}

void TodaySeamReset() { seam = TodaySeam{}; }

}  // namespace gs::datetime
