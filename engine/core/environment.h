// Engine environments: a bounded table of slots, handed out as small non-negative handles that
// carry the slot's generation, so a handle kept after its environment was closed is refused
// even when the slot has been used again.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/output_file.h"
#include "engine/core/record_lanes.h"
#include "engine/core/record_pipeline.h"
#include "engine/core/spool.h"
#include "engine/core/text_notes.h"
#include "engine/core/writer.h"

namespace tblw {

inline constexpr int kMaxEnvironments = 64;
inline constexpr int32_t kMaxVariables = 16384;
inline constexpr size_t kMaxNameBytes = 255;

class Environment;

// One variable's text in the current record, copied from the caller (whose buffer may change
// once the call returns) into storage that keeps its size from record to record: a text
// allocates only when it is longer than every text of the variable before.
class KeptText {
 public:
  std::string_view set(const char* text, size_t size) {
    if (size > capacity_ || !bytes_) {
      const size_t capacity = std::max({size, capacity_ * 2, kFirstCapacity});
      bytes_ = std::make_unique_for_overwrite<char[]>(capacity);
      capacity_ = capacity;
    }
    if (size != 0) std::memcpy(bytes_.get(), text, size);
    return {bytes_.get(), size};
  }

 private:
  static constexpr size_t kFirstCapacity = 32;
  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0;
};

// What a writer is given: the output, scratch files beside it, the text settings and the date.
class EngineHost : public WriterHost {
 public:
  explicit EngineHost(Environment& env) : env_(env) {}
  Sink& output() override;
  Status openScratch(std::unique_ptr<Scratch>& scratch) override;
  const TextSettings& textSettings() const override;
  CivilDay today() const override;
  TextNotes& textNotes() override;

 private:
  Environment& env_;
};

class Environment {
 public:
  Environment();

  // The message of the last failure; TBW_GetErrorMsg hands out its pointer.
  std::string lastMessage = "no error";

  TextSettings text;
  // The process-wide settings as they were when the environment was opened
  // (export_settings.h).
  bool strict = false;
  int64_t recordLimit = -1;  // records written at most; -1: no limit

  bool dictionaryInitialised = false;
  Status dictionaryFailure;  // why the last TBW_InitUserDict refused its count
  std::vector<Variable> variables;
  std::vector<uint8_t> declared;

  // The current record: per-variable storage reused from record to record.
  std::vector<Value> values;
  std::vector<KeptText> texts;
  bool recordBegun = false;

  // Memory for the writers' spools, shared by all of them; declared before the writer, which
  // gives its spools' memory back when it goes.
  SpoolBudget spoolBudget;

  // The open output.
  std::string target;
  std::unique_ptr<OutputFile> output;
  std::unique_ptr<Writer> writer;
  // Once a table is large, its records reach the writer through this; declared after the
  // writer and the output, so it stops before they go.
  std::unique_ptr<RecordPipeline> pipeline;
  // Where a host that fills records on several threads hands them over (TBW_Capabilities).
  std::unique_ptr<RecordLanes> lanes;
  uint64_t recordCount = 0;
  Status failure;  // the first failed write; later records and the close report it again
  // What the writer changed in the texts of this output.
  TextNotes notes;

  EngineHost host;

  bool isOpen() const { return output != nullptr; }
  // Throws the output away (the target stays as it was) and returns to the state before
  // TBW_OpenOutFile; the dictionary is kept.
  void discardOutput();
};

namespace detail {

// A handle is the slot number in the low bits and the slot's generation above them; the
// generation moves on when an environment is closed.
inline constexpr int32_t kSlotBits = 6;
static_assert((1 << kSlotBits) >= kMaxEnvironments);

struct Slot {
  std::unique_ptr<Environment> env;
  uint32_t generation = 0;
};

// Constant-initialised, so the lookup made for every value set tests no guard.
extern std::array<Slot, kMaxEnvironments> slotTable;

}  // namespace detail

// The environment of a handle, or null (a negative, unknown or stale handle). Inline: every
// value of every record is set through a handle.
inline Environment* FindEnvironment(int32_t handle) {
  if (handle < 0) return nullptr;
  const auto slot = static_cast<uint32_t>(handle) & ((1u << detail::kSlotBits) - 1);
  const auto generation = static_cast<uint32_t>(handle) >> detail::kSlotBits;
  if (slot >= static_cast<uint32_t>(kMaxEnvironments)) return nullptr;
  const detail::Slot& s = detail::slotTable[slot];
  if (!s.env || s.generation != generation) return nullptr;
  return s.env.get();
}
// A new environment's handle, or a negative code.
int32_t OpenEnvironment();
// Frees the environment; false for a handle that is not open.
bool CloseEnvironment(int32_t handle);

// Records a failure as the environment's last message and returns its code.
int32_t Fail(Environment& env, const Status& status);
int32_t Fail(Environment& env, ErrorCode code, std::string detail = {});

// Runs body (which returns a code) behind the C interface: bad handles, allocation failures
// and any other exception become negative codes, never an exception across the interface.
template <typename Body>
int32_t Guarded(int32_t handle, Body&& body) {
  Environment* env = FindEnvironment(handle);
  if (env == nullptr) return static_cast<int32_t>(ErrorCode::BadHandle);
  try {
    return body(*env);
  } catch (...) {
    return Fail(*env, CaughtFailure());
  }
}

}  // namespace tblw
