/* Date and time texts read under the user's locale settings. Compiles as C and as C++. */
#ifndef GRIDSEND_DATETIME_PARSE_H
#define GRIDSEND_DATETIME_PARSE_H

#include <stdint.h>

#include "datetime/toolkit_api.h"

GS_EXTERN_C_BEGIN

GS_TOOLKIT_API int ParseTime(const char* text, double* out);
GS_TOOLKIT_API int ParseDateTime(const char* text, double* out);
GS_TOOLKIT_API void ShiftFields(int32_t* values, uint16_t count, int32_t shift, int32_t fill);
GS_TOOLKIT_API int HasDoubleZero(const char* text);

GS_EXTERN_C_END

#endif
