// The files the engine writes: the output, built in a temporary file beside the target that
// replaces the target only once complete, and the writers' scratch files. All go through
// the file I/O seam (file_io.h).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/writer.h"

namespace tblw {

// Creates a new file with a unique name in the directory of target; the name is returned in
// tempPath. Failures name the target, the path the user knows.
Status CreateFileBeside(const std::string& target, bool readBack, std::FILE** file,
                        std::string* tempPath);

// Write buffering with a sticky error, shared by the two kinds of file.
class BufferedFile {
 public:
  static constexpr size_t kBufferSize = 64 * 1024;

  BufferedFile(std::FILE* file, std::string tempPath, std::string target);
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;
  ~BufferedFile();  // closes and removes the temporary file if still there

  Status put(const void* data, size_t size);
  Status drain();  // the buffer to the stream
  const Status& status() const { return status_; }
  uint64_t written() const { return written_; }

 protected:
  Status fail(Status s);
  void closeAndRemove();  // errors ignored: the file is being thrown away

  std::FILE* file_;
  std::string tempPath_;
  std::string target_;
  std::vector<char> buffer_;
  size_t used_ = 0;
  uint64_t written_ = 0;
  Status status_;
  // A file that will be synced at its close starts its write-out every few megabytes on the
  // way, so the disk works while the table is still being made.
  bool startsWriteback_ = false;
  uint64_t writebackAt_ = 0;

 private:
  void maybeStartWriteback();
};

class OutputFile : public Sink, private BufferedFile {
 public:
  // A temporary file beside target, which the target is left alone until commit.
  static Status Create(const std::string& target, std::unique_ptr<OutputFile>& out);

  using Sink::write;
  Status write(const void* data, size_t size) override { return put(data, size); }
  using BufferedFile::status;
  // Flushes through to the disk where it replaces a file, closes and moves it onto the target. On any failure the
  // temporary file is removed and the target is as it was.
  Status commit();
  // Removes the temporary file; the target is as it was.
  void discard() { closeAndRemove(); }

 private:
  using BufferedFile::BufferedFile;
};

class ScratchFile : public Scratch, private BufferedFile {
 public:
  static Status Create(const std::string& target, std::unique_ptr<Scratch>& out);

  using Sink::write;
  Status write(const void* data, size_t size) override { return put(data, size); }
  Status rewind() override;
  Status read(void* data, size_t size, size_t* got) override;
  uint64_t size() const override { return written(); }

 private:
  using BufferedFile::BufferedFile;
};

}  // namespace tblw
