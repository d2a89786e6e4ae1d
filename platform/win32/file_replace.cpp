// Win32: _O_EXCL creation that no other process may open, _commit, and MoveFileExA with
// MOVEFILE_REPLACE_EXISTING. Devices and descriptors as targets, owners and modes are POSIX's:
// here every target is a file.
#include "platform/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EIO;
  }
}

}  // namespace

extern "C" {

GS_API int GS_WINAPI GsResolveTarget(const char* path, char* resolved, size_t resolvedSize,
                                     GsTarget* target) {
  *target = GsTarget{GS_TARGET_NEW, -1, 0, -1, -1};
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
    target->kind = GS_TARGET_FILE;
  }
  const size_t n = strlen(path);
  if (n + 1 > resolvedSize) return ENAMETOOLONG;
  memcpy(resolved, path, n + 1);
  return 0;
}

GS_API FILE* GS_WINAPI GsOpenStreamTarget(const char* /*path*/, const GsTarget* /*target*/) {
  errno = EINVAL;
  return nullptr;
}

GS_API void GS_WINAPI GsAdoptAttributes(FILE* /*file*/, const GsTarget* /*target*/) {}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
GS_API int GS_WINAPI GsSyncDirectoryOf(const char* /*path*/) { return 0; }

GS_API const char* GS_WINAPI GsStandardOutputPath(void) { return nullptr; }

GS_API FILE* GS_WINAPI GsCreateNewFile(const char* path, int readBack) {
  // _SH_DENYRW: no other process may open the file while this one has it.
  const int fd = _sopen(path, (readBack ? _O_RDWR : _O_WRONLY) | _O_CREAT | _O_EXCL | _O_BINARY |
                                  _O_NOINHERIT,
                        _SH_DENYRW, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  FILE* f = _fdopen(fd, readBack ? "w+b" : "wb");
  if (f == nullptr) {
    const int error = errno;
    _close(fd);
    _unlink(path);
    errno = error;
  }
  return f;
}

// A file opened with no sharing is its maker's until it is closed: nothing to keep past that.
GS_API int GS_WINAPI GsHoldTempFile(FILE* /*file*/) { return -1; }
GS_API void GS_WINAPI GsReleaseTempFile(int /*hold*/) {}

// A folder's read-only attribute means nothing to the files made in it.
GS_API int GS_WINAPI GsFolderIsReadOnly(const char* /*directory*/) { return 0; }

GS_API int GS_WINAPI GsSyncFile(FILE* file) {
  if (fflush(file) != 0) return errno;
  if (_commit(_fileno(file)) != 0) return errno;
  return 0;
}

// The system writes dirty pages out on its own; only the final flush waits for them.
GS_API void GS_WINAPI GsStartWriteback(FILE* /*file*/) {}

GS_API int GS_WINAPI GsReplaceFile(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  return ErrnoOf(GetLastError());
}

}
