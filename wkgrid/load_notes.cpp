// The notes a load keeps, and WkGetLoadNote: what a load changed or found, as the worksheet
// keeps it.
#include "wkgrid/load_notes.h"

#include <cstring>
#include <string>

#include "wkgrid/host_cell_text.h"
#include "wkgrid/wkgrid.h"

namespace wk {
namespace {

std::string Counted(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Where the first of them is: ", at line 3" for one, ", first at line 3" for more.
std::string Where(const ShapeCount& c) {
  return (c.count == 1 ? ", at line " : ", first at line ") + std::to_string(c.firstLine);
}

}  // namespace

// Column cuts and the sheet's total are counted separately, so what the columns don't account for
// gets a note of its own. Running it twice on one sheet would add the notes twice.
void NoteTextCuts(Sheet& sheet) {
  const std::string why = " cut to " + std::to_string(MaxTextBytes) +
                          " bytes, the longest a worksheet cell holds";
  int64_t known = 0;
  for (const auto& [column, cuts] : sheet.TextsCutByColumn()) {
    sheet.AddLoadNote({column, true, Counted(static_cast<uint64_t>(cuts), "text", "texts") + why});
    known += cuts;
  }
  // With 5 texts cut in all and 3 and 1 of them under known columns, rest is 1 and is noted under
  // column 0. When the columns account for every cut, rest is 0 and no note is added.
  if (const int64_t rest = sheet.TextsCut() - known; rest > 0)
    sheet.AddLoadNote({0, true, Counted(static_cast<uint64_t>(rest), "text", "texts") + why});
}

// These notes concern whole rows, so they carry column 0, and each is marked as a change. A shape
// with zero counts and no cut-short line adds nothing.
void NoteInputShape(Sheet& sheet, const ScanShape& shape, bool header) {
  const std::string first = header ? " than the titles" : " than the first row";
  if (shape.fewerFields.count > 0) {
    sheet.AddLoadNote({0, true,
                       Counted(shape.fewerFields.count, "row has", "rows have") +
                           " fewer fields" + first + Where(shape.fewerFields)});
  }
  if (shape.moreFields.count > 0) {
    sheet.AddLoadNote({0, true,
                       Counted(shape.moreFields.count, "row has", "rows have") + " more fields" +
                           first + Where(shape.moreFields)});
  }
  // Zero means no row was cut short, so a real line number here is at least 1.
  if (shape.cutShortLine != 0) {
    sheet.AddLoadNote({0, true,
                       "the input ends inside a row at line " +
                           std::to_string(shape.cutShortLine) + ": it may be cut short"});
  }
  if (shape.strayQuotes.count > 0) {
    const char* kept = shape.strayQuotes.count == 1
                           ? " on after its closing quote and is kept as written"
                           : " on after their closing quote and are kept as written";
    sheet.AddLoadNote({0, true,
                       Counted(shape.strayQuotes.count, "field goes", "fields go") + kept +
                           ", quotes included" + Where(shape.strayQuotes)});
  }
}

}  // namespace wk

using namespace wk;

extern "C" {

// Returns the number of notes whatever the index, or -1 for an unknown handle. A host can
// therefore pass index -1 with null outputs to learn the count, then ask for 0 to count - 1.
int32_t GS_WINAPI WkGetLoadNote(GsSheet handle, int32_t index, int32_t* column,
                                int32_t* changes, char* text, int32_t size) {
  // Outputs are cleared before anything can fail, so an unknown handle or an index out of range
  // leaves 0, 0 and an empty text rather than old values.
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
      // One byte is held back for the NUL: a size of 10 takes at most 9 bytes of text.
      const std::size_t n = CutHostOnCharBoundary(note.text, static_cast<std::size_t>(size) - 1);
      std::memcpy(text, note.text.data(), n);
      text[n] = '\0';
    }
  }
  return static_cast<int32_t>(notes.size());
}

}  // extern "C"
