// The portable part of temp_files.h. The record of this process's temporary file names, read
// by signal handlers, is a list of fixed-size nodes that only grows (a node is never freed, so
// a handler can walk the list at any moment), each taken and given back through its atomic
// state.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

#include "platform/temp_files.h"
#include "platform/temp_files_os.h"

namespace {

// Long enough for any path the system can open in one call.
constexpr size_t kMaxPath = 4352;

enum State : int {
  kFree = 0,
  kFilling = 1,   // being written by its owner; a handler leaves it alone
  kKept = 2,      // names a file to remove
  kRemoving = 3,  // taken by GsRemoveKeptTempFiles; never used again
};

struct Node {
  std::atomic<int> state{kFilling};
  int ticket = 0;
  Node* next = nullptr;  // set before the node is published, never changed after
  char path[kMaxPath] = {};
};

std::atomic<Node*> listHead{nullptr};
std::atomic<int> nodeCount{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<Node*>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

Node* TakeNode() {
  for (Node* n = listHead.load(std::memory_order_acquire); n != nullptr; n = n->next) {
    int expected = kFree;
    if (n->state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) return n;
  }
  Node* n = new (std::nothrow) Node;
  if (n == nullptr) return nullptr;
  n->ticket = nodeCount.fetch_add(1, std::memory_order_relaxed);
  Node* head = listHead.load(std::memory_order_relaxed);
  do {
    n->next = head;
  } while (!listHead.compare_exchange_weak(head, n, std::memory_order_release,
                                           std::memory_order_relaxed));
  return n;
}

}  // namespace

extern "C" {

GS_API int GS_WINAPI GsKeepTempName(const char* path) {
  const size_t length = std::strlen(path);
  if (length >= kMaxPath) return -1;
  Node* n = TakeNode();
  if (n == nullptr) return -1;
  std::memcpy(n->path, path, length + 1);
  n->state.store(kKept, std::memory_order_release);
  return n->ticket;
}

GS_API void GS_WINAPI GsForgetTempName(int ticket) {
  if (ticket < 0) return;
  for (Node* n = listHead.load(std::memory_order_acquire); n != nullptr; n = n->next) {
    if (n->ticket != ticket) continue;
    // A node a handler has taken stays taken: the handler may still be reading its path.
    int expected = kKept;
    n->state.compare_exchange_strong(expected, kFree, std::memory_order_release);
    return;
  }
}

GS_API size_t GS_WINAPI GsHostNameForFiles(char* out, size_t size) {
  char host[256] = {};
  GsRawHostName(host, sizeof host);
  if (host[0] == '\0') std::strcpy(host, "host");
  size_t n = 0;
  for (; host[n] != '\0' && n < 64; ++n) {
    const char c = host[n];
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '.' || c == '_';
    host[n] = plain ? c : '_';
  }
  host[n] = '\0';
  if (size != 0) {
    const size_t kept = n < size - 1 ? n : size - 1;
    std::memcpy(out, host, kept);
    out[kept] = '\0';
  }
  return n;
}

GS_API size_t GS_WINAPI GsNewTempFileName(char* out, size_t size) {
  static std::atomic<uint64_t> next = [] {
    std::random_device device;
    const auto clock = static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<uint64_t>(device()) << 32) ^ device() ^ clock;
  }();
  static const struct Host {
    char name[80];
    Host() { GsHostNameForFiles(name, sizeof name); }
  } host;
  const uint64_t n = next.fetch_add(1, std::memory_order_relaxed);
  // The digits by hand: the C libraries of both systems agree on %s and %lu alone.
  char unique[17];
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) unique[i] = kHex[(n >> (60 - 4 * i)) & 0xF];
  unique[16] = '\0';
  // The namespace in decimal by hand too: %llu is not the Windows C library's.
  static const struct Space {
    char text[24] = {};
    Space() {
      unsigned long long v = GsProcessNamespace();
      if (v == 0) return;
      char digits[24];
      int n = 0;
      for (; v != 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
      text[0] = '-';
      for (int i = 0; i < n; ++i) text[1 + i] = digits[n - 1 - i];
    }
  } space;
  const int length = std::snprintf(out, size, ".tblw-%s-%lu%s-%s.tmp", host.name, GsProcessId(),
                                   space.text, unique);
  if (length < 0 || static_cast<size_t>(length) >= size) {
    if (size != 0) out[0] = '\0';
    return 0;
  }
  return static_cast<size_t>(length);
}

GS_API void GS_WINAPI GsRemoveKeptTempFiles(void) {
  for (Node* n = listHead.load(std::memory_order_acquire); n != nullptr; n = n->next) {
    int expected = kKept;
    if (n->state.compare_exchange_strong(expected, kRemoving, std::memory_order_acquire)) {
      GsUnlinkNow(n->path);
    }
  }
}

}
