#include "engine/core/today.h"

#include <ctime>

namespace tblw {
namespace {

std::optional<CivilDay>& Fixed() {
  static std::optional<CivilDay> fixed;
  return fixed;
}

}  // namespace

CivilDay Today() {
  if (Fixed()) return *Fixed();
  const std::time_t now = std::time(nullptr);
  // The engine runs on the host's one thread, so localtime's shared result is safe here.
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return {};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

void SetTodayForTesting(std::optional<CivilDay> day) { Fixed() = day; }

}  // namespace tblw
