/*
 * Builds a file's version text and hands it to a window or a buffer. ModuleVersionText finds the
 * file name of a module and passes it to GetVersionText, which gathers numbers and language with
 * QueryFileVersion, formats them with a string resource and delivers the result.
 */
#include "version/version_text.h"

#include "platform/module_file.h"
#include "platform/resource_module.h"
#include "platform/text.h"
#include "platform/window_handles.h"

namespace {
constexpr int kFormatSize = 128;
constexpr int kTextSize = 256;
constexpr uint32_t kLanguageSize = 40;

// Handles below 65,536 name windows; larger values point to the caller's buffer.
void Deliver(GsVersionTarget target, const char* text) {
  if (target == 0) return;
  if ((target >> 16) == 0) {
    if (GsIsWindow(target)) GsSetWindowText(target, text);
    return;
  }
  // No size is passed on, so the caller's buffer must have room for the whole text and its NUL.
  GsStrCopy(reinterpret_cast<char*>(target), text);
}
}  // namespace

int32_t GetVersionText(const char* fileName, GsModule module, uint32_t stringId,
                       GsVersionTarget target, uint16_t* major, uint16_t* minor,
                       uint16_t* revision) {
  uint16_t ownMajor = 0, ownMinor = 0, ownRevision = 0;
  char language[kLanguageSize] = {};
  // The result is not needed: without a version resource the text is still made, from zeros, a
  // blank letter and an empty language.
  QueryFileVersion(fileName, &ownMajor, &ownMinor, &ownRevision, language, kLanguageSize - 1);
  const char letter = RevisionLetter(ownRevision);

  char format[kFormatSize] = {};
  // Stays empty when the format string cannot be loaded; the empty text is then delivered and the
  // length is 0.
  char text[kTextSize] = {};
  if (GsLoadString(module, stringId, format, kFormatSize) > 0 && format[0] != '\0')
    GsFormatText(text, sizeof text, format, unsigned{ownMajor}, unsigned{ownMinor}, letter,
                 language);
  Deliver(target, text);
  if (major != nullptr) *major = ownMajor;
  if (minor != nullptr) *minor = ownMinor;
  if (revision != nullptr) *revision = ownRevision;
  return GsStrLen(text);
}

uint16_t ModuleVersionText(GsModule module, uint32_t stringId, GsVersionTarget target,
                           uint16_t* major, uint16_t* minor, uint16_t* revision) {
  char fileName[kModuleFileNameSize];
  const uint32_t n = GsGetModuleFileName(module, fileName, kModuleFileNameSize);
  // A name that filled the buffer was cut: it could name another file, or none.
  if (n == 0 || n >= kModuleFileNameSize) return 0;
  return static_cast<uint16_t>(
      GetVersionText(fileName, module, stringId, target, major, minor, revision));
}
