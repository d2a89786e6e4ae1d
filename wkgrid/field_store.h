// Storing a field of a delimited file in the worksheet: typed by the load's rules, kept as the
// worksheet keeps it, its text appended to the arena or put into a piece's own range of it.
#ifndef GRIDSEND_WKGRID_FIELD_STORE_H
#define GRIDSEND_WKGRID_FIELD_STORE_H

#include <cstddef>
#include <string_view>

#include "wkgrid/cell_typing.h"
#include "wkgrid/sheet.h"

namespace wk {

// Where one piece's texts go: appended to the arena, or into the piece's own range of it.
class TextPlace {
 public:
  static TextPlace Appended() { return TextPlace(); }
  static TextPlace Range(std::size_t at, std::size_t end) {
    TextPlace t;
    t.range_ = true;
    t.at_ = at;
    t.end_ = end;
    return t;
  }
  // False when the range is full, which the scan rules out for an unchanged file.
  bool Store(Sheet& sheet, std::string_view stored, TextOffset& offset) {
    if (!range_) {
      offset = sheet.AddText(stored);
      return true;
    }
    return sheet.PutTextAt(stored, at_, end_, offset);
  }
  // A number with the displayed text it keeps (never "").
  bool StoreNumber(Sheet& sheet, double number, std::string_view stored, TextOffset& offset) {
    if (!range_) {
      offset = sheet.AddNumberText(number, stored);
      return true;
    }
    return sheet.PutNumberTextAt(number, stored, at_, end_, offset);
  }
  std::size_t At() const { return at_; }

 private:
  bool range_ = false;
  std::size_t at_ = 0, end_ = 0;
};

// Stores a field (or a title) of column (from 1) as the worksheet keeps it; a text cut to
// MaxTextBytes is counted for the load's report.
bool StoreFileField(Sheet& sheet, TextPlace& text, std::string_view field, TextOffset& offset,
                    int32_t column);

// How a field was written in the file, beside its bytes.
struct FieldFacts {
  bool truncated = false;  // longer than the reader keeps
  bool quoted = false;     // in quotes: never one of the rules' empty texts
};

// Types a field of column (from 1) by the load's rules (a column kept as text only knows empty
// and text) and stores it.
bool StoreField(Sheet& sheet, Cell& cell, std::string_view field, FieldFacts facts,
                const TypingRules& rules, bool keepText, TextPlace& text, int32_t column);

}  // namespace wk

#endif
