// WkGetLoadNote: what a load changed or found, as the worksheet keeps it.
#include <cstring>

#include "wkgrid/host_cell_text.h"
#include "wkgrid/sheet.h"
#include "wkgrid/wkgrid.h"

using namespace wk;

extern "C" {

int32_t GS_WINAPI WkGetLoadNote(GsSheet handle, int32_t index, int32_t* column,
                                int32_t* changes, char* text, int32_t size) {
  if (column != nullptr) *column = 0;
  if (changes != nullptr) *changes = 0;
  if (text != nullptr && size > 0) text[0] = '\0';
  const Sheet* sheet = FindSheet(handle);
  if (sheet == nullptr) return -1;
  const auto& notes = sheet->LoadNotes();
  if (index >= 0 && static_cast<std::size_t>(index) < notes.size()) {
    const Sheet::LoadNote& note = notes[static_cast<std::size_t>(index)];
    if (column != nullptr) *column = note.column;
    if (changes != nullptr) *changes = note.changes ? 1 : 0;
    if (text != nullptr && size > 0) {
      const std::size_t n = CutHostOnCharBoundary(note.text, static_cast<std::size_t>(size) - 1);
      std::memcpy(text, note.text.data(), n);
      text[n] = '\0';
    }
  }
  return static_cast<int32_t>(notes.size());
}

}  // extern "C"
