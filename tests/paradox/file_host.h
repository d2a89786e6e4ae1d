// A WriterHost on real files, so the interop suite can hand independent readers a table that
// went through the writer exactly as the engine drives it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/writer.h"

namespace paradox_test {

// Backs the writer's output and its scratch storage with C stdio streams. FileHost opens the
// output stream and owns it, its FileSink borrows the pointer, and a FileScratch owns a temporary
// stream of its own. Check ok() before writing, since a failed open leaves a null stream, and
// write nothing through output() after close().
class FileSink : public tblw::Sink {
 public:
  explicit FileSink(std::FILE* f) : f_(f) {}
  tblw::Status write(const void* data, size_t size) override {
    if (size != 0 && std::fwrite(data, 1, size, f_) != size) {
      return tblw::Status::Fail(tblw::ErrorCode::WriteFailed);
    }
    return tblw::Status::Ok();
  }

 protected:
  std::FILE* f_;
};

class FileScratch : public tblw::Scratch {
 public:
  FileScratch() : f_(std::tmpfile()) {}
  ~FileScratch() override {
    if (f_) std::fclose(f_);
  }
  bool ok() const { return f_ != nullptr; }
  tblw::Status write(const void* data, size_t size) override {
    if (size != 0 && std::fwrite(data, 1, size, f_) != size) {
      return tblw::Status::Fail(tblw::ErrorCode::WriteFailed);
    }
    size_ += size;
    return tblw::Status::Ok();
  }
  // C requires a flush or a reposition between writing and reading an update stream, so this must
  // come between write() and read().
  tblw::Status rewind() override {
    return std::fflush(f_) == 0 && std::fseek(f_, 0, SEEK_SET) == 0
               ? tblw::Status::Ok()
               : tblw::Status::Fail(tblw::ErrorCode::WriteFailed);
  }
  tblw::Status read(void* data, size_t size, size_t* got) override {
    *got = std::fread(data, 1, size, f_);
    // A short count without ferror means end of file: the result is Ok with *got below size.
    return std::ferror(f_) ? tblw::Status::Fail(tblw::ErrorCode::WriteFailed) : tblw::Status::Ok();
  }
  uint64_t size() const override { return size_; }

 private:
  std::FILE* f_;
  uint64_t size_ = 0;
};

class FileHost : public tblw::WriterHost {
 public:
  explicit FileHost(const std::string& path) : file_(std::fopen(path.c_str(), "wb")), sink_(file_) {}
  ~FileHost() override { close(); }
  bool ok() const { return file_ != nullptr; }
  // Buffered bytes may not be written out until fclose, so its result matters to the caller.
  // Nulling file_ makes a second call, such as the destructor's, return false without closing
  // twice.
  bool close() {
    if (!file_) return false;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }
  tblw::Sink& output() override { return sink_; }
  tblw::Status openScratch(std::unique_ptr<tblw::Scratch>& scratch) override {
    auto s = std::make_unique<FileScratch>();
    if (!s->ok()) return tblw::Status::Fail(tblw::ErrorCode::OpenFailed);
    scratch = std::move(s);
    return tblw::Status::Ok();
  }
  const tblw::TextSettings& textSettings() const override { return text_; }
  tblw::CivilDay today() const override { return {2026, 1, 2}; }

 private:
  // Must stay declared before sink_, which copies this pointer during initialisation.
  std::FILE* file_;
  FileSink sink_;
  tblw::TextSettings text_;
};

}  // namespace paradox_test
