// TBW_InitUserDict and TBW_AddUserVar: the variables, declared once per export.
#include "engine/core/environment.h"
#include "engine/core/text_codec.h"
#include "engine/tblw.h"

using tblw::Environment;
using tblw::ErrorCode;

namespace {

// Sizes an environment's variable dictionary, then fills it one entry at a time. TBW_InitUserDict
// must succeed first: it resizes the arrays that share one index per variable, and TBW_AddUserVar
// then writes an entry and marks it declared. Both refuse while the output file is open, and a
// rejected count is stored in the environment.
int32_t BadVariable(Environment& env, int32_t index, const std::string& why) {
  return tblw::Fail(env, ErrorCode::BadVariable, "variable " + std::to_string(index) + ": " + why);
}

}  // namespace

extern "C" {

GS_API int32_t GS_WINAPI TBW_InitUserDict(int32_t handle, int32_t count) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (env.isOpen()) {
      return tblw::Fail(env, ErrorCode::AlreadyOpen,
                        "the dictionary cannot change while the output file is open");
    }
    // Cleared before the count is checked, so a rejected count also withdraws an earlier
    // dictionary: its arrays remain, but nothing can be declared until a valid count is given.
    env.dictionaryInitialised = false;
    env.dictionaryFailure = tblw::Status::Ok();
    if (count < 0) {
      env.dictionaryFailure = tblw::Status::Fail(
          ErrorCode::BadVariable, "a dictionary holds 0 or more variables, not " +
                                      std::to_string(count));
    } else if (count > tblw::kMaxVariables) {
      env.dictionaryFailure = tblw::Status::Fail(
          ErrorCode::TooManyVariables,
          std::to_string(count) + ", at most " + std::to_string(tblw::kMaxVariables));
    }
    // Kept for the calls that follow: a caller that does not read this result still learns
    // the reason from the next declaration.
    if (!env.dictionaryFailure.ok()) return tblw::Fail(env, env.dictionaryFailure);
    const auto n = static_cast<size_t>(count);
    env.variables.assign(n, tblw::Variable{});
    env.declared.assign(n, 0);
    env.values.assign(n, tblw::Value{});
    // Emptied first because resize alone would keep the old texts of entries below n.
    env.texts.clear();
    env.texts.resize(n);
    env.recordBegun = false;
    // Set last, so that if an allocation above throws, declarations are still refused as
    // incomplete.
    env.dictionaryInitialised = true;
    return 0;
  });
}

GS_API int32_t GS_WINAPI TBW_AddUserVar(int32_t handle, int32_t index, const char* name,
                                        int32_t type, int32_t width, int32_t decimals) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (env.isOpen()) {
      return tblw::Fail(env, ErrorCode::AlreadyOpen,
                        "the dictionary cannot change while the output file is open");
    }
    // Tested before the initialised flag, which is also false after a rejected count, so the
    // caller gets the specific reason.
    if (!env.dictionaryFailure.ok()) return tblw::Fail(env, env.dictionaryFailure);
    if (!env.dictionaryInitialised) {
      return tblw::Fail(env, ErrorCode::DictionaryIncomplete,
                        "the number of variables has not been given");
    }
    // With a count of 3 the indexes 0 to 2 pass; with a count of 0 none does.
    if (index < 0 || static_cast<size_t>(index) >= env.variables.size()) {
      return BadVariable(env, index,
                         "the dictionary holds " + std::to_string(env.variables.size()) +
                             " variables");
    }
    if (type != 1 && type != 2 && type != 4) {
      return BadVariable(env, index, "type " + std::to_string(type) + " is not 1, 2 or 4");
    }
    if (width < 0 || width > 255) {
      return BadVariable(env, index, "width " + std::to_string(width) + " is not 0 to 255");
    }
    if (decimals < 0 || decimals > 15) {
      return BadVariable(env, index, "decimals " + std::to_string(decimals) + " is not 0 to 15");
    }
    // Every check comes before the first write, so a refused call leaves the entry as it was.
    // Declaring an index again replaces its entry.
    tblw::Variable& v = env.variables[static_cast<size_t>(index)];
    // At most 255 bytes are read, cut on a character boundary.
    if (name != nullptr) {
      size_t length = 0;
      while (length <= tblw::kMaxNameBytes && name[length] != '\0') ++length;
      v.name = tblw::CutHostText(std::string_view(name, length), tblw::kMaxNameBytes);
    } else {
      v.name.clear();
    }
    v.type = static_cast<tblw::VarType>(type);
    v.width = width;
    v.decimals = decimals;
    env.declared[static_cast<size_t>(index)] = 1;
    return 0;
  });
}

}
