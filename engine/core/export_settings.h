// The engine's process-wide settings, which the host sets before it opens an environment
// (each environment reads them once, when it is opened), and the notes of the last export
// whose output was closed, which the host reads after it. One export at a time, as the host
// runs them; a lock keeps a host that does otherwise from tearing them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/text_notes.h"

namespace tblw {

// Strict: a text the format would cut, or a character its code page lacks, fails its record.
void SetStrictSetting(bool on);
bool StrictSetting();

// The records written at most; records past it are taken and dropped. -1: no limit.
inline constexpr int64_t kNoRecordLimit = -1;
void SetRecordLimitSetting(int64_t limit);
int64_t RecordLimitSetting();

// The last export's notes: kept once its file is in place (never failing: without the memory
// to keep them they are forgotten); forgotten when the next export opens its output, and when
// an output is closed without its file.
void PublishNotes(const TextNotes& notes);
void ForgetNotes();
// The number of variables of the kept notes (-1: none kept), and variable i's note in *note
// (a zero note for an index outside them).
int32_t KeptNotes(int32_t i, TextNote* note);
// The number of the kept notes as texts (TextNotes::texts; -1: none kept), and the i-th in
// *note (an empty one for an index outside them).
int32_t KeptNoteText(int32_t i, WordNote* note);

}  // namespace tblw
