/*
 * Routes file operations through a replaceable table of function pointers and turns their errno
 * values into engine statuses. The Real functions wrap the C library and the platform calls; the
 * public functions first ask Injected whether this call is to fail, then call the hook now in the
 * table. Adopt and SyncDirectory skip that step, so they neither count nor fail. The table, the
 * call counter and the armed fault share one State without a lock, so hooks and faults are set
 * while no other thread is using these calls.
 */
#include "engine/core/file_io.h"

#include <cerrno>
#include <cstring>
#include <string>


namespace tblw::fileio {
namespace {

int RealCreate(const char* path, bool readBack, std::FILE** out) {
  // Cleared first, so that a value left by an earlier call is not taken for this one's error; a
  // failure that sets no errno is reported as EIO, since 0 would read as success.
  errno = 0;
  *out = GsCreateNewFile(path, readBack ? 1 : 0);
  if (*out != nullptr) return 0;
  return errno != 0 ? errno : EIO;
}

int RealWrite(std::FILE* file, const void* data, size_t size) {
  if (size == 0) return 0;
  errno = 0;
  if (std::fwrite(data, 1, size, file) == size) return 0;
  return errno != 0 ? errno : EIO;
}

int RealFlush(std::FILE* file) { return GsSyncFile(file); }

int RealClose(std::FILE* file) {
  errno = 0;
  if (std::fclose(file) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

int RealRead(std::FILE* file, void* data, size_t size, size_t* got) {
  errno = 0;
  *got = std::fread(data, 1, size, file);
  // A short count alone is no error: at the end of the file the call returns 0 with the bytes it
  // got, and the caller sees the end from got.
  if (*got < size && std::ferror(file)) return errno != 0 ? errno : EIO;
  return 0;
}

int RealRewind(std::FILE* file) {
  errno = 0;
  // Buffered output is pushed out before the seek, so its write error is reported here and the
  // reads that follow see all the data.
  if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

int RealReplace(const char* from, const char* to) { return GsReplaceFile(from, to); }

int RealRemove(const char* path) {
  errno = 0;
  if (std::remove(path) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

int RealOpenStream(const char* path, const GsTarget* target, std::FILE** out) {
  errno = 0;
  *out = GsOpenStreamTarget(path, target);
  if (*out == nullptr) return errno != 0 ? errno : EIO;
  // The delivery writes large blocks; the stream's own buffer would only copy them once more.
  std::setvbuf(*out, nullptr, _IONBF, 0);
  return 0;
}

void RealAdopt(std::FILE* file, const GsTarget* target) { GsAdoptAttributes(file, target); }

int RealKeepAttributes(std::FILE* file, const GsAttributeSet* set, char* name, size_t size) {
  return GsWriteAttributeSet(file, set, name, size);
}

// A failed sync of the directory is not reported: the file is in place by then, and the
// export has done what it can for it.
void RealSyncDirectory(const char* path) { (void)GsSyncDirectoryOf(path); }

// Filled by position, so the order must match the members of Hooks; create and openStream, for
// example, have different signatures, but flush and close could be swapped unnoticed.
constexpr Hooks kDefault{RealCreate,  RealWrite,  RealFlush,      RealClose,
                         RealRead,    RealRewind, RealReplace,    RealRemove,
                         RealOpenStream, RealAdopt, RealKeepAttributes, RealSyncDirectory};

struct State {
  Hooks hooks = kDefault;
  uint64_t calls = 0;
  // 0 means no fault is armed; calls are numbered from 1.
  uint64_t failAt = 0;
  int error = EIO;
  bool fired = false;
};

State& TheState() {
  static State state;
  return state;
}

// Counts the call; the fault's errno when this is the call to fail, else 0.
int Injected() {
  State& s = TheState();
  ++s.calls;
  // Equality makes the fault strike once: after InjectFault(3, ENOSPC) calls 1 and 2 go through,
  // call 3 returns ENOSPC, and call 4 goes through again.
  if (s.failAt != 0 && s.calls == s.failAt) {
    s.fired = true;
    return s.error;
  }
  return 0;
}

}  // namespace

const Hooks& DefaultHooks() { return kDefault; }
void SetHooks(const Hooks& hooks) { TheState().hooks = hooks; }
void ResetHooks() { TheState().hooks = kDefault; }

int Create(const char* path, bool readBack, std::FILE** out) {
  *out = nullptr;
  if (int e = Injected()) return e;
  return TheState().hooks.create(path, readBack, out);
}
int Write(std::FILE* file, const void* data, size_t size) {
  if (int e = Injected()) return e;
  return TheState().hooks.write(file, data, size);
}
int Flush(std::FILE* file) {
  if (int e = Injected()) return e;
  return TheState().hooks.flush(file);
}
int Close(std::FILE* file) {
  // The fault is taken before the real close, which runs regardless, so the stream is not leaked;
  // the injected error wins over the real one.
  const int injected = Injected();
  const int e = TheState().hooks.close(file);
  return injected != 0 ? injected : e;
}
int Read(std::FILE* file, void* data, size_t size, size_t* got) {
  *got = 0;
  if (int e = Injected()) return e;
  return TheState().hooks.read(file, data, size, got);
}
int Rewind(std::FILE* file) {
  if (int e = Injected()) return e;
  return TheState().hooks.rewind(file);
}
int Replace(const char* from, const char* to) {
  if (int e = Injected()) return e;
  return TheState().hooks.replace(from, to);
}
int Remove(const char* path) {
  if (int e = Injected()) return e;
  return TheState().hooks.remove(path);
}

int OpenStream(const char* path, const GsTarget* target, std::FILE** out) {
  *out = nullptr;
  if (int e = Injected()) return e;
  return TheState().hooks.openStream(path, target, out);
}
void Adopt(std::FILE* file, const GsTarget* target) { TheState().hooks.adopt(file, target); }
int KeepAttributes(std::FILE* file, const GsAttributeSet* set, char* name, size_t size) {
  // Emptied before a fault can return, so the caller may read name after any failure, provided
  // size was not 0.
  if (size != 0) name[0] = '\0';
  if (int e = Injected()) return e;
  return TheState().hooks.keepAttributes(file, set, name, size);
}
void SyncDirectory(const char* path) { TheState().hooks.syncDirectory(path); }

void InjectFault(uint64_t k, int error) {
  State& s = TheState();
  // Counting restarts with each arming, so k is relative to this call. A run with k = 0 gives the
  // total in CallCount, and k can then go from 1 to that total.
  s.calls = 0;
  s.failAt = k;
  s.error = error;
  s.fired = false;
}
void ClearFault() { InjectFault(0, EIO); }
bool FaultFired() { return TheState().fired; }
uint64_t CallCount() { return TheState().calls; }

Status IoStatus(Op op, int error, std::string_view path) {
  std::string detail(path);
  detail += ": ";
  detail += std::strerror(error);
  // The cause is judged before the operation: ENOSPC from a close gives DiskFull, not CloseFailed.
  bool full = error == ENOSPC;
#ifdef EDQUOT
  full = full || error == EDQUOT;
#endif
  if (full) return Status::Fail(ErrorCode::DiskFull, std::move(detail));
  if (error == EFBIG) return Status::Fail(ErrorCode::FileTooLarge, std::move(detail));
  switch (op) {
    case Op::Create:
    case Op::OpenStream: return Status::Fail(ErrorCode::OpenFailed, std::move(detail));
    case Op::Write:
    case Op::Flush:
    case Op::Read:
    case Op::Rewind: return Status::Fail(ErrorCode::WriteFailed, std::move(detail));
    // These leave the switch for the CloseFailed return below it, which also gives the function a
    // result on every path.
    case Op::Close:
    case Op::Replace:
    case Op::Remove:
    case Op::KeepAttributes: break;
  }
  return Status::Fail(ErrorCode::CloseFailed, std::move(detail));
}

}  // namespace tblw::fileio
