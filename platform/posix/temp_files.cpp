// POSIX: host and process names for temporary files, the liveness of a process, directory
// listing and the removal of regular files only.
#include "platform/temp_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/temp_files_os.h"

int GsUnlinkNow(const char* path) { return unlink(path) == 0 ? 0 : errno; }

void GsRawHostName(char* out, size_t size) {
  // A truncated name may come back without a NUL, so the last byte is set in either case; size
  // must be at least 1.
  if (gethostname(out, size) != 0) out[0] = '\0';
  out[size - 1] = '\0';
}

extern "C" {

GS_API unsigned long GS_WINAPI GsProcessId(void) { return static_cast<unsigned long>(getpid()); }

GS_API int GS_WINAPI GsProcessRuns(unsigned long pid) {
  const auto p = static_cast<pid_t>(pid);
  // Zero and negative values would make kill address process groups, and a pid that does not
  // survive the round trip through pid_t would name another process.
  if (p <= 0 || static_cast<unsigned long>(p) != pid) return 0;
  if (kill(p, 0) == 0) return 1;
  return errno == ESRCH ? 0 : 1;
}

GS_API unsigned long long GS_WINAPI GsProcessNamespace(void) {
  struct stat s;
  if (stat("/proc/self/ns/pid", &s) != 0) return 0;
  return static_cast<unsigned long long>(s.st_ino);
}

namespace {

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  lock.l_pid = 0;  // as open file description locks need
  return lock;
}

}  // namespace

GS_API int GS_WINAPI GsClaimTempFile(int descriptor) {
#if defined(F_OFD_SETLK)
  struct flock lock = WholeFile(F_WRLCK);
  return fcntl(descriptor, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
#else
  (void)descriptor;
  return ENOLCK;
#endif
}

GS_API int GS_WINAPI GsTempFileOwner(const char* path) {
#if defined(F_OFD_SETLK)
  // Never follows a link, never blocks on a FIFO, never takes a terminal.
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return GS_OWNER_UNKNOWN;
  struct stat s;
  int owner = GS_OWNER_UNKNOWN;
  // Mode 0: made and not yet claimed (GsCreateNewFile), or another program's file.
  if (fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && (s.st_mode & 07777) != 0) {
    // A read lock is refused while the owner's write lock stands; taking it changes nothing
    // for anyone, and closing the descriptor gives it back.
    struct flock lock = WholeFile(F_RDLCK);
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
      owner = GS_OWNER_GONE;
    } else if (errno == EAGAIN || errno == EACCES) {
      owner = GS_OWNER_HOLDS;
    }
  }
  close(fd);
  return owner;
#else
  (void)path;
  return GS_OWNER_UNKNOWN;
#endif
}

GS_API int GS_WINAPI GsForEachDirectoryEntry(const char* directory, GsDirectoryVisitor visit,
                                             void* context) {
  DIR* d = opendir(directory[0] != '\0' ? directory : ".");
  if (d == nullptr) return errno;
  while (const dirent* e = readdir(d)) {
    // The name belongs to the directory stream and may be overwritten by the next readdir, so a
    // visitor that keeps it must copy it. "." and ".." are passed on too.
    if (visit(e->d_name, context) != 0) break;
  }
  closedir(d);
  return 0;
}

GS_API int GS_WINAPI GsRemoveRegularFile(const char* path) {
  struct stat s;
  // lstat looks at the link itself, so a symbolic link to a regular file is refused with EPERM.
  if (lstat(path, &s) != 0) return errno;
  if (!S_ISREG(s.st_mode)) return EPERM;
  return unlink(path) == 0 ? 0 : errno;
}

GS_API size_t GS_WINAPI GsTempDirectory(char* out, size_t size) {
  const char* dir = getenv("TMPDIR");
  if (dir == nullptr || dir[0] == '\0') dir = "/tmp";
  size_t n = strlen(dir);
  const bool slash = dir[n - 1] == '/';
  // Counts the separator if missing, plus the NUL: "/tmp" needs 6 bytes and returns 5.
  if (n + (slash ? 0 : 1) + 1 > size) return 0;
  memcpy(out, dir, n);
  if (!slash) out[n++] = '/';
  out[n] = '\0';
  return n;
}

}
