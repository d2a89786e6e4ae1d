// The notes a load keeps on its worksheet (Sheet::AddLoadNote) for what it changed or met.
#ifndef GRIDSEND_WKGRID_LOAD_NOTES_H
#define GRIDSEND_WKGRID_LOAD_NOTES_H

#include "wkgrid/delimited_scan.h"
#include "wkgrid/sheet.h"

namespace wk {

// The texts cut to MaxTextBytes, one note per column (and one for those of no known column).
void NoteTextCuts(Sheet& sheet);  // throws std::bad_alloc

// The shape of a delimited input: rows with fewer or more fields than the first (the titles
// with a header row), a last row that seems cut short, fields that go on after their closing
// quote. Each changes what the file's author may have meant: a strict host refuses them.
void NoteInputShape(Sheet& sheet, const ScanShape& shape, bool header);  // throws std::bad_alloc

}  // namespace wk

#endif
