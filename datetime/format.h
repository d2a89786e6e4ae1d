/* Date and time texts written under date and time patterns. Compiles as C and as C++. */
#ifndef GRIDSEND_DATETIME_FORMAT_H
#define GRIDSEND_DATETIME_FORMAT_H

#include <stdint.h>

#include "datetime/toolkit_api.h"

GS_EXTERN_C_BEGIN

GS_TOOLKIT_API uint16_t FormatDateTime(const double* value, const char* datePattern,
                               const char* timePattern, char* out, uint16_t outLength);
GS_TOOLKIT_API const char* FormatDatePart(const double* value, const char* pattern);
GS_TOOLKIT_API const char* FormatTimePart(const double* value, const char* pattern);

GS_EXTERN_C_END

#endif
