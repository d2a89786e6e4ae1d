// What each system gives the portable part of temp_files.h (temp_registry.cpp); defined in
// each system's temp_files.cpp.
#pragma once

#include <stddef.h>

// Removes a file by name; safe in a signal handler (unlink on POSIX). 0 or an errno value.
int GsUnlinkNow(const char* path);

// The system's name of this host, with its NUL, cut to fit size; "" when it has none.
void GsRawHostName(char* out, size_t size);
