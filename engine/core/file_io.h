// The engine's one way to the file system. Every create, write, flush, close, read, rewind,
// replace, remove and opening of a stream target goes through a table of hooks (the real calls
// by default), so tests can swap a call or make the k-th call fail and see every failure path
// of the engine. The attributes and the directory sync are hooks too, but best effort: they
// report nothing and no fault is injected into them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/core/status.h"
#include "platform/extended_attributes.h"
#include "platform/file_replace.h"

namespace tblw::fileio {

enum class Op {
  Create, Write, Flush, Close, Read, Rewind, Replace, Remove, OpenStream, KeepAttributes
};

// Each hook returns 0 or an errno value.
struct Hooks {
  int (*create)(const char* path, bool readBack, std::FILE** out);  // fails when path exists
  int (*write)(std::FILE* file, const void* data, size_t size);      // all bytes or an error
  int (*flush)(std::FILE* file);  // through to the disk
  int (*close)(std::FILE* file);  // the stream is gone afterwards, whatever the result
  int (*read)(std::FILE* file, void* data, size_t size, size_t* got);
  int (*rewind)(std::FILE* file);
  int (*replace)(const char* from, const char* to);  // moves from onto to in one step
  int (*remove)(const char* path);
  int (*openStream)(const char* path, const GsTarget* target, std::FILE** out);  // written into
  void (*adopt)(std::FILE* file, const GsTarget* target);  // owner, group and mode kept
  // The replaced file's extended attributes (its ACL among them) given to file; on failure
  // name receives the attribute that could not be given.
  int (*keepAttributes)(std::FILE* file, const GsAttributeSet* set, char* name, size_t size);
  void (*syncDirectory)(const char* path);  // the directory entry of path to the disk
};

const Hooks& DefaultHooks();
// Replaces the table (tests); ResetHooks puts the real calls back.
void SetHooks(const Hooks& hooks);
void ResetHooks();

// The engine's calls. An injected fault fails the call without doing it, except Close, which
// still closes the stream (as fclose does) and then reports the fault.
int Create(const char* path, bool readBack, std::FILE** out);
int Write(std::FILE* file, const void* data, size_t size);
int Flush(std::FILE* file);
int Close(std::FILE* file);
int Read(std::FILE* file, void* data, size_t size, size_t* got);
int Rewind(std::FILE* file);
int Replace(const char* from, const char* to);
int Remove(const char* path);
int OpenStream(const char* path, const GsTarget* target, std::FILE** out);
void Adopt(std::FILE* file, const GsTarget* target);
int KeepAttributes(std::FILE* file, const GsAttributeSet* set, char* name, size_t size);
void SyncDirectory(const char* path);

// Fault injection: the k-th seam call from now on (1 = the next) fails with error; 0 disarms.
// Calls are counted whether or not a fault is armed.
void InjectFault(uint64_t k, int error);
void ClearFault();
bool FaultFired();
uint64_t CallCount();  // seam calls since the last InjectFault or ClearFault

// The engine status of a failed call: ENOSPC (and EDQUOT) give DiskFull, EFBIG FileTooLarge,
// the rest OpenFailed, WriteFailed or CloseFailed by the operation; the detail names the path
// and the system text.
Status IoStatus(Op op, int error, std::string_view path);

}  // namespace tblw::fileio
