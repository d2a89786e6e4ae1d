// TBW_OpenEnvironment, TBW_GetErrorMsg, TBW_CloseEnvironment and the delimited-text settings.
#include "engine/core/environment.h"
#include "engine/tblw.h"

using tblw::Environment;
using tblw::ErrorCode;

namespace {

// Opens and closes environments, hands out their error messages and holds the settings for
// delimited text. The setters run through Guarded and refuse once the output file is open. The
// delimiter and the effective quote character must always differ, so each of their two setters
// checks its new value against the other's current one.
bool CanSeparate(int32_t c) { return c > 0 && c <= 0xFF && c != '\r' && c != '\n'; }

// The character that quotes fields: the one set, or '"' when none is.
char EffectiveQuote(const tblw::TextSettings& text) { return text.quote != 0 ? text.quote : '"'; }

int32_t SettingsClosed(Environment& env) {
  return tblw::Fail(env, ErrorCode::AlreadyOpen,
                    "text settings must come before the output file is opened");
}

}  // namespace

extern "C" {

GS_API int32_t GS_WINAPI TBW_OpenEnvironment(void) { return tblw::OpenEnvironment(); }

GS_API const char* GS_WINAPI TBW_GetErrorMsg(int32_t handleOrCode) {
  if (handleOrCode < 0) return tblw::ErrorText(static_cast<ErrorCode>(handleOrCode));
  // The pointer is into the environment's own string, so it is good only until that message
  // changes or the environment is closed.
  if (Environment* env = tblw::FindEnvironment(handleOrCode)) return env->lastMessage.c_str();
  return tblw::ErrorText(ErrorCode::BadHandle);
}

GS_API int32_t GS_WINAPI TBW_CloseEnvironment(int32_t handle) {
  // This call does not go through Guarded, so it turns exceptions into a code itself.
  try {
    if (!tblw::CloseEnvironment(handle)) return static_cast<int32_t>(ErrorCode::BadHandle);
  } catch (...) {
    return static_cast<int32_t>(ErrorCode::Internal);
  }
  return 0;
}

GS_API int32_t GS_WINAPI TBW_TxtDelimiter(int32_t handle, int32_t delimiter) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (env.isOpen()) return SettingsClosed(env);
    // The range is checked before the cast, which would otherwise turn 300 into 44, a comma. While
    // no quote is set, 34 is refused because '"' is in effect.
    if (!CanSeparate(delimiter) || static_cast<char>(delimiter) == EffectiveQuote(env.text)) {
      return tblw::Fail(env, ErrorCode::BadSetting,
                        "delimiter " + std::to_string(delimiter) +
                            ": a field delimiter must be one byte other than NUL, CR, LF and "
                            "the quote character");
    }
    env.text.delimiter = static_cast<char>(delimiter);
    return 0;
  });
}

// The first line of the file names the variables; no separate schema file is written.
GS_API int32_t GS_WINAPI TBW_TxtWriteSchema(int32_t handle, int32_t writeSchema) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (env.isOpen()) return SettingsClosed(env);
    env.text.writeSchema = writeSchema != 0;
    return 0;
  });
}

GS_API int32_t GS_WINAPI TBW_TxtQuoteChar(int32_t handle, int32_t quote) {
  return tblw::Guarded(handle, [&](Environment& env) {
    if (env.isOpen()) return SettingsClosed(env);
    // Tried on a copy, so a refused quote leaves the settings unchanged.
    tblw::TextSettings next = env.text;
    next.quote = static_cast<char>(quote);
    // Zero returns to '"' and can clash as well: with quote 39 and delimiter 34 set, a quote of 0
    // is refused.
    if ((quote != 0 && !CanSeparate(quote)) || EffectiveQuote(next) == env.text.delimiter) {
      return tblw::Fail(env, ErrorCode::BadSetting,
                        "quote character " + std::to_string(quote) +
                            ": it must be one byte other than CR, LF and the delimiter");
    }
    env.text = next;
    return 0;
  });
}

}
