// A writer's spool kept in memory up to a budget and spilled to a scratch file only beyond it:
// the first bytes stay in memory, every byte after the budget ran out goes to the file, and a
// read returns them in that order. The budget is shared by all spools of one environment, so
// the memory of an export stays bounded however many records it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/writer.h"

namespace tblw {

// Memory the spools of one environment may hold in all, set when its first spool opens.
// 0 sends every byte to the scratch file (tests use this to reach the file paths).
inline constexpr size_t kDefaultSpoolMemoryCap = size_t{32} << 20;
void SetSpoolMemoryCap(size_t bytes);
size_t SpoolMemoryCap();

// The bytes the spools of one environment still may keep in memory.
struct SpoolBudget {
  size_t left = 0;
  int openSpools = 0;
};

class Spool final : public Scratch {
 public:
  using OpenFile = std::function<Status(std::unique_ptr<Scratch>&)>;
  // The file is opened by openFile when the budget runs out (at once when it has).
  static Status Create(SpoolBudget& budget, OpenFile openFile, std::unique_ptr<Scratch>& out);
  ~Spool() override;

  using Sink::write;
  Status write(const void* data, size_t size) override;
  Status rewind() override;
  Status read(void* data, size_t size, size_t* got) override;
  uint64_t size() const override { return size_; }

 private:
  static constexpr size_t kChunkSize = size_t{1} << 20;
  struct Chunk {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
    size_t used = 0;
  };

  Spool(SpoolBudget& budget, OpenFile openFile);
  Status spill(const uint8_t* data, size_t size);

  SpoolBudget& budget_;
  OpenFile openFile_;
  std::vector<Chunk> chunks_;
  size_t held_ = 0;  // bytes of the budget taken by chunks_
  std::unique_ptr<Scratch> file_;
  uint64_t size_ = 0;
  size_t readChunk_ = 0, readPos_ = 0;
  Status status_;
};

}  // namespace tblw
