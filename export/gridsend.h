/* The plug-in's three exports, as a host calls them. On Win32 they are exported undecorated
   with the Windows API calling convention: _IdentifyDLLVersion @1, _ExportData @2,
   _ExportPage @3. Compiles as C and as C++. */
#ifndef GRIDSEND_EXPORT_GRIDSEND_H
#define GRIDSEND_EXPORT_GRIDSEND_H

#include <stdint.h>

#include "../outside/abi.h"

GS_EXTERN_C_BEGIN

/* Writes the range between the corners (col1, row1) and (col2, row2) of the worksheet to path
   in the format named by fileType ("csv", "tab", "txt", "xls", "db", "db2", "db3", "wks",
   "wq1", "wrk"; letters in any case). a1 and a2 are the host's and must be non-zero; window
   must be a window (platform/window_handles.h); a11 to a13 are not read.
   Returns 1 when the file was written, 0 otherwise (the user has been told why, if at all). */
GS_API uint16_t GS_WINAPI _ExportData(uint32_t a1, uint32_t a2, GsWindow window, GsSheet sheet,
                                      int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                      const char* path, const char* fileType, uint32_t a11,
                                      uint32_t a12, uint32_t a13);

/* Exists for the host's sake; reads nothing, does nothing, returns 0. */
GS_API uint16_t GS_WINAPI _ExportPage(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                      uint32_t a5, uint32_t a6, uint32_t a7, uint32_t a8);

/* Returns major * 65536 + minor of the library's file version. The version text, such as
   "DLL version 1.00  (English (United States))", goes to target: 0 = nowhere; a value below
   65,536 = the window with that handle (when it is one); anything else = a char buffer of
   the caller's, which must hold 66 bytes. Its length goes to *lengthOut unless lengthOut is
   null. */
GS_API uint32_t GS_WINAPI _IdentifyDLLVersion(GsVersionTarget target, uint16_t* lengthOut);

GS_EXTERN_C_END

#endif
