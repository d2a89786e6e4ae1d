// What a format changed in the values of one export: per variable, the texts it cut to its
// limit and the characters its code page could not hold ('?' in the file), and any other change
// told in words (numbers rounded, names shortened ...), for a variable or for the file as a
// whole. The writers report each change here as they lay out a record; in strict mode a change
// fails the record (or the file) instead, so that nothing is written that differs from what the
// host handed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/status.h"
#include "engine/core/text_codec.h"
#include "engine/core/writer.h"

namespace tblw {

struct TextNote {
  uint64_t textsCut = 0;
  uint32_t cutTo = 0;  // the format's limit the texts were cut to; 0 while none was
  uint64_t charsReplaced = 0;
};

// A change told in words: its variable (kFileNote: the file as a whole) and what changed, in
// host text ("2 numbers rounded to 7 decimals").
inline constexpr size_t kFileNote = SIZE_MAX;
struct WordNote {
  size_t variable = kFileNote;
  std::string text;
};

class TextNotes {
 public:
  // A new export of these variables; strict: every change fails its record.
  void begin(std::span<const Variable> variables, bool strict);
  bool strict() const { return strict_; }

  // A text of variable i in record recordIndex (from 0), `length` bytes in the format's
  // encoding, kept to `limit`. Ok, or in strict mode TextTooLong naming column and record.
  Status cut(size_t i, uint64_t recordIndex, size_t length, size_t limit);
  // `count` characters of such a text became '?', the first of them `first`. Ok, or in
  // strict mode CharacterNotHeld.
  Status replaced(size_t i, uint64_t recordIndex, size_t count, char32_t first, CodePage page);

  // A change of variable i (or kFileNote) in words; the writer has already refused it in strict
  // mode. Notes of one variable keep the order they were added in.
  void add(size_t variable, std::string text);
  // A change of the file as a whole, such as its field names or titles: added, or in strict
  // mode ValueChanged with that text.
  Status fileChange(std::string text);

  // The counts of another export's notes of the same variables (a lane's, taken in row order)
  // added to these; its words are not taken.
  void addCounts(const TextNotes& other);
  // The counts back to none, for notes reused block after block.
  void clearCounts();

  const std::vector<TextNote>& notes() const { return notes_; }
  const std::vector<WordNote>& words() const { return words_; }
  // Every note as one text each: the file's first, then per variable its cut and replaced
  // counts ("1 text cut to 254 bytes, 2 characters replaced by '?'") and its words.
  std::vector<WordNote> texts() const;

 private:
  std::string where(size_t i, uint64_t recordIndex) const;

  std::vector<std::string> names_;
  std::vector<TextNote> notes_;
  std::vector<WordNote> words_;
  bool strict_ = false;
};

// The words of a note on a format's titles (variable names written as the first row or as
// field names): "2 characters of the titles replaced by '?'"; empty when nothing changed.
std::string TitleChanges(uint64_t cut, size_t cutTo, uint64_t replaced);

}  // namespace tblw
