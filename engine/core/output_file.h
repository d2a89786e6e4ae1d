// The files the engine writes: the output, built in a private temporary file that replaces
// the target only once complete (or, for a device, FIFO, terminal or descriptor, is written
// into it only once complete), and the writers' scratch files. All go through the file I/O
// seam (file_io.h), and every temporary name is kept in the process's record of them
// (platform/temp_files.h) from before its file exists until it is gone.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/writer.h"
#include "platform/extended_attributes.h"
#include "platform/file_replace.h"

namespace tblw {

// Creates a new private file with a unique name in directory ("" or ending in a separator);
// the name is returned in tempPath and its ticket in the record in ticket. Failures name
// what, the path the user knows; failure (where not null) receives the system's error.
Status CreateFileIn(const std::string& directory, bool readBack, const std::string& what,
                    std::FILE** file, std::string* tempPath, int* ticket, int* failure);

// The directory part of a path, with its separator; "" for a bare name.
std::string DirectoryOf(const std::string& path);

// Write buffering with a sticky error, shared by the two kinds of file.
class BufferedFile {
 public:
  static constexpr size_t kBufferSize = 64 * 1024;

  BufferedFile(std::FILE* file, std::string tempPath, int ticket, std::string target);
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
  void forgetName();      // the temporary name is no longer this file's (it was renamed)

  std::FILE* file_;
  std::string tempPath_;
  int ticket_;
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
  // A private temporary file for target; the target is left alone until commit. A regular
  // file (or a new one) is made beside the file that target, or the symbolic link it is,
  // finally names; a stream target's file is made in the temporary directory. Leftovers of
  // ended processes are removed from that directory, and from the temporary directory (where
  // input spools are kept), first.
  static Status Create(const std::string& target, std::unique_ptr<OutputFile>& out);
  ~OutputFile() override;

  using Sink::write;
  Status write(const void* data, size_t size) override { return put(data, size); }
  using BufferedFile::status;
  // Completes the output. A file: synced where it replaces one, given the replaced file's
  // owner, group, mode and extended attributes (or a new file's mode), closed and moved onto
  // the target; the
  // directory is synced after a replacement. A stream target: its bytes are written into it.
  // On any failure the temporary file is removed, and a file target is as it was.
  Status commit();
  // Removes the temporary file; the target is as it was.
  void discard() { closeAndRemove(); }
  // Where the export's scratch files go: the directory of the temporary file.
  const std::string& scratchDirectory() const { return directory_; }
  // How failures name a file of that directory: "temporary file beside TARGET", or for a
  // stream target "temporary file in $TMPDIR (DIRECTORY) for TARGET".
  const std::string& scratchName() const { return scratchName_; }

 private:
  OutputFile(std::FILE* file, std::string tempPath, int ticket, std::string target);
  Status replaceTarget();
  Status deliverToStream();
  Status keepAttributes();

  std::string name_;  // the target as the user gave it
  GsTarget kind_{};
  GsAttributeSet* attributes_ = nullptr;  // the replaced file's extended attributes
  std::string resolved_;   // the file replaced, or the stream written into
  std::string directory_;  // where the temporary file is
  std::string scratchName_;
};

class ScratchFile : public Scratch, private BufferedFile {
 public:
  // A private scratch file in directory; messages name it `what` (OutputFile::scratchName).
  static Status Create(const std::string& directory, const std::string& what,
                       std::unique_ptr<Scratch>& out);
  // Beside target itself.
  static Status Create(const std::string& target, std::unique_ptr<Scratch>& out) {
    return Create(DirectoryOf(target), "temporary file beside " + target, out);
  }

  using Sink::write;
  Status write(const void* data, size_t size) override { return put(data, size); }
  Status rewind() override;
  Status read(void* data, size_t size, size_t* got) override;
  uint64_t size() const override { return written(); }

 private:
  using BufferedFile::BufferedFile;
};

}  // namespace tblw
