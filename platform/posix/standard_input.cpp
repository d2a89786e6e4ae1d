// POSIX: standard input is bytes already.
#include "platform/standard_input.h"

extern "C" GS_API FILE* GS_WINAPI GsBinaryStandardInput(void) { return stdin; }
