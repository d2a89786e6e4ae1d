// The fields a format fitted to the data of the last export (dBase and Paradox choose each
// field's width, and dBase its decimals, from the values): kept once the file is in place,
// forgotten as the notes are (export_settings.h), read by TBW_GetLastField.
#pragma once

#include <cstdint>
#include <vector>

namespace tblw {

struct FieldLayout {
  char type = 0;         // the format's own letter: dBase C N D, Paradox A N D
  int32_t width = 0;     // bytes in the record
  int32_t decimals = 0;  // dBase N fields
};

// Never failing: without the memory to keep them the layouts are forgotten, not the export.
void PublishLayout(const std::vector<FieldLayout>& fields);
void ForgetLayout();
// The number of fields kept (-1: none), and field i's layout in *field (zeros outside them).
int32_t KeptLayout(int32_t i, FieldLayout* field);

}  // namespace tblw
