#include "wkgrid/input_spool.h"

#include <cerrno>
#include <cstring>

#include "platform/file_replace.h"
#include "platform/temp_files.h"

namespace wk {

SpoolTuning& TheSpoolTuning() {
  static SpoolTuning tuning;
  return tuning;
}

namespace {

// Named as the engine names its temporary files (".tblw-HOST-PID-XXXXXXXXXXXXXXXX.tmp"), so
// that the sweep a later export makes of the temporary directory removes a spool that a
// killed process left behind.
std::string SpoolFileName() {
  char name[GS_TEMP_NAME_SIZE];
  GsNewTempFileName(name, sizeof name);
  return name;
}

}  // namespace

InputSpool::~InputSpool() {
  if (file_ != nullptr) std::fclose(file_);
  if (!path_.empty()) {
    std::remove(path_.c_str());
    GsForgetTempName(ticket_);
  }
}

bool InputSpool::Fail(const char* what, int code, std::string& error) {
  error = std::string(what) + (path_.empty() ? std::string() : " " + path_) + ": " +
          std::strerror(code != 0 ? code : EIO);
  return false;
}

bool InputSpool::MoveToFile(std::string& error) {
  char directory[4096];
  if (GsTempDirectory(directory, sizeof directory) == 0) {
    error = "no temporary directory to keep the input in";
    return false;
  }
  int code = EEXIST;
  for (int attempt = 0; attempt < 16 && code == EEXIST; ++attempt) {
    path_ = std::string(directory) + SpoolFileName();
    // Kept before the file exists, so that from its first byte a signal can remove it.
    ticket_ = GsKeepTempName(path_.c_str());
    errno = 0;
    file_ = GsCreateNewFile(path_.c_str(), 1);
    code = file_ != nullptr ? 0 : (errno != 0 ? errno : EIO);
    if (code != 0) {
      GsForgetTempName(ticket_);
      ticket_ = -1;
    }
  }
  if (code != 0) {
    path_ = std::string(directory);
    Fail("cannot make a temporary file in", code, error);
    path_.clear();
    return false;
  }
  errno = 0;
  if (!memory_.empty() && std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size())
    return Fail("cannot write the temporary file", errno, error);
  std::string().swap(memory_);
  return true;
}

bool InputSpool::Append(std::string_view bytes, std::string& error) {
  if (file_ == nullptr) {
    if (memory_.size() + bytes.size() <= TheSpoolTuning().memoryBytes) {
      memory_.append(bytes);
      return true;
    }
    if (!MoveToFile(error)) return false;
  }
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    return Fail("cannot write the temporary file", errno, error);
  return true;
}

bool InputSpool::Finish(std::string& error) {
  if (file_ == nullptr) return true;
  errno = 0;
  // Flushed, so that the streams of the load's parts, opened by name, read every byte.
  if (std::fflush(file_) != 0) return Fail("cannot write the temporary file", errno, error);
  if (std::fseek(file_, 0, SEEK_SET) != 0)
    return Fail("cannot read the temporary file", errno, error);
  return true;
}

LoadInput InputSpool::Input() const {
  if (file_ != nullptr) return LoadInput::File(path_.c_str(), file_);
  return LoadInput::Memory(memory_.data(), memory_.size());
}

}  // namespace wk
