// Internal: the date and time texts of FormatDatePart and FormatTimePart with their lengths, so
// that FormatDateTime joins them without measuring them again.
#ifndef GRIDSEND_DATETIME_FORMAT_PARTS_H
#define GRIDSEND_DATETIME_FORMAT_PARTS_H

#include <cstddef>

namespace gs::datetime {

struct PartText {
  const char* text;  // the part's own storage, as FormatDatePart or FormatTimePart return it
  size_t length;
};

PartText DatePartText(const double* value, const char* pattern);
PartText TimePartText(const double* value, const char* pattern);

}  // namespace gs::datetime

#endif
