// The Gs names of the plug-in's entry points (export/host_calls.h), in the native library.
#include "export/host_calls.h"

#include <cstring>

#include "export/gridsend.h"
#include "export/message_capture.h"

// Makes no capture, so FinishExport shows the run's message in its box, unlike
// GsExportDataMessage.
GS_API uint16_t GS_WINAPI GsExportData(uint32_t a1, uint32_t a2, GsWindow window, GsSheet sheet,
                                       int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                       const char* path, const char* fileType, uint32_t a11,
                                       uint32_t a12, uint32_t a13) {
  return _ExportData(a1, a2, window, sheet, col1, row1, col2, row2, path, fileType, a11, a12,
                     a13);
}

GS_API uint16_t GS_WINAPI GsExportPage(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                       uint32_t a5, uint32_t a6, uint32_t a7, uint32_t a8) {
  return _ExportPage(a1, a2, a3, a4, a5, a6, a7, a8);
}

GS_API uint32_t GS_WINAPI GsIdentifyDLLVersion(GsVersionTarget target, uint16_t* lengthOut) {
  return _IdentifyDLLVersion(target, lengthOut);
}

GS_API uint16_t GS_WINAPI GsExportDataMessage(GsWindow window, GsSheet sheet, int32_t col1,
                                              int32_t row1, int32_t col2, int32_t row2,
                                              const char* path, const char* fileType,
                                              char* message, size_t messageSize) {
  uint16_t written = 0;
  std::size_t length = 0;
  {
    // Must exist before the run, because FinishExport looks for a capture once it has a message,
    // and must outlive the copy, because text() returns a reference into it.
    MessageCapture capture;
    // The two host words must be non-zero; the last three are not read.
    written = _ExportData(1, 1, window, sheet, col1, row1, col2, row2, path, fileType, 0, 0, 0);
    if (message != nullptr && messageSize > 0) {
      // One byte is kept for the NUL: with messageSize 8, a 20-byte text gives length 7 and a
      // 5-byte text is copied whole. Size 0 is excluded first, as messageSize - 1 would wrap.
      length = capture.text().size() < messageSize ? capture.text().size() : messageSize - 1;
      std::memcpy(message, capture.text().data(), length);
    }
  }
  // length is still 0 when _ExportData refused its arguments before the run began, so message
  // becomes "".
  if (message != nullptr && messageSize > 0) message[length] = '\0';
  return written;
}
