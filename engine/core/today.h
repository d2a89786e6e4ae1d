// The date the engine stamps into file headers ("last update"), from one place that tests can
// fix.
#pragma once

#include <optional>

#include "engine/core/writer.h"

namespace tblw {

// The local date, or the fixed date when one is set.
CivilDay Today();
// Fixes the date (tests); nullopt returns to the local date.
void SetTodayForTesting(std::optional<CivilDay> day);

}  // namespace tblw
