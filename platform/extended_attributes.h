/* A file's extended attributes (on POSIX its access control list among them, in
   system.posix_acl_access), read from a file about to be replaced and given to the file that
   replaces it, as its owner and mode are (file_replace.h).
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_EXTENDED_ATTRIBUTES_H
#define GRIDSEND_PLATFORM_EXTENDED_ATTRIBUTES_H

#include <stddef.h>
#include <stdio.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

typedef struct GsAttributeSet GsAttributeSet;

/* Reads every extended attribute of the file path names (links followed). *set receives them,
   or null when the file has none or its file system keeps none. 0, or an errno value; on
   failure name (of nameSize bytes) receives the attribute that could not be read, or "". */
GS_API int GS_WINAPI GsReadAttributeSet(const char* path, GsAttributeSet** set, char* name,
                                        size_t nameSize);

/* Gives the file open as file every attribute of set, through its descriptor. 0, or an errno
   value with name receiving the attribute that could not be given. */
GS_API int GS_WINAPI GsWriteAttributeSet(FILE* file, const GsAttributeSet* set, char* name,
                                         size_t nameSize);

GS_API void GS_WINAPI GsFreeAttributeSet(GsAttributeSet* set);

GS_EXTERN_C_END

#endif
