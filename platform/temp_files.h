/* The engine's temporary and scratch files as the system sees them: names that say which
   host and process made them, a record of the names a process has open that a signal
   handler can remove, and the sweep of files left by processes that no longer run.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_TEMP_FILES_H
#define GRIDSEND_PLATFORM_TEMP_FILES_H

#include <stddef.h>

#include "api.h"

GS_EXTERN_C_BEGIN

/* Keeps path in the record of this process's temporary files before the file is created, so
   that GsRemoveKeptTempFiles can remove it from then on. Returns a ticket for
   GsForgetTempName, or -1 when the name could not be kept (out of memory, a path past the
   record's bound); the file may still be made, it is only not removed by a signal. */
GS_API int GS_WINAPI GsKeepTempName(const char* path);

/* Takes the name out of the record once its file is removed or has been renamed. */
GS_API void GS_WINAPI GsForgetTempName(int ticket);

/* Removes every file the record names. Safe to call from a signal handler: it takes no lock,
   allocates nothing and calls only the system's unlink. A host that ends on a signal calls
   it from its handler; the library installs no handler of its own. */
GS_API void GS_WINAPI GsRemoveKeptTempFiles(void);

/* This host's name as it goes into a file name: only letters, digits, '.' and '_' (others
   become '_'), at most 64 characters, "host" when the system gives none. Returns its length;
   the text is cut to fit size and always ends with a NUL. */
GS_API size_t GS_WINAPI GsHostNameForFiles(char* out, size_t size);

/* A new name for a temporary file of this process, ".tblw-HOST-PID-NS-XXXXXXXXXXXXXXXX.tmp":
   this host (as GsHostNameForFiles gives it), this process and its process namespace
   (GsProcessNamespace, in decimal; the "-NS" part left out where the system has none), and 16
   hex digits from a per-process random start and a counter, so that no other file is likely
   to have it (an exclusive create catches the rest) and the sweep of leftovers knows whose it
   is. Safe from any thread. Returns its length; 0 (and "") when it does not fit size, which
   GS_TEMP_NAME_SIZE bytes always do. */
#define GS_TEMP_NAME_SIZE 128
GS_API size_t GS_WINAPI GsNewTempFileName(char* out, size_t size);

/* This process's identifier. */
GS_API unsigned long GS_WINAPI GsProcessId(void);

/* The namespace this process's identifier belongs to (Linux: the inode of /proc/self/ns/pid),
   so that two processes of one host name in separate containers have names apart; 0 where the
   system has no such namespaces or does not say. */
GS_API unsigned long long GS_WINAPI GsProcessNamespace(void);

/* Marks the open file as this process's for as long as its open description lives (POSIX: an
   open file description lock on the whole file), for GsTempFileOwner to see. 0, or an errno
   value where the file system keeps no such locks. */
GS_API int GS_WINAPI GsClaimTempFile(int descriptor);

/* Whether the process that made a temporary file still holds it. */
enum {
  GS_OWNER_GONE = 0,    /* the file was claimed and no process holds the claim now */
  GS_OWNER_HOLDS = 1,   /* a live process holds it */
  GS_OWNER_UNKNOWN = 2  /* not a claimed regular file this process can open, or no locks */
};
GS_API int GS_WINAPI GsTempFileOwner(const char* path);

/* 1 when a process with this identifier runs on this host (or may run: one that this user
   may not signal), 0 when none does. */
GS_API int GS_WINAPI GsProcessRuns(unsigned long pid);

/* Calls visit with the name of every entry of directory ("" is the current directory); stops
   early when visit returns non-zero. 0, or an errno value when the directory cannot be read. */
typedef int (*GsDirectoryVisitor)(const char* name, void* context);
GS_API int GS_WINAPI GsForEachDirectoryEntry(const char* directory, GsDirectoryVisitor visit,
                                             void* context);

/* Removes path only when it is a regular file (never a link, directory or device). 0, or an
   errno value. */
GS_API int GS_WINAPI GsRemoveRegularFile(const char* path);

/* The directory for private temporary files that belong beside no target: TMPDIR, else the
   system's own. Written with a trailing separator; returns its length, or 0 when it does not
   fit size. */
GS_API size_t GS_WINAPI GsTempDirectory(char* out, size_t size);

GS_EXTERN_C_END

#endif
