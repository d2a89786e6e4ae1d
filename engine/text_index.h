// Finds texts seen before: text -> a 32-bit value, for writers that share repeated texts.
// Open addressing over one array of slots that keep each text's hash, with the texts copied
// into large blocks, so a lookup touches one slot and the text only on a hash match, and an
// insert allocates nothing but now and then a block or a bigger array.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tblw {

class TextIndex {
 public:
  // The value of text, or null when it was never inserted.
  const uint32_t* find(std::string_view text) const {
    if (slots_.empty()) return nullptr;
    const uint64_t hash = Hash(text);
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.data == nullptr) return nullptr;
      if (s.hash == hash && s.length == text.size() &&
          std::memcmp(s.data, text.data(), text.size()) == 0)
        return &s.value;
    }
  }

  // Adds a text that find() does not know.
  void insert(std::string_view text, uint32_t value) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    Slot s{Hash(text), keep(text), static_cast<uint32_t>(text.size()), value};
    place(s);
    ++count_;
  }

  size_t size() const { return count_; }

 private:
  struct Slot {
    uint64_t hash = 0;
    const char* data = nullptr;  // null: a free slot
    uint32_t length = 0;
    uint32_t value = 0;
  };
  static constexpr size_t kBlockBytes = 1 << 20;

  static uint64_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

  const char* keep(std::string_view text) {
    static const char kEmpty = '\0';
    if (text.empty()) return &kEmpty;
    if (text.size() > capacity_ - used_) {
      capacity_ = std::max(kBlockBytes, text.size());
      blocks_.push_back(std::make_unique<char[]>(capacity_));
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return at;
  }

  void place(const Slot& s) {
    size_t i = s.hash & mask_;
    while (slots_[i].data != nullptr) i = (i + 1) & mask_;
    slots_[i] = s;
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.data != nullptr) place(s);
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t capacity_ = 0;  // bytes of the last block
  size_t used_ = 0;      // of them in use
};

}  // namespace tblw
