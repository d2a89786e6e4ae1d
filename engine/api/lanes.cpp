// TBW_Capabilities and the calls of records in lanes (engine/core/record_lanes.h). A host
// fills blocks of records on several threads; the engine writes them in order, so the file,
// the notes and the failure reported are those of the same records handed over one at a time.
#include <cstring>
#include <new>

#include "engine/core/environment.h"
#include "engine/tblw.h"

using tblw::Environment;
using tblw::ErrorCode;
using tblw::RecordLanes;
using tblw::Status;

namespace {

// The most blocks in flight a host may ask for.
constexpr int32_t kMostInFlight = 1024;

// The lanes of a handle. The lane calls leave the environment's message alone: several
// threads make them at once, and only the thread that drains reports.
RecordLanes* LanesOf(int32_t handle) {
  Environment* env = tblw::FindEnvironment(handle);
  return env != nullptr ? env->lanes.get() : nullptr;
}

constexpr int32_t Code(ErrorCode code) { return static_cast<int32_t>(code); }

// Before any record, and without the host's record limit (the records past it are dropped one
// at a time).
bool Fresh(const Environment& env) {
  return env.isOpen() && env.writer != nullptr && env.writer->takesLanes() &&
         env.recordLimit < 0 &&
         env.recordCount == 0 && !env.recordBegun && env.pipeline == nullptr &&
         env.lanes == nullptr && env.failure.ok();
}

int32_t GS_WINAPI Begin(int32_t handle, int32_t blocks, int32_t inFlight) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (!Fresh(env))
      return tblw::Fail(env, ErrorCode::Internal, "records in lanes begin before any record");
    if (blocks < 0 || inFlight < 1 || inFlight > kMostInFlight)
      return tblw::Fail(env, ErrorCode::Internal, "no such lanes");
    env.lanes = std::make_unique<RecordLanes>(
        env.variables, static_cast<uint32_t>(blocks), static_cast<uint32_t>(inFlight),
        env.writer->laysOutInLanes() ? env.writer.get() : nullptr);
    return 0;
  });
}

int32_t GS_WINAPI OpenBlock(int32_t handle, int32_t block, int32_t firstRecord) {
  RecordLanes* lanes = LanesOf(handle);
  if (lanes == nullptr || block < 0 || firstRecord < 0) return Code(ErrorCode::BadHandle);
  return lanes->open(static_cast<uint32_t>(block), static_cast<uint64_t>(firstRecord));
}

// Runs a value call of a lane: 0, or a negative code (the failure also ends the block).
template <typename Body>
int32_t InLane(int32_t handle, int32_t lane, Body&& body) {
  RecordLanes* lanes = LanesOf(handle);
  if (lanes == nullptr) return Code(ErrorCode::BadHandle);
  try {
    return body(*lanes) ? 0 : Code(ErrorCode::BadVariable);
  } catch (...) {
    lanes->fail(lane, tblw::CaughtFailure());
    return Code(ErrorCode::OutOfMemory);
  }
}

int32_t GS_WINAPI SetData(int32_t handle, int32_t lane, int32_t index, const void* data) {
  Environment* env = tblw::FindEnvironment(handle);
  if (env == nullptr || data == nullptr || index < 0 ||
      static_cast<size_t>(index) >= env->variables.size())
    return Code(ErrorCode::BadVariable);
  return InLane(handle, lane, [&](RecordLanes& lanes) {
    if (env->variables[static_cast<size_t>(index)].type == tblw::VarType::Text)
      return lanes.setText(lane, index, static_cast<const char*>(data));
    double number = 0.0;
    std::memcpy(&number, data, sizeof number);  // the caller's double may be unaligned
    return lanes.setNumber(lane, index, number);
  });
}

int32_t GS_WINAPI SetString(int32_t handle, int32_t lane, int32_t index, const char* text) {
  if (text == nullptr) return Code(ErrorCode::BadVariable);
  return InLane(handle, lane,
                [&](RecordLanes& lanes) { return lanes.setText(lane, index, text); });
}

int32_t GS_WINAPI SetError(int32_t handle, int32_t lane, int32_t index, const char* text) {
  if (text == nullptr) return Code(ErrorCode::BadVariable);
  return InLane(handle, lane,
                [&](RecordLanes& lanes) { return lanes.setText(lane, index, text, true); });
}

int32_t GS_WINAPI SetMissing(int32_t handle, int32_t lane, int32_t index) {
  return InLane(handle, lane, [&](RecordLanes& lanes) { return lanes.setMissing(lane, index); });
}

int32_t GS_WINAPI WriteInLane(int32_t handle, int32_t lane) {
  return InLane(handle, lane, [&](RecordLanes& lanes) { return lanes.write(lane); });
}

int32_t GS_WINAPI CloseBlock(int32_t handle, int32_t lane, int32_t endsRun) {
  RecordLanes* lanes = LanesOf(handle);
  if (lanes == nullptr) return Code(ErrorCode::BadHandle);
  lanes->close(lane, endsRun != 0);
  return 0;
}

// One record in turn, as TBW_WriteRecord hands it to the writer: past the host's limit it is
// dropped; where a pipeline would take it, the checks of its values come first.
Status WriteInTurn(Environment& env, std::span<const tblw::Value> values) {
  if (env.recordLimit >= 0 && env.recordCount >= static_cast<uint64_t>(env.recordLimit))
    return Status::Ok();
  tblw::Writer& writer = *env.writer;
  Status s;
  if (writer.worthAPipeline() && env.recordCount >= tblw::PipelineFromRecord() &&
      env.recordCount < writer.recordLimit())
    s = writer.screen(values, env.recordCount);
  if (s.ok()) s = tblw::WriteRecord(writer, *env.output, values, env.recordCount);
  if (s.ok()) ++env.recordCount;
  return s;
}

int32_t GS_WINAPI End(int32_t handle) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (env.lanes == nullptr) return tblw::Fail(env, ErrorCode::Internal, "no lanes to end");
    Status failure;
    RecordLanes::End end = RecordLanes::End::Failed;
    try {
      end = env.lanes->drain(
          [&env](std::span<const tblw::Value> values) { return WriteInTurn(env, values); },
          [&env](tblw::LaneBlock& block, uint64_t firstRecord, size_t records) {
            size_t taken = 0;
            Status s = env.writer->takeLaneBlock(block, firstRecord, records, *env.output, &taken);
            if (s.ok() && !env.output->status().ok()) s = env.output->status();
            env.recordCount += taken;
            return s;
          },
          &failure);
    } catch (...) {
      env.lanes->stop();
      failure = tblw::CaughtFailure();
    }
    if (end == RecordLanes::End::All) return 0;
    if (end == RecordLanes::End::EndedEarly) return 1;
    env.failure = failure;
    return tblw::Fail(env, failure);
  });
}

}  // namespace

extern "C" {

GS_API int32_t GS_WINAPI TBW_Capabilities(int32_t handle, TbwLaneCalls* calls) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (!Fresh(env)) return 0;
    if (calls != nullptr && calls->size >= static_cast<int32_t>(sizeof(TbwLaneCalls))) {
      calls->begin = &Begin;
      calls->openBlock = &OpenBlock;
      calls->setData = &SetData;
      calls->setString = &SetString;
      calls->setMissing = &SetMissing;
      calls->setError = &SetError;
      calls->writeRecord = &WriteInLane;
      calls->closeBlock = &CloseBlock;
      calls->end = &End;
    }
    return TBW_ALLOWS_LANES;
  });
}

}
