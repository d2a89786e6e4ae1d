/* The plug-in's entry points under names of its own family (Gs), for hosts of the native
   library: a C++ program may not name _ExportData, which is reserved there, and a host
   without a message box takes the run's message as text. (gridsend.dll exports the three
   names of export/gridsend.h alone, as its hosts expect.) Compiles as C and as C++. */
#ifndef GRIDSEND_EXPORT_HOST_CALLS_H
#define GRIDSEND_EXPORT_HOST_CALLS_H

#include <stddef.h>
#include <stdint.h>

#include "../outside/abi.h"

GS_EXTERN_C_BEGIN

/* _ExportData, _ExportPage and _IdentifyDLLVersion (export/gridsend.h), the same in every
   argument and result. */
GS_API uint16_t GS_WINAPI GsExportData(uint32_t a1, uint32_t a2, GsWindow window, GsSheet sheet,
                                       int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                       const char* path, const char* fileType, uint32_t a11,
                                       uint32_t a12, uint32_t a13);
GS_API uint16_t GS_WINAPI GsExportPage(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                       uint32_t a5, uint32_t a6, uint32_t a7, uint32_t a8);
GS_API uint32_t GS_WINAPI GsIdentifyDLLVersion(GsVersionTarget target, uint16_t* lengthOut);

/* Writes the range between the corners (col1, row1) and (col2, row2) of sheet to path in the
   format fileType names, as _ExportData does, but hands back the run's message instead of
   showing it: the text that _ExportData would show in a box (an engine failure, "Unsupported
   file format", the Paradox titles error), without its closing line break, goes into message
   (messageSize bytes, always NUL-terminated, cut to fit; "" when there was none); no beep is
   given for it. The question about mixed date columns still goes to the host's message box
   handler, and is answered No without one. message may be null when messageSize is 0.
   Returns 1 when the file was written, 0 otherwise. */
GS_API uint16_t GS_WINAPI GsExportDataMessage(GsWindow window, GsSheet sheet, int32_t col1,
                                              int32_t row1, int32_t col2, int32_t row2,
                                              const char* path, const char* fileType,
                                              char* message, size_t messageSize);

GS_EXTERN_C_END

#endif
