#include "wkgrid/spreadsheet/chunked_part.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "wkgrid/load_tuning.h"

namespace wk {
namespace {

// The first chunk is kept small: the others wait for its parse, which tells what is open at the
// first cut.
constexpr std::size_t MostFirstChunkBytes = std::size_t{256} << 10;
// A part whose row end tags lie further apart than this is parsed serially.
constexpr std::size_t MostChunkBytes = std::size_t{64} << 20;

// An element open at the first cut: its name and namespace declarations, as a start tag.
struct OpenElement {
  std::string name;
  std::string startTag;
};

std::string Escaped(const char* value) {
  std::string out;
  for (const char* c = value; *c != '\0'; ++c) {
    switch (*c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += *c;
    }
  }
  return out;
}

// Hands a chunk's own events to its handler: those of the elements reopened before it and
// closed after it lie outside [begin, end) of what is fed and are left out. The first chunk's
// frame also keeps the elements open at its end.
class Frame : public XmlHandler {
 public:
  Frame(ChunkHandler& inner, int64_t begin, int64_t end, bool track)
      : inner_(inner), begin_(begin), end_(end), track_(track) {}
  void Attach(const XmlStream* xml) { xml_ = xml; }
  const std::vector<OpenElement>& Open() const { return open_; }

  void Start(const char* name, const char** attributes) override {
    if (!Inside()) return;
    if (track_) {
      OpenElement e{name, std::string("<") + name};
      for (const char** a = attributes; *a != nullptr; a += 2) {
        if (std::strncmp(a[0], "xmlns", 5) == 0 && (a[0][5] == '\0' || a[0][5] == ':'))
          e.startTag += std::string(" ") + a[0] + "=\"" + Escaped(a[1]) + "\"";
      }
      e.startTag += ">";
      open_.push_back(std::move(e));
    }
    inner_.Start(name, attributes);
    Pass();
  }
  void End(const char* name) override {
    if (!Inside()) return;
    if (track_ && !open_.empty()) open_.pop_back();
    inner_.End(name);
    Pass();
  }
  void Characters(std::string_view text) override {
    if (!Inside()) return;
    inner_.Characters(text);
    Pass();
  }

 private:
  bool Inside() const {
    const int64_t at = xml_->ByteIndex();
    return at >= begin_ && at < end_;
  }
  void Pass() {
    if (!inner_.failure.empty()) failure = inner_.failure;
  }
  ChunkHandler& inner_;
  const XmlStream* xml_ = nullptr;
  int64_t begin_, end_;
  bool track_;
  std::vector<OpenElement> open_;
};

// Parses prefix + bytes + suffix, the chunk's handler seeing the events of bytes alone.
bool ParseChunk(ChunkHandler& handler, std::string_view prefix, std::string_view bytes,
                std::string_view suffix, bool last) {
  const int64_t begin = static_cast<int64_t>(prefix.size());
  Frame frame(handler, begin, begin + static_cast<int64_t>(bytes.size()), false);
  XmlStream xml(frame);
  frame.Attach(&xml);
  std::string why;
  if (!xml.Feed(prefix, false, why) || !xml.Feed(bytes, false, why) ||
      !xml.Feed(suffix, true, why))
    return false;
  return last || handler.AtCut();
}

struct Job {
  std::size_t index;
  std::string bytes;
  bool last;
};

// What the threads of one parse share, under its lock.
struct Pipeline {
  const ChunkedParse& how;
  std::size_t maxInFlight;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Job> jobs;
  std::map<std::size_t, std::unique_ptr<ChunkHandler>> parsed;
  std::size_t cut = 0;     // chunks cut so far
  std::size_t taken = 0;   // chunks taken by the calling thread
  bool allCut = false;
  bool failed = false;
  // Set by the first chunk's parse before any other chunk is cut, read-only after.
  std::unique_ptr<ChunkHandler> first;
  std::string prefix, suffix;

  explicit Pipeline(const ChunkedParse& h, std::size_t inFlight) : how(h), maxInFlight(inFlight) {}

  void Fail() {
    std::lock_guard<std::mutex> hold(lock);
    failed = true;
    changed.notify_all();
  }
};

// The first chunk, parsed where it is cut: the elements open at its end make the frame of
// every other chunk.
bool ParseFirst(Pipeline& p, std::string&& bytes, bool last) {
  auto handler = p.how.make(0, nullptr);
  Frame frame(*handler, 0, static_cast<int64_t>(bytes.size()), true);
  XmlStream xml(frame);
  frame.Attach(&xml);
  std::string why;
  if (!xml.Feed(bytes, last, why) || xml.SawDoctype()) return false;
  std::string prefix, suffix;
  if (!last) {
    // A document type could give attributes defaults the other chunks would not see.
    const std::vector<OpenElement>& open = frame.Open();
    if (open.empty()) return false;
    if (!p.how.container.empty() && open.back().name != p.how.container) return false;
    for (const OpenElement& e : open) prefix += e.startTag;
    for (auto e = open.rbegin(); e != open.rend(); ++e) suffix += "</" + e->name + ">";
    if (!xml.Feed(suffix, true, why) || !handler->AtCut()) return false;
  }
  std::lock_guard<std::mutex> hold(p.lock);
  p.prefix = std::move(prefix);
  p.suffix = std::move(suffix);
  p.first = std::move(handler);
  p.cut = 1;
  p.changed.notify_all();
  return true;
}

// Inflates the part and cuts it into chunks.
void Cut(Pipeline& p, ZipPackage& zip, const std::string& part) {
  const std::size_t chunkBytes = std::max<std::size_t>(TheChunkTuning().chunkBytes, 1);
  std::string pending;
  std::size_t next = 0;
  bool ok = true;
  auto hand = [&](std::string&& bytes, bool last) {
    if (next == 0) {
      ++next;
      return ParseFirst(p, std::move(bytes), last);
    }
    std::unique_lock<std::mutex> hold(p.lock);
    p.changed.wait(hold, [&] { return p.failed || p.cut - p.taken < p.maxInFlight; });
    if (p.failed) return false;
    p.jobs.push_back(Job{next++, std::move(bytes), last});
    p.cut = next;
    p.changed.notify_all();
    return true;
  };
  std::string error;
  const bool read = zip.Read(part, [&](std::string_view piece) {
    pending.append(piece);
    const std::size_t target = next == 0 ? std::min(chunkBytes, MostFirstChunkBytes) : chunkBytes;
    if (pending.size() < target) return true;
    const std::size_t at = pending.rfind(p.how.rowEnd);
    if (at == std::string::npos || at + p.how.rowEnd.size() < target) {
      return pending.size() <= MostChunkBytes;
    }
    const std::size_t end = at + p.how.rowEnd.size();
    std::string rest = pending.substr(end);
    pending.resize(end);
    std::string chunk = std::move(pending);
    pending = std::move(rest);
    pending.reserve(target + piece.size());
    ok = hand(std::move(chunk), false);
    return ok;
  }, error);
  if (!read || !ok || !hand(std::move(pending), true)) {
    p.Fail();
    return;
  }
  std::lock_guard<std::mutex> hold(p.lock);
  p.allCut = true;
  p.changed.notify_all();
}

void Parse(Pipeline& p) {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> hold(p.lock);
      p.changed.wait(hold, [&] { return p.failed || !p.jobs.empty() || p.allCut; });
      if (p.failed || p.jobs.empty()) return;
      job = std::move(p.jobs.front());
      p.jobs.pop_front();
    }
    auto handler = p.how.make(job.index, p.first.get());
    const bool ok =
        ParseChunk(*handler, p.prefix, job.bytes, job.last ? std::string_view() : p.suffix,
                   job.last);
    std::string().swap(job.bytes);
    std::lock_guard<std::mutex> hold(p.lock);
    if (!ok) {
      p.failed = true;
    } else {
      p.parsed.emplace(job.index, std::move(handler));
    }
    p.changed.notify_all();
  }
}

// Takes the chunks in order; false when a chunk or the taking failed.
bool Take(Pipeline& p) {
  for (std::size_t index = 0;; ++index) {
    std::unique_ptr<ChunkHandler> chunk;
    {
      std::unique_lock<std::mutex> hold(p.lock);
      p.changed.wait(hold, [&] {
        return p.failed || (index == 0 ? p.first != nullptr : p.parsed.count(index) != 0) ||
               (p.allCut && index >= p.cut);
      });
      if (p.failed) return false;
      if (p.allCut && index >= p.cut) return true;
      if (index > 0) {
        auto it = p.parsed.find(index);
        chunk = std::move(it->second);
        p.parsed.erase(it);
      }
    }
    // The first chunk's handler stays: the others are made from it.
    if (!p.how.take(index == 0 ? *p.first : *chunk)) return false;
    std::lock_guard<std::mutex> hold(p.lock);
    ++p.taken;
    p.changed.notify_all();
  }
}

}  // namespace

unsigned ChunkThreads() {
  // XML costs several times a delimited file's bytes to parse, so a workbook takes up to twice
  // the delimited loader's threads; the chunks in flight stay bounded whatever their number.
  return TunedThreads(2 * MaxLoadThreads);
}

bool ParseInChunks(ZipPackage& zip, const std::string& part, const ChunkedParse& how) {
  const unsigned parsers = std::max(ChunkThreads(), 2u) - 1;
  // Two chunks a parser, at most 16 in all (4 MiB of XML and their cells).
  Pipeline p(how, std::min<std::size_t>(2 * std::size_t{parsers} + 2, 16));
  std::vector<std::thread> threads;
  bool ok = true;
  try {
    threads.emplace_back([&] {
      try {
        Cut(p, zip, part);
      } catch (...) {
        p.Fail();
      }
    });
    for (unsigned t = 0; t < parsers; ++t) {
      threads.emplace_back([&] {
        try {
          Parse(p);
        } catch (...) {
          p.Fail();
        }
      });
    }
    ok = Take(p);
  } catch (...) {
    ok = false;
  }
  if (!ok) p.Fail();
  for (std::thread& t : threads) t.join();
  if (ok) ++TheChunkTuning().partsInChunks;
  return ok;
}

}  // namespace wk
