#include "engine/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "engine/file_io.h"
#include "platform/file_replace.h"

namespace tblw {
namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t cut = path.find_last_of(GS_PATH_SEPARATORS);
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A name no other file is likely to have: a per-process random start and a counter. The
// exclusive create catches the rest. The name does not grow with the target's, so a target
// whose name is at the system's limit still gets a temporary file.
std::string UniqueName() {
  static uint64_t next = [] {
    std::random_device device;
    const auto clock = static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<uint64_t>(device()) << 32) ^ device() ^ clock;
  }();
  const uint64_t n = next++;
  static const char kHex[] = "0123456789abcdef";
  std::string name = ".tblw-";
  for (int shift = 60; shift >= 0; shift -= 4) name.push_back(kHex[(n >> shift) & 0xF]);
  name += ".tmp";
  return name;
}

}  // namespace

Status CreateFileBeside(const std::string& target, bool readBack, std::FILE** file,
                        std::string* tempPath) {
  const std::string directory = DirectoryOf(target);
  int error = EEXIST;
  for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
    *tempPath = directory + UniqueName();
    error = fileio::Create(tempPath->c_str(), readBack, file);
  }
  if (error != 0) {
    tempPath->clear();
    return fileio::IoStatus(fileio::Op::Create, error, target);
  }
  return Status::Ok();
}

BufferedFile::BufferedFile(std::FILE* file, std::string tempPath, std::string target)
    : file_(file), tempPath_(std::move(tempPath)), target_(std::move(target)),
      buffer_(kBufferSize) {}

BufferedFile::~BufferedFile() { closeAndRemove(); }

Status BufferedFile::fail(Status s) {
  if (status_.ok()) status_ = std::move(s);
  return status_;
}

Status BufferedFile::put(const void* data, size_t size) {
  if (!status_.ok()) return status_;
  if (file_ == nullptr) return fail(Status::Fail(ErrorCode::FileNotOpen, target_));
  const auto* p = static_cast<const char*>(data);
  if (size <= buffer_.size() - used_) {
    if (size != 0) std::memcpy(buffer_.data() + used_, p, size);
    used_ += size;
    written_ += size;
    return Status::Ok();
  }
  if (Status s = drain(); !s.ok()) return s;
  if (size < buffer_.size()) {
    std::memcpy(buffer_.data(), p, size);
    used_ = size;
  } else if (int e = fileio::Write(file_, p, size)) {
    return fail(fileio::IoStatus(fileio::Op::Write, e, target_));
  }
  written_ += size;
  maybeStartWriteback();
  return Status::Ok();
}

Status BufferedFile::drain() {
  if (!status_.ok()) return status_;
  if (used_ == 0) return Status::Ok();
  if (int e = fileio::Write(file_, buffer_.data(), used_)) {
    return fail(fileio::IoStatus(fileio::Op::Write, e, target_));
  }
  used_ = 0;
  maybeStartWriteback();
  return Status::Ok();
}

void BufferedFile::maybeStartWriteback() {
  constexpr uint64_t kWritebackBytes = uint64_t{4} << 20;
  if (!startsWriteback_ || written_ - writebackAt_ < kWritebackBytes) return;
  writebackAt_ = written_;
  GsStartWriteback(file_);
}

void BufferedFile::closeAndRemove() {
  if (file_ != nullptr) {
    fileio::Close(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    fileio::Remove(tempPath_.c_str());
    tempPath_.clear();
  }
}

Status OutputFile::Create(const std::string& target, std::unique_ptr<OutputFile>& out) {
  std::FILE* file = nullptr;
  std::string tempPath;
  if (Status s = CreateFileBeside(target, false, &file, &tempPath); !s.ok()) return s;
  // The stream's own buffer would only copy ours once more.
  std::setvbuf(file, nullptr, _IONBF, 0);
  out.reset(new OutputFile(file, std::move(tempPath), target));
  out->startsWriteback_ = true;
  return Status::Ok();
}

Status OutputFile::commit() {
  Status s = drain();
  // A file that replaces one is on the disk before it takes the old one's place, so that a
  // crash never leaves the user's file lost or cut short; a new file is left to the system's
  // own write-out, as any program's output is (the stream holds no buffer of its own).
  if (s.ok() && GsPathExists(target_.c_str())) {
    if (int e = fileio::Flush(file_)) s = fileio::IoStatus(fileio::Op::Flush, e, target_);
  }
  if (s.ok()) {
    const int e = fileio::Close(file_);
    file_ = nullptr;
    if (e != 0) s = fileio::IoStatus(fileio::Op::Close, e, target_);
  }
  if (s.ok()) {
    if (int e = fileio::Replace(tempPath_.c_str(), target_.c_str())) {
      s = fileio::IoStatus(fileio::Op::Replace, e, target_);
    } else {
      tempPath_.clear();  // it is the target now
    }
  }
  if (!s.ok()) {
    fail(s);
    closeAndRemove();
  }
  return s;
}

Status ScratchFile::Create(const std::string& target, std::unique_ptr<Scratch>& out) {
  std::FILE* file = nullptr;
  std::string tempPath;
  if (Status s = CreateFileBeside(target, true, &file, &tempPath); !s.ok()) return s;
  out.reset(new ScratchFile(file, std::move(tempPath), "temporary file beside " + target));
  return Status::Ok();
}

Status ScratchFile::rewind() {
  if (Status s = drain(); !s.ok()) return s;
  if (int e = fileio::Rewind(file_)) return fail(fileio::IoStatus(fileio::Op::Rewind, e, target_));
  return Status::Ok();
}

Status ScratchFile::read(void* data, size_t size, size_t* got) {
  *got = 0;
  if (!status_.ok()) return status_;
  if (int e = fileio::Read(file_, data, size, got)) {
    return fail(fileio::IoStatus(fileio::Op::Read, e, target_));
  }
  return Status::Ok();
}

}  // namespace tblw
