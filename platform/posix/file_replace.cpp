// POSIX: O_EXCL creation, fsync, and rename(2), which replaces the target atomically.
#include "platform/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {

GS_API FILE* GS_WINAPI GsCreateNewFile(const char* path, int readBack) {
  const int fd = open(path, (readBack ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, readBack ? "w+b" : "wb");
  if (f == nullptr) {
    const int error = errno;
    close(fd);
    unlink(path);
    errno = error;
  }
  return f;
}

GS_API int GS_WINAPI GsSyncFile(FILE* file) {
  if (fflush(file) != 0) return errno;
  // EINVAL: a file that cannot be synced (a pipe, a device such as /dev/full) is as written
  // as it can be.
  if (fsync(fileno(file)) != 0 && errno != EINVAL) return errno;
  return 0;
}

GS_API int GS_WINAPI GsPathExists(const char* path) {
  struct stat s;
  return lstat(path, &s) == 0 ? 1 : 0;
}

GS_API void GS_WINAPI GsStartWriteback(FILE* file) {
#if defined(__linux__)
  // Only starts the write-out of the pages already in the page cache; an error of that
  // write-out is kept for the fsync that follows.
  (void)sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

GS_API int GS_WINAPI GsReplaceFile(const char* from, const char* to) {
  // A replaced file keeps its permission bits; a new one gets those of the umask.
  struct stat old;
  if (stat(to, &old) == 0 && S_ISREG(old.st_mode)) chmod(from, old.st_mode & 07777);
  return rename(from, to) == 0 ? 0 : errno;
}

}
