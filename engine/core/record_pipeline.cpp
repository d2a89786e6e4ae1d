#include "engine/core/record_pipeline.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tblw {
namespace {

// A batch is handed over once it holds about this many values (never fewer than one record,
// never more than kBatchRecords) or this many bytes of text. Each hand-over may wake the other
// thread, which costs tens of microseconds on a virtual machine: batches are large enough that
// the waking stays a small part of the time, and small enough to stay in a processor's cache.
constexpr size_t kBatchValues = size_t{1} << 14;
constexpr size_t kBatchRecords = 4096;
constexpr size_t kBatchTextBytes = size_t{1} << 20;

size_t BatchRecords(size_t variables) {
  return std::clamp<size_t>(kBatchValues / std::max<size_t>(variables, 1), 1, kBatchRecords);
}

uint64_t pipelineFrom = kDefaultPipelineFromRecord;

}  // namespace

Status WriteRecord(Writer& writer, const OutputFile& output, std::span<const Value> values,
                   uint64_t index) {
  Status s = writer.record(values, index);
  if (s.ok() && !output.status().ok()) s = output.status();
  return s;
}

uint64_t PipelineFromRecord() { return pipelineFrom; }
void SetPipelineFromRecord(uint64_t record) { pipelineFrom = record; }

RecordPipeline::RecordPipeline(Writer& writer, OutputFile& output, size_t variables)
    : writer_(writer), output_(output), variables_(variables),
      batchRecords_(BatchRecords(variables)) {
  for (Batch* b : {&filling_, &ready_}) {
    b->values.resize(batchRecords_ * variables);
    b->textAt.resize(batchRecords_ * variables);
  }
  kept_.assign(variables, 0);
  thread_ = std::thread([this] { run(); });
}

RecordPipeline::~RecordPipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void RecordPipeline::keepText(std::span<Value> values, size_t i, const char* text,
                              size_t size) {
  Batch& b = filling_;
  const size_t at = b.textBytes + keptBytes_;
  if (b.texts.size() - at < size) {
    b.texts.resize(std::max(b.texts.size() * 2, at + std::max(size, kBatchTextBytes)));
    const size_t* offsets = b.textAt.data() + b.records * variables_;
    for (size_t j = 0; j < kept_.size() && j < values.size(); ++j) {
      if (kept_[j] != 0)
        values[j].text = std::string_view(b.texts.data() + offsets[j], values[j].text.size());
    }
  }
  if (size != 0) std::memcpy(b.texts.data() + at, text, size);
  b.textAt[b.records * variables_ + i] = at;
  kept_[i] = 1;
  keptBytes_ += size;
  values[i].text = std::string_view(b.texts.data() + at, size);
}

void RecordPipeline::dropRecord() {
  std::fill(kept_.begin(), kept_.end(), uint8_t{0});
  keptBytes_ = 0;
}

Status RecordPipeline::push(std::span<const Value> values, uint64_t index) {
  if (failed_.load(std::memory_order_acquire)) {
    dropRecord();
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }
  Batch& b = filling_;
  if (b.records == 0) b.first = index;
  const size_t n = std::min(values.size(), variables_);
  // The texts keepText did not copy yet follow the ones it did.
  size_t bytes = 0;
  for (size_t i = 0; i < n; ++i)
    if (kept_[i] == 0) bytes += values[i].text.size();
  const size_t start = b.textBytes + keptBytes_;
  if (b.texts.size() - start < bytes)
    b.texts.resize(std::max(b.texts.size() * 2, start + std::max(bytes, kBatchTextBytes)));
  Value* out = b.values.data() + b.records * variables_;
  size_t* at = b.textAt.data() + b.records * variables_;
  char* texts = b.texts.data();
  size_t used = start;
  for (size_t i = 0; i < n; ++i) {
    const Value& v = values[i];
    out[i] = v;
    if (kept_[i] != 0) {
      kept_[i] = 0;  // at[i] is where it lies
      continue;
    }
    at[i] = used;
    if (!v.text.empty()) std::memcpy(texts + used, v.text.data(), v.text.size());
    used += v.text.size();
  }
  keptBytes_ = 0;
  b.textBytes = used;
  ++b.records;
  if (b.records >= batchRecords_ || b.textBytes >= kBatchTextBytes) handOver();
  return Status::Ok();
}

void RecordPipeline::handOver() {
  // The texts no longer move: the values may point into them now.
  const char* base = filling_.texts.data();
  for (size_t i = 0; i < filling_.records * variables_; ++i) {
    Value& v = filling_.values[i];
    v.text = std::string_view(base + filling_.textAt[i], v.text.size());
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    std::swap(filling_, ready_);
    busy_ = true;
  }
  changed_.notify_all();
  filling_.clear();
}

Status RecordPipeline::drain() {
  if (filling_.records != 0 && !failed_.load(std::memory_order_acquire)) handOver();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return failure_;
}

void RecordPipeline::run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return busy_ || stopping_; });
      if (!busy_) return;  // stopping with nothing in hand
    }
    Status s;
    if (!failed_.load(std::memory_order_relaxed)) {
      try {
        for (size_t r = 0; r < ready_.records && s.ok(); ++r) {
          s = WriteRecord(writer_, output_,
                          std::span<const Value>(ready_.values.data() + r * variables_, variables_),
                          ready_.first + r);
        }
      } catch (...) {
        s = CaughtFailure();
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!s.ok() && failure_.ok()) {
        failure_ = s;
        failed_.store(true, std::memory_order_release);
      }
      busy_ = false;
      ready_.clear();
    }
    changed_.notify_all();
  }
}

}  // namespace tblw
