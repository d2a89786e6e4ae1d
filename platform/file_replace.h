/* The few file operations of the engine that differ between systems: what an output path
   names, private exclusive creation, writing through to the disk, carrying a replaced file's
   owner and mode over, and replacing one file by another in one step.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_FILE_REPLACE_H
#define GRIDSEND_PLATFORM_FILE_REPLACE_H

#include <stddef.h>
#include <stdio.h>

#include "platform/api.h"

/* The characters that end a directory part of a path. */
#if defined(_WIN32)
#  define GS_PATH_SEPARATORS "\\/:"
#else
#  define GS_PATH_SEPARATORS "/"
#endif

GS_EXTERN_C_BEGIN

/* What an output path names. */
enum {
  GS_TARGET_NEW = 0,      /* nothing yet: a new file is made */
  GS_TARGET_FILE = 1,     /* a regular file, replaced whole */
  GS_TARGET_STREAM = 2,   /* a device, FIFO, socket, terminal or open descriptor: written into */
  GS_TARGET_DANGLING = 3  /* a symbolic link to nothing */
};

typedef struct GsTarget {
  int kind;
  int descriptor;     /* STREAM: the open descriptor the path stands for, else -1 */
  unsigned int mode;  /* FILE: the permission bits to keep; NEW: those a new file gets */
  long long owner;    /* FILE: the owner and group to keep; -1 where the system has none */
  long long group;
} GsTarget;

/* Finds what path names as an output. resolved receives the path of the file to make or
   replace: path itself, or for a symbolic link the file it finally names (followed as the
   system follows links when it opens a file). 0, or an errno value: EISDIR for a directory,
   ENOENT with kind GS_TARGET_DANGLING for a link to nothing, ENAMETOOLONG when the resolved
   path does not fit resolvedSize. */
GS_API int GS_WINAPI GsResolveTarget(const char* path, char* resolved, size_t resolvedSize,
                                     GsTarget* target);

/* Opens a STREAM target for writing into it (never truncating, never creating). Null with
   errno set on failure. */
GS_API FILE* GS_WINAPI GsOpenStreamTarget(const char* path, const GsTarget* target);

/* Gives a finished new file, through its open stream, the owner, group and mode of the file it
   will replace (FILE), or the mode a new file gets (NEW). Where the owner cannot be kept the
   group is kept if permitted; set-user and set-group bits go with an owner or group that is
   not kept. Best effort: a file that keeps none of them stays private to its maker. */
GS_API void GS_WINAPI GsAdoptAttributes(FILE* file, const GsTarget* target);

/* Writes the directory entry of path through to the disk (after a rename). 0, or an errno
   value. */
GS_API int GS_WINAPI GsSyncDirectoryOf(const char* path);

/* The path that stands for standard output, or null where the system has none. */
GS_API const char* GS_WINAPI GsStandardOutputPath(void);

/* Creates a file that must not exist yet, private to this user (no other user or process may
   read it), and opens it for binary writing (and reading back when readBack is non-zero). The
   file is claimed as this process's (GsClaimTempFile) before anyone else may open it. Null
   with errno set on failure (EEXIST when the path exists). */
GS_API FILE* GS_WINAPI GsCreateNewFile(const char* path, int readBack);

/* Keeps the claim of a file made by GsCreateNewFile past the close of its stream, until
   GsReleaseTempFile: for a file closed before it is renamed onto its target. A handle to
   release, or -1 where there is nothing to keep (the claim then ends with the close). */
GS_API int GS_WINAPI GsHoldTempFile(FILE* file);
GS_API void GS_WINAPI GsReleaseTempFile(int hold);

/* 1 when this process may not make files in directory ("" the current one): its folder's
   permissions, or a file system mounted read-only. 0 when it may, or cannot tell. For words
   of a refusal alone: whether a file can be made is found by making it. */
GS_API int GS_WINAPI GsFolderIsReadOnly(const char* directory);

/* Flushes the stream and writes its data through to the disk. 0, or an errno value. */
GS_API int GS_WINAPI GsSyncFile(FILE* file);

/* Starts writing what has been written to the stream's file so far to the disk, without
   waiting for it, so that a later GsSyncFile has less left to wait for. Changes no data and
   reports nothing: where it cannot be done, nothing is done, and GsSyncFile still writes
   everything through. */
GS_API void GS_WINAPI GsStartWriteback(FILE* file);

/* Moves the file from onto the path to, replacing a file there in one step, so that a reader
   sees either the old or the new file. 0, or an errno value; on failure both are untouched.
   The moved file keeps its own owner and mode (see GsAdoptAttributes). */
GS_API int GS_WINAPI GsReplaceFile(const char* from, const char* to);

GS_EXTERN_C_END

#endif
