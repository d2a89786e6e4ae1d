// Internal to gsplatform: the locale test seam and the copy rule both locale services share.
#ifndef GRIDSEND_PLATFORM_LOCALE_SEAM_H
#define GRIDSEND_PLATFORM_LOCALE_SEAM_H

#include <cstddef>
#include <cstdint>

namespace gs::platform {

// When a seam table is installed, answers the read from it into *result and returns true.
// Returns false when no table is installed and the live locale is to be read.
bool LocaleSeamRead(uint32_t lctype, char* buffer, int length, int* result);

// Copies text with its terminator under the GetLocaleInfoA contract: the bytes written,
// terminator included; the size needed for length 0; 0 when buffer cannot hold it (and
// then buffer, if it has a byte, holds the empty text).
int CopyLocaleText(const char* text, char* buffer, int length);
// The same for a text whose length (without its terminator) is known.
int CopyLocaleText(const char* text, size_t textLength, char* buffer, int length);

}  // namespace gs::platform

#endif
