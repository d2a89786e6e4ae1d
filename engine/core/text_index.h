// Finds texts seen before: text -> a 32-bit value, for writers that share repeated texts.
// Open addressing over one array of 16-byte slots that keep each text's hash, with the texts
// copied into large blocks behind their lengths, so a lookup touches one slot and the text
// only on a hash match, and an insert allocates nothing but now and then a block or a bigger
// array.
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
    const uint32_t hash = Hash(text);
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.data == nullptr) return nullptr;
      if (s.hash == hash && LengthOf(s.data) == text.size() &&
          std::memcmp(s.data, text.data(), text.size()) == 0)
        return &s.value;
    }
  }

  // Adds a text that find() does not know.
  void insert(std::string_view text, uint32_t value) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    Slot s{keep(text), Hash(text), value};
    place(s);
    ++count_;
  }

  size_t size() const { return count_; }

 private:
  struct Slot {
    const char* data = nullptr;  // the text, behind its length; null: a free slot
    uint32_t hash = 0;
    uint32_t value = 0;
  };
  static constexpr size_t kBlockBytes = 1 << 20;
  static constexpr size_t kLengthBytes = sizeof(uint64_t);

  // The low bits pick the slot: fold the high ones in.
  static uint32_t Hash(std::string_view text) {
    const uint64_t h = std::hash<std::string_view>{}(text);
    return static_cast<uint32_t>(h ^ (h >> 32));
  }
  static uint64_t LengthOf(const char* data) {
    uint64_t n = 0;
    std::memcpy(&n, data - kLengthBytes, sizeof n);
    return n;
  }

  const char* keep(std::string_view text) {
    const size_t need = kLengthBytes + text.size();
    if (need > capacity_ - used_) {
      capacity_ = std::max(kBlockBytes, need);
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(capacity_));
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    const uint64_t n = text.size();
    std::memcpy(at, &n, sizeof n);
    if (!text.empty()) std::memcpy(at + kLengthBytes, text.data(), text.size());
    used_ += need;
    return at + kLengthBytes;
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
