// Values as text, for writers that show a number or a date as text: the same in every format,
// whatever the process locale.
#pragma once

#include <string>

#include "engine/core/date_hub.h"

namespace tblw {

// The shortest text that reads back as the same double ("0.1", "1e+15", "-2.5").
void AppendShortestNumber(std::string& out, double value);
std::string ShortestNumberText(double value);

// YYYY-MM-DD; years numbered as ISO 8601 does (1 BC is 0000, 2 BC is -0001).
void AppendIsoDate(std::string& out, const CivilDate& date);
// HH:MM:SS, then .fff when the milliseconds are not zero.
void AppendClockTime(std::string& out, const ClockTime& time);
// A Date value as ISO text: its date, then " HH:MM:SS[.fff]" when it carries a time of day.
// False, with nothing appended, when the value has no calendar date.
bool AppendIsoDateValue(std::string& out, double value);

}  // namespace tblw
