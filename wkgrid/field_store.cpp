#include "wkgrid/field_store.h"

#include <string>

#include "wkgrid/cell_typing.h"
#include "wkgrid/display_text.h"
#include "wkgrid/host_cell_text.h"

namespace wk {
namespace {

// Plain ASCII of at most MaxTextBytes is stored as it stands: sanitising and converting it
// into host text would copy it unchanged (every host code page holds ASCII as its own bytes).
bool StoresAsItStands(std::string_view field) {
  if (field.size() > MaxTextBytes) return false;
  for (char c : field) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return false;
  }
  return true;
}

// A number's field, when it is not the text the worksheet generates for it anyway.
bool StoreNumberField(Sheet& sheet, TextPlace& text, std::string_view field, Cell& cell,
                      int32_t column) {
  TextOffset offset = NoText;
  const double number = cell.Number();
  bool stored = false;
  if (StoresAsItStands(field)) {
    stored = text.StoreNumber(sheet, number, field, offset);
  } else {
    bool cut = false;
    const std::string kept = StoredFileText(field, &cut);
    if (cut) sheet.CountTextCut(column);
    stored = text.StoreNumber(sheet, number, kept, offset);
  }
  cell.SetText(offset);
  cell.flags = HasDisplay;
  return stored;
}

// A field longer than MaxTextBytes and one character of UTF-8 is text whatever its start looks
// like: its displayed text cannot be kept whole. The same on every host.
constexpr std::size_t TypedFieldBytes = MaxTextBytes + 4;

}  // namespace

bool StoreFileField(Sheet& sheet, TextPlace& text, std::string_view field, TextOffset& offset,
                    int32_t column) {
  if (StoresAsItStands(field)) return text.Store(sheet, field, offset);
  bool cut = false;
  const std::string stored = StoredFileText(field, &cut);
  if (cut) sheet.CountTextCut(column);
  return text.Store(sheet, stored, offset);
}

bool StoreField(Sheet& sheet, Cell& cell, std::string_view field, FieldFacts facts,
                const TypingRules& rules, bool keepText, TextPlace& text, int32_t column) {
  const bool tooLong = facts.truncated || field.size() > TypedFieldBytes;
  TypedField t;
  if (tooLong) {
    t.kind = CELL_KIND_TEXT;
  } else {
    t = keepText ? TypeAsText(field, rules, facts.quoted) : TypeField(field, rules, facts.quoted);
  }
  cell = Cell{};
  if (t.kind == CELL_KIND_EMPTY) return true;
  cell.kind = t.kind;
  cell.formatCategory = t.formatCategory;
  cell.dateKind = t.dateKind;
  if (t.kind != CELL_KIND_NUMBER) {
    TextOffset offset = NoText;
    const bool stored = StoreFileField(sheet, text, field, offset, column);
    cell.SetText(offset);
    return stored;
  }
  cell.SetNumber(t.number);
  // A value the field no longer reads as shows the text made from it, and so does a field
  // written just as the worksheet would show it (most numbers and dates): nothing is stored.
  if (t.displayFromValue || ShowsAsGenerated(field, t.number, t.formatCategory, t.dateKind))
    return true;
  return StoreNumberField(sheet, text, field, cell, column);
}

}  // namespace wk
