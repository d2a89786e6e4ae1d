// Engine environments: a bounded table of slots, handed out as small non-negative handles that
// carry the slot's generation, so a handle kept after its environment was closed is refused
// even when the slot has been used again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/output_file.h"
#include "engine/spool.h"
#include "engine/writer.h"

namespace tblw {

inline constexpr int kMaxEnvironments = 64;
inline constexpr int32_t kMaxVariables = 16384;
inline constexpr size_t kMaxNameBytes = 255;

class Environment;

// What a writer is given: the output, scratch files beside it, the text settings and the date.
class EngineHost : public WriterHost {
 public:
  explicit EngineHost(Environment& env) : env_(env) {}
  Sink& output() override;
  Status openScratch(std::unique_ptr<Scratch>& scratch) override;
  const TextSettings& textSettings() const override;
  CivilDay today() const override;

 private:
  Environment& env_;
};

class Environment {
 public:
  Environment() : host(*this) {}

  // The message of the last failure; TBW_GetErrorMsg hands out its pointer.
  std::string lastMessage = "no error";

  TextSettings text;

  bool dictionaryInitialised = false;
  std::vector<Variable> variables;
  std::vector<uint8_t> declared;

  // The current record: per-variable storage reused from record to record.
  std::vector<Value> values;
  std::vector<std::string> texts;
  bool recordBegun = false;

  // Memory for the writers' spools, shared by all of them; declared before the writer, which
  // gives its spools' memory back when it goes.
  SpoolBudget spoolBudget;

  // The open output.
  std::string target;
  std::unique_ptr<OutputFile> output;
  std::unique_ptr<Writer> writer;
  uint64_t recordCount = 0;
  Status failure;  // the first failed write; later records and the close report it again

  EngineHost host;

  bool isOpen() const { return output != nullptr; }
  // Throws the output away (the target stays as it was) and returns to the state before
  // TBW_OpenOutFile; the dictionary is kept.
  void discardOutput();
};

// The environment of a handle, or null (a negative, unknown or stale handle).
Environment* FindEnvironment(int32_t handle);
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
  } catch (const std::bad_alloc&) {
    return Fail(*env, ErrorCode::OutOfMemory);
  } catch (const std::exception& e) {
    return Fail(*env, ErrorCode::Internal, e.what());
  } catch (...) {
    return Fail(*env, ErrorCode::Internal);
  }
}

}  // namespace tblw
