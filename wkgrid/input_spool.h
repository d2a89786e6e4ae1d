// The bytes of an input that can be read only once (standard input, a FIFO) or that were
// converted into UTF-8, kept where a load can read them twice and in parts: in memory up to a
// bound, and past it in a private temporary file, removed when the spool goes.
#ifndef GRIDSEND_WKGRID_INPUT_SPOOL_H
#define GRIDSEND_WKGRID_INPUT_SPOOL_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "wkgrid/load_input.h"

namespace wk {

struct SpoolTuning {
  // A spool this large moves into a temporary file. Tests lower it to reach the file on a
  // small input; nothing else sets it.
  uint64_t memoryBytes = uint64_t{64} << 20;
};

SpoolTuning& TheSpoolTuning();

class InputSpool {
 public:
  InputSpool() = default;
  InputSpool(const InputSpool&) = delete;
  InputSpool& operator=(const InputSpool&) = delete;
  ~InputSpool();

  // False with a message when the temporary file cannot be made or written.
  bool Append(std::string_view bytes, std::string& error);
  // Ends the writing: the bytes are then read through Input().
  bool Finish(std::string& error);
  // Valid while the spool lives, once finished.
  LoadInput Input() const;
  // The temporary file's path, or "" while the bytes are in memory.
  const std::string& FilePath() const { return path_; }

 private:
  bool MoveToFile(std::string& error);
  bool Fail(const char* what, int code, std::string& error);

  std::string memory_;
  std::FILE* file_ = nullptr;  // written, then read from its start
  std::string path_;
  int ticket_ = -1;
};

}  // namespace wk

#endif
