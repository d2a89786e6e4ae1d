// TBW_SetVarData, TBW_SetVarString, TBW_SetVarMissing and TBW_WriteRecord.
#include <cstring>
#include <memory>
#include <system_error>

#include "engine/core/environment.h"
#include "engine/tblw.h"

using tblw::Environment;
using tblw::ErrorCode;
using tblw::ValueKind;

namespace {

// Why a value call was refused; out of line, so the checks that pass stay small.
[[gnu::cold, gnu::noinline]] int32_t RefuseValue(Environment& env, int32_t index) {
  if (!env.isOpen()) {
    return tblw::Fail(env, ErrorCode::FileNotOpen, "values come after TBW_OpenOutFile");
  }
  return tblw::Fail(env, ErrorCode::BadVariable,
                    "variable " + std::to_string(index) + ": the dictionary holds " +
                        std::to_string(env.values.size()) + " variables");
}

// The checks every value call makes; 0 when the value may be set.
inline int32_t CheckValue(Environment& env, int32_t index) {
  if (env.isOpen() && index >= 0 && static_cast<size_t>(index) < env.values.size()) [[likely]] {
    return 0;
  }
  return RefuseValue(env, index);
}

// Copies the text into the batch the record pipeline fills, when one runs; else into the
// variable's own storage, which keeps its capacity from record to record.
void SetText(Environment& env, size_t i, const char* text, bool error = false) {
  env.values[i].kind = ValueKind::Text;
  env.values[i].error = error;
  const size_t size = std::strlen(text);
  if (env.pipeline != nullptr) env.pipeline->keepText(env.values, i, text, size);
  else env.values[i].text = env.texts[i].set(text, size);
}

void SetMissing(Environment& env, size_t i) {
  env.values[i].kind = ValueKind::Missing;
  env.values[i].error = false;
  env.values[i].text = {};
}

// TBW_SetVarString and TBW_SetVarError: a text, or an error cell's text.
int32_t SetTextCall(int32_t handle, int32_t index, const char* text, bool error) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (int32_t r = CheckValue(env, index)) return r;
    const auto i = static_cast<size_t>(index);
    env.recordBegun = true;
    if (text == nullptr) {
      SetMissing(env, i);
      return tblw::Fail(env, ErrorCode::BadVariable,
                        "variable " + std::to_string(index) + ": no " +
                            (error ? "error text" : "text") + " (null pointer)");
    }
    SetText(env, i, text, error);
    return 0;
  });
}

}  // namespace

extern "C" {

GS_API int32_t GS_WINAPI TBW_SetVarData(int32_t handle, int32_t index, const void* data) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (int32_t r = CheckValue(env, index)) return r;
    const auto i = static_cast<size_t>(index);
    env.recordBegun = true;
    if (data == nullptr) {
      SetMissing(env, i);
      return tblw::Fail(env, ErrorCode::BadVariable,
                        "variable " + std::to_string(index) + ": no value (null pointer)");
    }
    if (env.variables[i].type == tblw::VarType::Text) {
      SetText(env, i, static_cast<const char*>(data));
    } else {
      double number = 0.0;
      std::memcpy(&number, data, sizeof number);  // the caller's double may be unaligned
      env.values[i].kind = ValueKind::Number;
      env.values[i].error = false;
      env.values[i].number = number;
      env.values[i].text = {};
    }
    return 0;
  });
}

GS_API int32_t GS_WINAPI TBW_SetVarString(int32_t handle, int32_t index, const char* text) {
  return SetTextCall(handle, index, text, false);
}

GS_API int32_t GS_WINAPI TBW_SetVarError(int32_t handle, int32_t index, const char* text) {
  return SetTextCall(handle, index, text, true);
}

GS_API int32_t GS_WINAPI TBW_SetVarMissing(int32_t handle, int32_t index) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (int32_t r = CheckValue(env, index)) return r;
    env.recordBegun = true;
    SetMissing(env, static_cast<size_t>(index));
    return 0;
  });
}

GS_API int32_t GS_WINAPI TBW_WriteRecord(int32_t handle) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (!env.isOpen()) {
      return tblw::Fail(env, ErrorCode::FileNotOpen, "records come after TBW_OpenOutFile");
    }
    // After a failed write the file is lost; every later record reports the same failure.
    if (!env.failure.ok()) return tblw::Fail(env, env.failure);
    if (env.recordLimit >= 0 && env.recordCount >= static_cast<uint64_t>(env.recordLimit)) {
      // Past the host's limit: taken and dropped, the writer never sees it.
      if (env.pipeline != nullptr) env.pipeline->dropRecord();
      for (size_t i = 0; i < env.values.size(); ++i) SetMissing(env, i);
      env.recordBegun = false;
      return 0;
    }
    if (env.pipeline == nullptr && env.writer->worthAPipeline() &&
        env.recordCount >= tblw::PipelineFromRecord()) {
      try {
        env.pipeline = std::make_unique<tblw::RecordPipeline>(*env.writer, *env.output,
                                                              env.values.size());
      } catch (const std::system_error&) {
        // No thread to be had: the records go on one call at a time.
      }
    }
    tblw::Status s;
    if (env.pipeline != nullptr && env.recordCount < env.writer->recordLimit()) {
      s = env.writer->screen(env.values, env.recordCount);
      if (s.ok()) {
        s = env.pipeline->push(env.values, env.recordCount);
      } else {
        env.pipeline->dropRecord();
        if (tblw::Status queued = env.pipeline->drain(); !queued.ok())
          s = queued;  // a record before this one failed first
      }
    } else {
      // The record past the format's limit fails here, after every record before it. Its
      // texts stay where keepText put them: a drain hands over only the records pushed.
      if (env.pipeline != nullptr) s = env.pipeline->drain();
      if (s.ok()) s = tblw::WriteRecord(*env.writer, *env.output, env.values, env.recordCount);
      if (env.pipeline != nullptr) env.pipeline->dropRecord();
    }
    for (size_t i = 0; i < env.values.size(); ++i) SetMissing(env, i);
    env.recordBegun = false;
    if (!s.ok()) {
      env.failure = s;
      return tblw::Fail(env, s);
    }
    ++env.recordCount;
    return 0;
  });
}

}
