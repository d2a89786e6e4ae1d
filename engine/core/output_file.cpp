#include "engine/core/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/file_io.h"
#include "engine/core/temp_names.h"
#include "platform/temp_files.h"

namespace tblw {
namespace {

// The longest path a target may resolve to.
constexpr size_t kMaxResolvedPath = 4096;

// The copy of a finished file into a stream target goes in blocks of this size.
constexpr size_t kDeliveryBlock = size_t{1} << 20;

Status ResolveFailure(int error, const GsTarget& kind, const std::string& target) {
  if (kind.kind == GS_TARGET_DANGLING) {
    return Status::Fail(ErrorCode::OpenFailed,
                        target + ": a symbolic link to a file that does not exist");
  }
  return fileio::IoStatus(fileio::Op::Create, error, target);
}

std::string TempDirectory() {
  char dir[kMaxResolvedPath];
  return GsTempDirectory(dir, sizeof dir) != 0 ? std::string(dir) : std::string();
}

// A refusal to make the temporary file in directory, in words a user can act on: a folder that
// cannot be written says so, since the file itself may well be writable.
Status CreateFailure(const Status& failed, int error, const std::string& directory,
                     const GsTarget& kind, const std::string& target) {
  if ((error != EACCES && error != EPERM && error != EROFS) ||
      GsFolderIsReadOnly(directory.c_str()) == 0) {
    return failed;
  }
  const std::string folder = directory.empty() ? std::string("the current folder")
                                               : "the folder " + directory;
  return Status::Fail(ErrorCode::OpenFailed,
                      target + ": " + folder + " is read-only: the file cannot be " +
                          (kind.kind == GS_TARGET_FILE ? "replaced" : "created"));
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const size_t cut = path.find_last_of(GS_PATH_SEPARATORS);
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

Status CreateFileIn(const std::string& directory, bool readBack, const std::string& what,
                    std::FILE** file, std::string* tempPath, int* ticket, int* failure) {
  int error = EEXIST;
  *ticket = -1;
  for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
    *tempPath = directory + TempFileName();
    // Kept before the file exists, so that from its first byte a signal can remove it.
    *ticket = GsKeepTempName(tempPath->c_str());
    error = fileio::Create(tempPath->c_str(), readBack, file);
    if (error != 0) {
      GsForgetTempName(*ticket);
      *ticket = -1;
    }
  }
  if (failure != nullptr) *failure = error;
  if (error != 0) {
    tempPath->clear();
    return fileio::IoStatus(fileio::Op::Create, error, what);
  }
  return Status::Ok();
}

BufferedFile::BufferedFile(std::FILE* file, std::string tempPath, int ticket, std::string target)
    : file_(file), tempPath_(std::move(tempPath)), ticket_(ticket), target_(std::move(target)),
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
  forgetName();
}

void BufferedFile::forgetName() {
  GsForgetTempName(ticket_);
  ticket_ = -1;
}

OutputFile::OutputFile(std::FILE* file, std::string tempPath, int ticket, std::string target)
    : BufferedFile(file, std::move(tempPath), ticket, std::move(target)) {}

OutputFile::~OutputFile() { GsFreeAttributeSet(attributes_); }

Status OutputFile::Create(const std::string& target, std::unique_ptr<OutputFile>& out) {
  GsTarget kind{};
  std::string resolved(kMaxResolvedPath, '\0');
  if (int e = GsResolveTarget(target.c_str(), resolved.data(), resolved.size(), &kind)) {
    return ResolveFailure(e, kind, target);
  }
  resolved.resize(std::strlen(resolved.c_str()));
  const bool stream = kind.kind == GS_TARGET_STREAM;
  // Read before anything is made: a file whose attributes cannot be kept is not replaced.
  GsAttributeSet* attributes = nullptr;
  if (kind.kind == GS_TARGET_FILE) {
    char name[256];
    if (int e = GsReadAttributeSet(resolved.c_str(), &attributes, name, sizeof name)) {
      return Status::Fail(ErrorCode::OpenFailed, target + ": cannot read its extended attribute " +
                                                     name + ", which the new file would lose: " +
                                                     std::strerror(e));
    }
  }
  std::unique_ptr<GsAttributeSet, void (*)(GsAttributeSet*)> keep(
      attributes, [](GsAttributeSet* a) { GsFreeAttributeSet(a); });
  // A stream target's directory (/dev, say) is no place for a file.
  const std::string temporary = TempDirectory();
  std::string directory = stream ? temporary : DirectoryOf(resolved);
  // Input spools of killed runs lie in the temporary directory, whatever the target.
  RemoveLeftovers(directory);
  if (directory != temporary) RemoveLeftovers(temporary);
  std::string scratchName =
      stream ? "temporary file in $TMPDIR (" + (directory.empty() ? std::string(".") : directory) +
                   ") for " + target
             : "temporary file beside " + target;
  std::FILE* file = nullptr;
  std::string tempPath;
  int ticket = -1;
  int error = 0;
  if (Status s = CreateFileIn(directory, stream, stream ? scratchName : target, &file, &tempPath,
                              &ticket, &error);
      !s.ok()) {
    return stream ? s : CreateFailure(s, error, directory, kind, target);
  }
  // The stream's own buffer would only copy ours once more.
  std::setvbuf(file, nullptr, _IONBF, 0);
  out.reset(new OutputFile(file, std::move(tempPath), ticket, stream ? scratchName : target));
  out->name_ = target;
  out->kind_ = kind;
  out->attributes_ = keep.release();
  out->resolved_ = std::move(resolved);
  out->directory_ = std::move(directory);
  out->scratchName_ = std::move(scratchName);
  out->startsWriteback_ = kind.kind == GS_TARGET_FILE;
  return Status::Ok();
}

Status OutputFile::commit() {
  Status s = drain();
  if (s.ok()) s = kind_.kind == GS_TARGET_STREAM ? deliverToStream() : replaceTarget();
  if (!s.ok()) {
    fail(s);
    closeAndRemove();
  }
  return s;
}

Status OutputFile::keepAttributes() {
  if (attributes_ == nullptr) return Status::Ok();
  char name[256];
  if (int e = fileio::KeepAttributes(file_, attributes_, name, sizeof name)) {
    return Status::Fail(ErrorCode::CloseFailed,
                        name_ + ": cannot give the new file the extended attribute " +
                            (name[0] != '\0' ? name : "of the old one") +
                            ", so the old file is kept: " + std::strerror(e));
  }
  return Status::Ok();
}

Status OutputFile::replaceTarget() {
  // A file that replaces one is on the disk before it takes the old one's place, so that a
  // crash never leaves the user's file lost or cut short; a new file is left to the system's
  // own write-out, as any program's output is (the stream holds no buffer of its own).
  const bool replacing = kind_.kind == GS_TARGET_FILE;
  if (replacing) {
    if (int e = fileio::Flush(file_)) return fileio::IoStatus(fileio::Op::Flush, e, name_);
  }
  // Through the descriptor, before the name is the target's: no one can swap the file
  // between the change and the file it was meant for. The attributes after the mode: an
  // access control list sets the group's bits of the mode itself.
  fileio::Adopt(file_, &kind_);
  if (Status s = keepAttributes(); !s.ok()) return s;
  // The claim on the file outlives the stream until the rename: a sweep in another container
  // must not take a closed, complete file for a leftover.
  const int hold = GsHoldTempFile(file_);
  const int closed = fileio::Close(file_);
  file_ = nullptr;
  int replaced = closed;
  if (closed == 0) replaced = fileio::Replace(tempPath_.c_str(), resolved_.c_str());
  GsReleaseTempFile(hold);
  if (closed != 0) return fileio::IoStatus(fileio::Op::Close, closed, name_);
  if (replaced != 0) return fileio::IoStatus(fileio::Op::Replace, replaced, name_);
  tempPath_.clear();  // it is the target now
  forgetName();
  // Without this, a power cut could bring the old file's name back.
  if (replacing) fileio::SyncDirectory(resolved_.c_str());
  return Status::Ok();
}

Status OutputFile::deliverToStream() {
  if (int e = fileio::Rewind(file_)) return fileio::IoStatus(fileio::Op::Rewind, e, target_);
  // Read from here on through the open stream only, so that not even a kill leaves the file
  // behind. Where the name cannot go yet, it goes with the file at the end.
  if (fileio::Remove(tempPath_.c_str()) == 0) {
    tempPath_.clear();
    forgetName();
  }
  std::FILE* stream = nullptr;
  if (int e = fileio::OpenStream(resolved_.c_str(), &kind_, &stream)) {
    return fileio::IoStatus(fileio::Op::OpenStream, e, name_);
  }
  std::vector<char> block(kDeliveryBlock);
  int error = 0;
  fileio::Op failed = fileio::Op::Write;
  for (uint64_t left = written(); left > 0 && error == 0;) {
    size_t got = 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
    if ((error = fileio::Read(file_, block.data(), want, &got)) != 0) {
      failed = fileio::Op::Read;
    } else if (got == 0) {
      error = EIO;  // the temporary file is shorter than what was written to it
      failed = fileio::Op::Read;
    } else {
      error = fileio::Write(stream, block.data(), got);
      left -= got;
    }
  }
  const int closed = fileio::Close(stream);
  if (error == 0 && closed != 0) {
    error = closed;
    failed = fileio::Op::Close;
  }
  // A failed read is of the temporary file; a failed write or close, of the target.
  if (error != 0) return fileio::IoStatus(failed, error, failed == fileio::Op::Read ? target_ : name_);
  closeAndRemove();
  return Status::Ok();
}

Status ScratchFile::Create(const std::string& directory, const std::string& what,
                           std::unique_ptr<Scratch>& out) {
  std::FILE* file = nullptr;
  std::string tempPath;
  int ticket = -1;
  if (Status s = CreateFileIn(directory, true, what, &file, &tempPath, &ticket, nullptr);
      !s.ok()) {
    return s;
  }
  out.reset(new ScratchFile(file, std::move(tempPath), ticket, what));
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
