// Win32: standard input opens in text mode, which would drop CRs and stop at a Ctrl-Z.
#include "platform/standard_input.h"

#include <fcntl.h>
#include <io.h>

extern "C" GS_API FILE* GS_WINAPI GsBinaryStandardInput(void) {
  _setmode(_fileno(stdin), _O_BINARY);
  return stdin;
}
