// TBW_SetStrict, TBW_SetRecordLimit, TBW_GetLastNotes, TBW_GetLastNote and TBW_GetLastField:
// the process-wide calls.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/export_settings.h"
#include "engine/core/field_layout.h"
#include "engine/core/status.h"
#include "engine/core/text_codec.h"
#include "engine/tblw.h"

namespace {

// Carries process-wide settings in and the results of the last export out, with no handle
// involved. The setters pass a host's choice to the settings store; the getters read what
// TBW_CloseFiles published and TBW_OpenOutFile forgets. Each getter skips null output pointers,
// returns the count the store gives, and turns an exception into -1, since none may cross the C
// boundary. Counts are capped here rather than wrapped: 3000000000 comes out as 2147483647.
int32_t Clamped(uint64_t n) { return static_cast<int32_t>(std::min<uint64_t>(n, INT32_MAX)); }

}  // namespace

extern "C" {

GS_API int32_t GS_WINAPI TBW_SetStrict(int32_t on) {
  tblw::SetStrictSetting(on != 0);
  return 0;
}

GS_API int32_t GS_WINAPI TBW_SetRecordLimit(int32_t limit) {
  // A refused limit leaves the earlier setting in force.
  if (limit < tblw::kNoRecordLimit) return static_cast<int32_t>(tblw::ErrorCode::BadSetting);
  tblw::SetRecordLimitSetting(limit);
  return 0;
}

GS_API int32_t GS_WINAPI TBW_GetLastNotes(int32_t variable, int32_t* textsCut, int32_t* cutTo,
                                          int32_t* charsReplaced) {
  try {
    tblw::TextNote note;
    const int32_t count = tblw::KeptNotes(variable, &note);
    if (textsCut != nullptr) *textsCut = Clamped(note.textsCut);
    if (cutTo != nullptr) *cutTo = Clamped(note.cutTo);
    if (charsReplaced != nullptr) *charsReplaced = Clamped(note.charsReplaced);
    return count;
  } catch (...) {
    return -1;  // a lock that cannot be taken: as if nothing were kept
  }
}

GS_API int32_t GS_WINAPI TBW_GetLastNote(int32_t index, int32_t* variable, char* text,
                                         int32_t size) {
  // Set before anything can throw, so a failed call still leaves -1 and an empty string behind.
  if (variable != nullptr) *variable = -1;
  if (text != nullptr && size > 0) text[0] = '\0';
  try {
    tblw::WordNote note;
    const int32_t count = tblw::KeptNoteText(index, &note);
    // A note about the file as a whole belongs to no variable, so the -1 from above stands.
    if (variable != nullptr && note.variable != tblw::kFileNote) {
      *variable = static_cast<int32_t>(note.variable);
    }
    if (text != nullptr && size > 0) {
      // One byte is kept for the terminator: a size of 10 asks for at most 9 bytes of text. Only
      // the length of the cut is used, and the copy starts at the note's first byte.
      const size_t n = tblw::CutHostText(note.text, static_cast<size_t>(size) - 1).size();
      std::memcpy(text, note.text.data(), n);
      text[n] = '\0';
    }
    return count;
  } catch (...) {
    return -1;
  }
}

GS_API int32_t GS_WINAPI TBW_GetLastField(int32_t variable, int32_t* type, int32_t* width,
                                          int32_t* decimals) {
  try {
    tblw::FieldLayout field;
    const int32_t count = tblw::KeptLayout(variable, &field);
    // Going through unsigned char keeps the type code from coming out negative.
    if (type != nullptr) *type = static_cast<unsigned char>(field.type);
    if (width != nullptr) *width = field.width;
    if (decimals != nullptr) *decimals = field.decimals;
    return count;
  } catch (...) {
    return -1;
  }
}

}
