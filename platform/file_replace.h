/* The few file operations of the engine that differ between systems: exclusive creation,
   writing through to the disk, and replacing one file by another in one step.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_FILE_REPLACE_H
#define GRIDSEND_PLATFORM_FILE_REPLACE_H

#include <stdio.h>

#include "platform/api.h"

/* The characters that end a directory part of a path. */
#if defined(_WIN32)
#  define GS_PATH_SEPARATORS "\\/:"
#else
#  define GS_PATH_SEPARATORS "/"
#endif

GS_EXTERN_C_BEGIN

/* Creates a file that must not exist yet and opens it for binary writing (and reading back
   when readBack is non-zero). Null with errno set on failure (EEXIST when the path exists). */
GS_API FILE* GS_WINAPI GsCreateNewFile(const char* path, int readBack);

/* Flushes the stream and writes its data through to the disk. 0, or an errno value. */
GS_API int GS_WINAPI GsSyncFile(FILE* file);

/* Non-zero when something (a file, a directory, ...) is at the path. */
GS_API int GS_WINAPI GsPathExists(const char* path);

/* Starts writing what has been written to the stream's file so far to the disk, without
   waiting for it, so that a later GsSyncFile has less left to wait for. Changes no data and
   reports nothing: where it cannot be done, nothing is done, and GsSyncFile still writes
   everything through. */
GS_API void GS_WINAPI GsStartWriteback(FILE* file);

/* Moves the file from onto the path to, replacing a file there in one step, so that a reader
   sees either the old or the new file. 0, or an errno value; on failure both are untouched. */
GS_API int GS_WINAPI GsReplaceFile(const char* from, const char* to);

GS_EXTERN_C_END

#endif
