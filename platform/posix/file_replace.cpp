// POSIX: what a path names (links followed by the kernel), private O_EXCL creation, fsync,
// owner and mode carried over through the descriptor, and rename(2), which replaces the
// target atomically.
#include "platform/file_replace.h"

#include "platform/temp_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__linux__)
#  include <linux/openat2.h>
#endif

#include <string_view>

namespace {

// Spellings of a descriptor of this process that the system may not resolve itself (no /proc,
// no openat2): /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N. -1 for any other path.
int DescriptorNamed(std::string_view path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
                                  std::string_view("/proc/thread-self/fd/")}) {
    if (!path.starts_with(prefix)) continue;
    std::string_view digits = path.substr(prefix.size());
    if (digits.empty() || digits.size() > 9) return -1;
    int fd = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return -1;
}

// 1 when the path reaches its file through a descriptor link of /proc (/dev/stdout,
// /dev//stdout, /proc/thread-self/fd/1 and any other way of writing one), 0 when it does not,
// -1 when the system cannot tell (no openat2, or a file that cannot be looked up).
int ThroughDescriptorLink(const char* path) {
#if defined(__linux__) && defined(SYS_openat2)
  open_how how{};
  how.flags = O_PATH | O_CLOEXEC;
  how.resolve = RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
  if (fd >= 0) {
    close(static_cast<int>(fd));
    return 0;
  }
  // ELOOP is also a loop of links: then the path opens no other way either.
  if (errno != ELOOP) return -1;
  const int plain = open(path, O_PATH | O_CLOEXEC);
  if (plain < 0) return -1;
  close(plain);
  return 1;
#else
  (void)path;
  return -1;
#endif
}

// The descriptor among 1, 2 and 0 (in that order) that is open for writing on the file that
// path finally names; -1 when none is.
int OwnDescriptorFor(const char* path) {
  struct stat named;
  if (stat(path, &named) != 0) return -1;
  for (const int fd : {1, 2, 0}) {
    struct stat own;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || fstat(fd, &own) != 0) continue;
    if (own.st_dev == named.st_dev && own.st_ino == named.st_ino) return fd;
  }
  return -1;
}

// The descriptor of this process that path stands for: writing to it keeps what its opener
// chose (a pipe, a terminal, a file opened for appending), which reopening the name would
// not. Told by how the system resolves the path, whatever its spelling; by the spelling alone
// where the system cannot say. -1 for a path that names no descriptor of ours.
int DescriptorFor(const char* path) {
  const int through = ThroughDescriptorLink(path);
  if (through == 0) return -1;
  if (through == 1) {
    const int own = OwnDescriptorFor(path);
    if (own >= 0) return own;
  }
  return DescriptorNamed(path);
}

// The mode bits a new file gets: 0666 less the umask, read without changing it where the
// system tells it (Linux), else by setting it and putting it back.
unsigned int NewFileMode() {
  mode_t mask = 0;
  bool known = false;
#if defined(__linux__)
  if (FILE* status = fopen("/proc/self/status", "re")) {
    char line[256];
    while (fgets(line, sizeof line, status) != nullptr) {
      if (strncmp(line, "Umask:", 6) == 0) {
        mask = static_cast<mode_t>(strtoul(line + 6, nullptr, 8));
        known = true;
        break;
      }
    }
    fclose(status);
  }
#endif
  if (!known) {
    mask = umask(077);
    umask(mask);
  }
  return 0666u & ~static_cast<unsigned int>(mask);
}

int Classify(const struct stat& s, GsTarget* target) {
  if (S_ISDIR(s.st_mode)) return EISDIR;
  if (S_ISREG(s.st_mode)) {
    target->kind = GS_TARGET_FILE;
    target->mode = static_cast<unsigned int>(s.st_mode & 07777);
    target->owner = static_cast<long long>(s.st_uid);
    target->group = static_cast<long long>(s.st_gid);
  } else {
    target->kind = GS_TARGET_STREAM;
  }
  return 0;
}

int CopyPath(const char* path, char* resolved, size_t size) {
  const size_t n = strlen(path);
  if (n + 1 > size) return ENAMETOOLONG;
  memcpy(resolved, path, n + 1);
  return 0;
}

// The file a symbolic link finally names. The kernel follows the link (so its own rules on
// links in shared directories hold); its path is then read back from /proc.
int ResolveLink(const char* path, char* resolved, size_t size, GsTarget* target) {
#if defined(O_PATH)
  const int fd = open(path, O_PATH | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) target->kind = GS_TARGET_DANGLING;
    return errno;
  }
  struct stat s;
  int error = fstat(fd, &s) == 0 ? Classify(s, target) : errno;
  if (error == 0 && target->kind == GS_TARGET_FILE) {
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(proc, resolved, size);
    if (n > 0 && static_cast<size_t>(n) < size && resolved[0] == '/') {
      resolved[n] = '\0';
    } else if (n >= 0 && static_cast<size_t>(n) >= size) {
      error = ENAMETOOLONG;
    } else {
      // No /proc: the C library's resolution.
      char* real = realpath(path, nullptr);
      error = real == nullptr ? errno : CopyPath(real, resolved, size);
      free(real);
    }
  } else if (error == 0) {
    error = CopyPath(path, resolved, size);
  }
  close(fd);
  return error;
#else
  struct stat s;
  if (stat(path, &s) != 0) {
    if (errno == ENOENT) target->kind = GS_TARGET_DANGLING;
    return errno;
  }
  if (int error = Classify(s, target)) return error;
  if (target->kind != GS_TARGET_FILE) return CopyPath(path, resolved, size);
  char* real = realpath(path, nullptr);
  const int error = real == nullptr ? errno : CopyPath(real, resolved, size);
  free(real);
  return error;
#endif
}

}  // namespace

extern "C" {

GS_API int GS_WINAPI GsResolveTarget(const char* path, char* resolved, size_t resolvedSize,
                                     GsTarget* target) {
  *target = GsTarget{GS_TARGET_NEW, -1, 0, -1, -1};
  const int fd = DescriptorFor(path);
  if (fd >= 0) {
    if (fcntl(fd, F_GETFD) < 0) return errno;
    target->kind = GS_TARGET_STREAM;
    target->descriptor = fd;
    return CopyPath(path, resolved, resolvedSize);
  }
  struct stat s;
  if (lstat(path, &s) != 0) {
    if (errno != ENOENT) return errno;
    target->mode = NewFileMode();
    return CopyPath(path, resolved, resolvedSize);
  }
  if (S_ISLNK(s.st_mode)) return ResolveLink(path, resolved, resolvedSize, target);
  if (int error = Classify(s, target)) return error;
  return CopyPath(path, resolved, resolvedSize);
}

GS_API FILE* GS_WINAPI GsOpenStreamTarget(const char* path, const GsTarget* target) {
  int fd = -1;
  if (target->descriptor >= 0) {
    fd = fcntl(target->descriptor, F_DUPFD_CLOEXEC, 0);
  } else {
    // Blocks on a FIFO until it has a reader, as any writer of a FIFO does.
    fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    struct stat s;
    if (fd >= 0 && fstat(fd, &s) == 0 && S_ISREG(s.st_mode)) {
      // It became a regular file since it was looked at: writing into it would leave the
      // old file's tail behind.
      close(fd);
      errno = ESTALE;
      return nullptr;
    }
  }
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return f;
}

GS_API void GS_WINAPI GsAdoptAttributes(FILE* file, const GsTarget* target) {
  const int fd = fileno(file);
  struct stat s;
  // Only ever a file of our own making: never the mode of a device the stream may be.
  if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) return;
  if (target->kind == GS_TARGET_NEW) {
    (void)fchmod(fd, static_cast<mode_t>(target->mode));
    return;
  }
  if (target->kind != GS_TARGET_FILE) return;
  const auto owner = static_cast<uid_t>(target->owner);
  const auto group = static_cast<gid_t>(target->group);
  // The owner first: a change of owner clears the set-user and set-group bits.
  if (fchown(fd, owner, group) != 0) (void)fchown(fd, static_cast<uid_t>(-1), group);
  mode_t mode = static_cast<mode_t>(target->mode);
  if (fstat(fd, &s) != 0) {
    mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
  } else {
    if (s.st_uid != owner) mode &= static_cast<mode_t>(~S_ISUID);
    if (s.st_gid != group) mode &= static_cast<mode_t>(~S_ISGID);
  }
  (void)fchmod(fd, mode);
}

GS_API int GS_WINAPI GsSyncDirectoryOf(const char* path) {
  const char* slash = strrchr(path, '/');
  char* dir = nullptr;
  if (slash == nullptr) {
    dir = strdup(".");
  } else {
    dir = strndup(path, static_cast<size_t>(slash - path) + 1);
  }
  if (dir == nullptr) return ENOMEM;
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  free(dir);
  if (fd >= 0) {
    // EINVAL: a file system whose directories cannot be synced keeps them as it can.
    if (fsync(fd) != 0 && errno != EINVAL) error = errno;
    close(fd);
  }
  return error;
}

GS_API const char* GS_WINAPI GsStandardOutputPath(void) { return "/dev/stdout"; }

GS_API FILE* GS_WINAPI GsCreateNewFile(const char* path, int readBack) {
  // Made with no permissions at all, and given 0600 only once this process holds the lock
  // that says it lives (temp_files.h): a sweep sees either a file not yet claimed, which it
  // leaves alone, or a claimed one whose lock tells whether its owner still runs.
  const int fd = open(path, (readBack ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  (void)GsClaimTempFile(fd);
  FILE* f = fchmod(fd, 0600) == 0 ? fdopen(fd, readBack ? "w+b" : "wb") : nullptr;
  if (f == nullptr) {
    const int error = errno;
    close(fd);
    unlink(path);
    errno = error;
  }
  return f;
}

GS_API int GS_WINAPI GsHoldTempFile(FILE* file) {
  return fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
}

GS_API void GS_WINAPI GsReleaseTempFile(int hold) {
  if (hold >= 0) close(hold);
}

GS_API int GS_WINAPI GsFolderIsReadOnly(const char* directory) {
  if (access(directory[0] != '\0' ? directory : ".", W_OK) == 0) return 0;
  return errno == EACCES || errno == EROFS || errno == EPERM ? 1 : 0;
}

GS_API int GS_WINAPI GsSyncFile(FILE* file) {
  if (fflush(file) != 0) return errno;
  // EINVAL: a file that cannot be synced (a pipe, a device such as /dev/full) is as written
  // as it can be.
  if (fsync(fileno(file)) != 0 && errno != EINVAL) return errno;
  return 0;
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
  return rename(from, to) == 0 ? 0 : errno;
}

}
