// TBW_OpenOutFile and TBW_CloseFiles: the output is built in a temporary file beside the
// target and moved onto it only when the file is complete, so a failed or cut-short export
// leaves the target exactly as it was.
#include "engine/core/environment.h"
#include "engine/core/export_settings.h"
#include "engine/tblw.h"

using tblw::Environment;
using tblw::ErrorCode;
using tblw::Status;

extern "C" {

GS_API int32_t GS_WINAPI TBW_OpenOutFile(int32_t handle, int32_t formatCode, const char* path) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (env.isOpen()) return tblw::Fail(env, ErrorCode::AlreadyOpen, env.target);
    // A new export: the notes of the one before no longer speak for the host's last file.
    tblw::ForgetNotes();
    tblw::ForgetLayout();
    if (!env.dictionaryFailure.ok()) return tblw::Fail(env, env.dictionaryFailure);
    if (!env.dictionaryInitialised) {
      return tblw::Fail(env, ErrorCode::DictionaryIncomplete,
                        "the number of variables has not been given");
    }
    for (size_t i = 0; i < env.declared.size(); ++i) {
      if (!env.declared[i]) {
        return tblw::Fail(env, ErrorCode::DictionaryIncomplete,
                          "variable " + std::to_string(i) + " of " +
                              std::to_string(env.declared.size()) + " is not declared");
      }
    }
    if (path == nullptr || *path == '\0') {
      return tblw::Fail(env, ErrorCode::OpenFailed, "no output path was given");
    }
    const tblw::WriterFactory factory = tblw::FindWriter(formatCode);
    if (factory == nullptr) {
      return tblw::Fail(env, ErrorCode::UnsupportedFormat,
                        "the engine has no writer for output format " + std::to_string(formatCode));
    }
    env.target = path;
    if (Status s = tblw::OutputFile::Create(env.target, env.output); !s.ok()) {
      env.discardOutput();
      return tblw::Fail(env, s);
    }
    Status s;
    try {
      env.notes.begin(env.variables, env.strict);
      env.writer = factory(env.host);
      if (env.writer == nullptr) s = Status::Fail(ErrorCode::Internal, "no writer was made");
      if (s.ok()) s = env.writer->begin(env.variables);
      if (s.ok() && !env.output->status().ok()) s = env.output->status();
    } catch (...) {
      env.discardOutput();
      throw;
    }
    if (!s.ok()) {
      env.discardOutput();
      return tblw::Fail(env, s);
    }
    for (size_t i = 0; i < env.values.size(); ++i) {
      env.values[i] = tblw::Value{};
    }
    env.recordBegun = false;
    env.recordCount = 0;
    return 0;
  });
}

GS_API int32_t GS_WINAPI TBW_CloseFiles(int32_t handle) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (!env.isOpen()) return tblw::Fail(env, ErrorCode::FileNotOpen, "nothing to close");
    Status s = env.failure;
    if (env.pipeline != nullptr) {
      const Status queued = env.pipeline->drain();
      env.pipeline.reset();
      if (s.ok()) s = queued;
    }
    if (s.ok() && env.recordBegun) {
      s = Status::Fail(ErrorCode::RecordIncomplete,
                       "record " + std::to_string(env.recordCount + 1) + " of " + env.target);
    }
    std::vector<tblw::FieldLayout> layout;
    try {
      if (s.ok()) s = env.writer->finish();
      if (s.ok()) layout = env.writer->layout();
      if (s.ok() && !env.output->status().ok()) s = env.output->status();
      env.writer.reset();  // its scratch files are removed before the output is put in place
      if (s.ok()) s = env.output->commit();
    } catch (...) {
      env.discardOutput();
      throw;
    }
    env.discardOutput();  // after a commit only the object goes; else the temporary file too
    if (!s.ok()) {
      tblw::ForgetNotes();
      tblw::ForgetLayout();
      return tblw::Fail(env, s);
    }
    tblw::PublishNotes(env.notes);
    tblw::PublishLayout(layout);
    return 0;
  });
}

}
