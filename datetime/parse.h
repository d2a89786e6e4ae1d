/* Date and time texts read under the user's locale settings. Compiles as C and as C++.

   Numbers are read as atoi reads them, except that one beyond 32 bits saturates at INT32_MAX
   or INT32_MIN. A time holds at most five numbers; later ones are ignored. The AM and PM
   designators are found in either case. ParseTime gives 1 and the day fraction, or 0 with out
   untouched (0.0 when the text from its number group on has 256 characters or more).
   ParseDateTime gives 1 and the DayNumber (plus the time, when one was read), 0 for a day
   above 31 or a month above 12, else ParseTime's result. */
#ifndef GRIDSEND_DATETIME_PARSE_H
#define GRIDSEND_DATETIME_PARSE_H

#include <stdint.h>

#include "toolkit_api.h"

GS_EXTERN_C_BEGIN

GS_TOOLKIT_API int ParseTime(const char* text, double* out);
GS_TOOLKIT_API int ParseDateTime(const char* text, double* out);
GS_TOOLKIT_API void ShiftFields(int32_t* values, uint16_t count, int32_t shift, int32_t fill);
GS_TOOLKIT_API int HasDoubleZero(const char* text);

GS_EXTERN_C_END

#endif
