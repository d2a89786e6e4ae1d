#include "wkgrid/input_source.h"

#include <cerrno>
#include <cstring>

#include "platform/standard_input.h"

namespace wk {

InputSource::~InputSource() {
  if (ownsFile_ && file_ != nullptr) std::fclose(file_);
}

bool InputSource::Open(const char* path, bool dashIsStandardInput, std::string& error) {
  path_ = path;
  if (dashIsStandardInput && path_ == "-") {
    file_ = GsBinaryStandardInput();
    onlyOnce_ = true;
    return true;
  }
  errno = 0;
  file_ = std::fopen(path, "rb");
  if (file_ == nullptr) {
    error = std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  ownsFile_ = true;
  // A FIFO, a terminal or a pipe cannot seek: it is read once, as it comes. (A file too long
  // for ftell's long can seek, and is read in place as before.)
  onlyOnce_ = std::fseek(file_, 0, SEEK_END) != 0 || std::fseek(file_, 0, SEEK_SET) != 0;
  return true;
}

bool InputSource::Prepare(const char* encoding, std::string& error) {
  char mark[MarkBytes];
  errno = 0;
  const std::size_t got = std::fread(mark, 1, sizeof mark, file_);
  if (got < sizeof mark && std::ferror(file_)) {
    error = std::string(reader_text::kCannotRead) + ": " + std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  const std::string_view head(mark, got);
  if (!ChooseEncoding(encoding, head, encoding_, error)) return false;
  if (!onlyOnce_ && encoding_.utf8) {
    if (std::fseek(file_, 0, SEEK_SET) != 0) {
      error = reader_text::kCannotRead;
      return false;
    }
    return true;
  }
  spooled_ = true;
  return SpoolInput(head, file_, encoding_, spool_, error);
}

LoadInput InputSource::Input() const {
  return spooled_ ? spool_.Input() : LoadInput::File(path_.c_str(), file_);
}

}  // namespace wk
