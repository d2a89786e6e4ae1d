/*
 * Keeps process-wide state in file-local variables: two independent atomics for the settings, and
 * one mutex over both note lists and their flag. Publishing copies the lists out of a TextNotes,
 * forgetting empties them, and the readers go through KeptEntry under the same lock, so no reader
 * meets a half-copied list.
 */
#include "engine/core/export_settings.h"

#include <atomic>
#include <mutex>
#include <new>

#include "engine/core/kept_entry.h"

namespace tblw {
namespace {

std::atomic<bool> strictSetting{false};
std::atomic<int64_t> recordLimitSetting{kNoRecordLimit};

std::mutex notesMutex;
// Tells a kept export without notes (count 0) from none kept (count -1), which empty lists alone
// could not.
bool notesKept = false;
std::vector<TextNote> keptNotes;
std::vector<WordNote> keptTexts;

}  // namespace

void SetStrictSetting(bool on) { strictSetting.store(on); }
bool StrictSetting() { return strictSetting.load(); }

void SetRecordLimitSetting(int64_t limit) { recordLimitSetting.store(limit); }
int64_t RecordLimitSetting() { return recordLimitSetting.load(); }

void PublishNotes(const TextNotes& notes) {
  std::lock_guard<std::mutex> lock(notesMutex);
  try {
    // Either copy can throw, the second after the first has already succeeded, so the handler
    // empties both lists instead of leaving them from different exports.
    keptNotes = notes.notes();
    keptTexts = notes.texts();
    notesKept = true;
  } catch (const std::bad_alloc&) {
    // The file is in place all the same: its notes are lost, not its export.
    keptNotes.clear();
    keptTexts.clear();
    notesKept = false;
  }
}

void ForgetNotes() {
  std::lock_guard<std::mutex> lock(notesMutex);
  keptNotes.clear();
  keptTexts.clear();
  notesKept = false;
}

int32_t KeptNotes(int32_t i, TextNote* note) {
  std::lock_guard<std::mutex> lock(notesMutex);
  return KeptEntry(keptNotes, notesKept, i, note);
}

int32_t KeptNoteText(int32_t i, WordNote* note) {
  std::lock_guard<std::mutex> lock(notesMutex);
  return KeptEntry(keptTexts, notesKept, i, note);
}

}  // namespace tblw
