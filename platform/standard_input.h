/* Standard input as a stream of bytes, whatever the system does to text streams.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_STANDARD_INPUT_H
#define GRIDSEND_PLATFORM_STANDARD_INPUT_H

#include <stdio.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

/* stdin, switched to binary reading where the system would otherwise change line ends or
   stop at a Ctrl-Z. Never closed by its user. */
GS_API FILE* GS_WINAPI GsBinaryStandardInput(void);

GS_EXTERN_C_END

#endif
