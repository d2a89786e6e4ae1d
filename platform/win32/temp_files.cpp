// Win32: host and process names for temporary files, the liveness of a process, directory
// listing and the removal of regular files only.
#include "platform/temp_files.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "platform/temp_files_os.h"

int GsUnlinkNow(const char* path) { return DeleteFileA(path) ? 0 : EACCES; }

void GsRawHostName(char* out, size_t size) {
  DWORD length = static_cast<DWORD>(size);
  if (!GetComputerNameA(out, &length)) out[0] = '\0';
  // Ends the name even where the call left no NUL; size must be at least 1, or this writes before
  // the buffer.
  out[size - 1] = '\0';
}

extern "C" {

GS_API unsigned long GS_WINAPI GsProcessId(void) { return GetCurrentProcessId(); }

GS_API int GS_WINAPI GsProcessRuns(unsigned long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // An invalid parameter means that no process has this ID. Other failures, such as denied access,
  // can come from a live process, so they count as running.
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER ? 0 : 1;
  DWORD code = 0;
  const BOOL known = GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return known && code != STILL_ACTIVE ? 0 : 1;
}

// One process namespace for the whole system.
GS_API unsigned long long GS_WINAPI GsProcessNamespace(void) { return 0; }

// A temporary file is opened with no sharing (GsCreateNewFile): no other process can open, and
// so neither remove nor judge, a file whose maker still has it open.
GS_API int GS_WINAPI GsClaimTempFile(int /*descriptor*/) { return 0; }
GS_API int GS_WINAPI GsTempFileOwner(const char* /*path*/) { return GS_OWNER_UNKNOWN; }

GS_API int GS_WINAPI GsForEachDirectoryEntry(const char* directory, GsDirectoryVisitor visit,
                                             void* context) {
  std::string pattern = directory;
  // The separator makes the search list the folder's contents: "tmp" becomes "tmp\*". An empty
  // name gives "*", the current directory.
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return ENOENT;
  do {
    // A non-zero answer from the visitor ends the listing early, and that still returns 0. The
    // entries "." and ".." are handed over too.
    if (visit(entry.cFileName, context) != 0) break;
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return 0;
}

GS_API int GS_WINAPI GsRemoveRegularFile(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return ENOENT;
  // A reparse point, such as a symbolic link, is refused along with directories.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return EPERM;
  return DeleteFileA(path) ? 0 : EACCES;
}

GS_API size_t GS_WINAPI GsTempDirectory(char* out, size_t size) {
  char dir[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof dir, dir);
  // When dir is too small, n is the size needed, so dir holds no usable path. n leaves out the
  // NUL, hence n + 1 for the caller's buffer.
  if (n == 0 || n >= sizeof dir || n + 1 > size) return 0;
  memcpy(out, dir, n + 1);
  return n;
}

}
