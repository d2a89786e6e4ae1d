/*
 * Keeps the table of open environments and turns slots into handles and back. Opening takes the
 * lowest free slot; closing throws away unfinished output, frees the environment and moves the
 * slot's generation on, so older handles stop matching. While an output is open, its writer
 * reaches the sink, scratch files and settings through the environment's host.
 */
#include "engine/core/environment.h"

#include <array>

#include "engine/core/export_settings.h"
#include "engine/core/today.h"

namespace tblw {
namespace detail {
std::array<Slot, kMaxEnvironments> slotTable;
}  // namespace detail

namespace {

using detail::kSlotBits;
using detail::Slot;

// With 6 slot bits this leaves 25 bits of generation, so a handle stays below 2^31 and can't be
// mistaken for a negative error code.
constexpr uint32_t kGenerationMask = (1u << (31 - kSlotBits)) - 1;

std::array<Slot, kMaxEnvironments>& Slots() { return detail::slotTable; }

// Slot 3 in generation 2 gives 2 * 64 + 3 = 131.
int32_t HandleOf(int slot, uint32_t generation) {
  return static_cast<int32_t>((generation << kSlotBits) | static_cast<uint32_t>(slot));
}

}  // namespace

Environment::Environment()
    : strict(StrictSetting()), recordLimit(RecordLimitSetting()), host(*this) {}

Sink& EngineHost::output() { return *env_.output; }

Status EngineHost::openScratch(std::unique_ptr<Scratch>& scratch) {
  Environment& env = env_;
  return Spool::Create(
      env.spoolBudget,
      [&env](std::unique_ptr<Scratch>& file) {
        // Reads env.output when called, so the output must still be open whenever the spool asks
        // for its file.
        return ScratchFile::Create(env.output->scratchDirectory(), env.output->scratchName(), file);
      },
      scratch);
}

const TextSettings& EngineHost::textSettings() const { return env_.text; }

CivilDay EngineHost::today() const { return Today(); }

TextNotes& EngineHost::textNotes() { return env_.notes; }

void Environment::discardOutput() {
  pipeline.reset();  // stops handing records to the writer
  lanes.reset();
  // The texts of a record in progress may have lain in the pipeline's batch.
  for (Value& v : values) v = Value{};
  writer.reset();  // then the writer: its scratch files go with it
  // The writer is gone by now, so nothing still writes to the output being discarded.
  if (output) output->discard();
  output.reset();
  target.clear();
  recordCount = 0;
  recordBegun = false;
  failure = Status::Ok();
}

int32_t OpenEnvironment() {
  auto& slots = Slots();
  for (int i = 0; i < kMaxEnvironments; ++i) {
    if (slots[i].env) continue;
    try {
      slots[i].env = std::make_unique<Environment>();
    } catch (...) {
      return static_cast<int32_t>(ErrorCode::OutOfMemory);
    }
    return HandleOf(i, slots[i].generation);
  }
  return static_cast<int32_t>(ErrorCode::TooManyEnvironments);
}

bool CloseEnvironment(int32_t handle) {
  Environment* env = FindEnvironment(handle);
  if (env == nullptr) return false;
  // FindEnvironment has already checked the generation, so the low bits alone pick the slot.
  Slot& s = Slots()[static_cast<uint32_t>(handle) & ((1u << kSlotBits) - 1)];
  env->discardOutput();
  s.env.reset();
  // The mask wraps the generation to 0 after its largest value, in step with what a handle can
  // carry.
  s.generation = (s.generation + 1) & kGenerationMask;
  return true;
}

int32_t Fail(Environment& env, const Status& status) {
  try {
    env.lastMessage = status.message();
  } catch (...) {
    // Keep the previous text rather than fail while reporting a failure.
  }
  return static_cast<int32_t>(status.code);
}

int32_t Fail(Environment& env, ErrorCode code, std::string detail) {
  return Fail(env, Status::Fail(code, std::move(detail)));
}

}  // namespace tblw
