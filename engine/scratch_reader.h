// Reads a writer's scratch file back in large pieces, handing out records of any size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/writer.h"

namespace tblw {

class ScratchReader {
 public:
  explicit ScratchReader(Scratch& scratch) : scratch_(scratch), buffer_(1 << 16) {}

  // Exactly size bytes; a scratch file that ends early is an internal error.
  Status read(void* out, size_t size) {
    // Most records lie whole in the piece already read.
    if (size <= end_ - pos_) {
      std::copy_n(buffer_.data() + pos_, size, static_cast<uint8_t*>(out));
      pos_ += size;
      return Status::Ok();
    }
    return readAcross(out, size);
  }

 private:
  Status readAcross(void* out, size_t size) {
    auto* dst = static_cast<uint8_t*>(out);
    while (size > 0) {
      if (pos_ == end_) {
        size_t got = 0;
        Status s = scratch_.read(buffer_.data(), buffer_.size(), &got);
        if (!s.ok()) return s;
        if (got == 0) return Status::Fail(ErrorCode::Internal, "the scratch file ended early");
        pos_ = 0;
        end_ = got;
      }
      const size_t n = std::min(size, end_ - pos_);
      std::copy_n(buffer_.data() + pos_, n, dst);
      pos_ += n;
      dst += n;
      size -= n;
    }
    return Status::Ok();
  }

  Scratch& scratch_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0, end_ = 0;
};

}  // namespace tblw
