/*
 * Collects what an export altered: counts per variable of cut texts and replaced characters, plus
 * changes told in words. begin() sizes the counters to the variables and sets the mode. After
 * that, cut(), replaced() and fileChange() either record a change and return Ok or, in strict
 * mode, return a failure and record nothing. texts() joins counts and words into one ordered list.
 */
#include "engine/core/text_notes.h"

#include <algorithm>

namespace tblw {
namespace {

// Takes hex digits from the low end and puts each in front, going on to at least four: 0xE9 gives
// U+00E9, 0x1F600 gives U+1F600.
std::string CodePoint(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (auto v = static_cast<uint32_t>(c); v != 0 || digits.size() < 4; v >>= 4) {
    digits.insert(digits.begin(), kHex[v & 0xF]);
  }
  return "U+" + digits;
}

}  // namespace

void TextNotes::begin(std::span<const Variable> variables, bool strict) {
  strict_ = strict;
  names_.clear();
  names_.reserve(variables.size());
  for (const Variable& v : variables) names_.push_back(v.name);
  notes_.assign(variables.size(), TextNote{});
  words_.clear();
}

void TextNotes::add(size_t variable, std::string text) {
  // An index past the variables becomes a file note; texts() would otherwise never list it.
  words_.push_back(WordNote{variable < notes_.size() ? variable : kFileNote, std::move(text)});
}

Status TextNotes::fileChange(std::string text) {
  if (strict_) return Status::Fail(ErrorCode::ValueChanged, std::move(text));
  add(kFileNote, std::move(text));
  return Status::Ok();
}

void TextNotes::addCounts(const TextNotes& other) {
  const size_t n = std::min(notes_.size(), other.notes_.size());
  for (size_t i = 0; i < n; ++i) {
    const TextNote& o = other.notes_[i];
    notes_[i].textsCut += o.textsCut;
    notes_[i].charsReplaced += o.charsReplaced;
    // A zero means the other notes cut nothing, so it must not wipe a limit already known here.
    if (o.cutTo != 0) notes_[i].cutTo = o.cutTo;
  }
}

// Names, words and the strict flag stay; only the counters restart.
void TextNotes::clearCounts() { std::fill(notes_.begin(), notes_.end(), TextNote{}); }

std::string TitleChanges(uint64_t cut, size_t cutTo, uint64_t replaced) {
  std::string out;
  if (cut > 0) {
    out = std::to_string(cut) + (cut == 1 ? " title" : " titles") + " cut to " +
          std::to_string(cutTo) + " characters";
  }
  if (replaced > 0) {
    if (!out.empty()) out += ", ";
    out += std::to_string(replaced) + (replaced == 1 ? " character" : " characters") +
           " of the titles replaced by '?'";
  }
  return out;
}

// Rescans all words for each variable, which keeps their order of adding within a variable without
// sorting words_.
std::vector<WordNote> TextNotes::texts() const {
  std::vector<WordNote> out;
  for (const WordNote& w : words_) {
    if (w.variable == kFileNote) out.push_back(w);
  }
  for (size_t i = 0; i < notes_.size(); ++i) {
    const TextNote& n = notes_[i];
    std::string counts;
    if (n.textsCut > 0) {
      counts = std::to_string(n.textsCut) + (n.textsCut == 1 ? " text" : " texts") + " cut to " +
               std::to_string(n.cutTo) + " bytes";
    }
    if (n.charsReplaced > 0) {
      if (!counts.empty()) counts += ", ";
      counts += std::to_string(n.charsReplaced) +
                (n.charsReplaced == 1 ? " character" : " characters") + " replaced by '?'";
    }
    if (!counts.empty()) out.push_back(WordNote{i, std::move(counts)});
    for (const WordNote& w : words_) {
      if (w.variable == i) out.push_back(w);
    }
  }
  return out;
}

// Both numbers are shown from 1: i = 2 without a name, recordIndex 0, gives "column 3, record 1".
std::string TextNotes::where(size_t i, uint64_t recordIndex) const {
  const std::string column =
      i < names_.size() && !names_[i].empty() ? names_[i] : std::to_string(i + 1);
  return "column " + column + ", record " + std::to_string(recordIndex + 1);
}

Status TextNotes::cut(size_t i, uint64_t recordIndex, size_t length, size_t limit) {
  if (strict_) {
    return Status::Fail(ErrorCode::TextTooLong, where(i, recordIndex) + ": " +
                                                    std::to_string(length) + " bytes, at most " +
                                                    std::to_string(limit));
  }
  // An index without a counter is passed over and still returns Ok.
  if (i < notes_.size()) {
    ++notes_[i].textsCut;
    notes_[i].cutTo = static_cast<uint32_t>(limit);
  }
  return Status::Ok();
}

Status TextNotes::replaced(size_t i, uint64_t recordIndex, size_t count, char32_t first,
                           CodePage page) {
  // Comes before the strict test, so a text that lost nothing passes in either mode and `first` is
  // not read.
  if (count == 0) return Status::Ok();
  if (strict_) {
    return Status::Fail(ErrorCode::CharacterNotHeld,
                        where(i, recordIndex) + ": " + CodePoint(first) + " is not in code page " +
                            CodePageName(page));
  }
  if (i < notes_.size()) notes_[i].charsReplaced += count;
  return Status::Ok();
}

}  // namespace tblw
