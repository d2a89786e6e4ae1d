// An in-memory WriterHost, for running a writer without files (tests, fuzzing, checks).
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text_notes.h"
#include "engine/core/writer.h"

namespace tblw {

class MemorySink : public Sink {
 public:
  Status write(const void* data, size_t size) override {
    const auto* p = static_cast<const char*>(data);
    bytes.append(p, size);
    return Status::Ok();
  }
  std::string bytes;
};

class MemoryScratch : public Scratch {
 public:
  Status write(const void* data, size_t size) override {
    bytes_.append(static_cast<const char*>(data), size);
    return Status::Ok();
  }
  Status rewind() override {
    // Only the read position moves; the bytes stay, and a later write still appends at the end.
    pos_ = 0;
    return Status::Ok();
  }
  Status read(void* data, size_t size, size_t* got) override {
    // The subtraction cannot wrap, because pos_ grows by at most what is left and bytes_ never
    // shrinks. With 10 bytes held, reads of 4 give 4, 4, 2 and then 0, the end being no error.
    size_t n = std::min(size, bytes_.size() - pos_);
    if (n) std::memcpy(data, bytes_.data() + pos_, n);
    pos_ += n;
    *got = n;
    return Status::Ok();
  }
  uint64_t size() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

class MemoryHost : public WriterHost {
 public:
  Sink& output() override { return sink; }
  Status openScratch(std::unique_ptr<Scratch>& scratch) override {
    // The caller owns the scratch; the host keeps only the count, so a test can check how many a
    // writer opened.
    scratch = std::make_unique<MemoryScratch>();
    ++scratchCount;
    return Status::Ok();
  }
  const TextSettings& textSettings() const override { return text; }
  CivilDay today() const override { return day; }
  TextNotes& textNotes() override { return notes; }

  MemorySink sink;
  TextNotes notes;  // begun with no variables and not strict: a test begins it as it needs
  TextSettings text;
  // A fixed day instead of the clock, so output that carries the date is the same on each run.
  CivilDay day{2026, 12, 22};
  int scratchCount = 0;
};

}  // namespace tblw
