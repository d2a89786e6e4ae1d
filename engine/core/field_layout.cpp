/*
 * Keeps one list of field layouts behind a mutex: publishing replaces it whole, and readers take
 * one entry at a time through KeptEntry.
 */
#include "engine/core/field_layout.h"

#include <mutex>
#include <new>

#include "engine/core/kept_entry.h"

namespace tblw {
namespace {

std::mutex layoutMutex;
std::vector<FieldLayout> keptLayout;
bool layoutKept = false;

}  // namespace

void PublishLayout(const std::vector<FieldLayout>& fields) {
  std::lock_guard<std::mutex> lock(layoutMutex);
  try {
    keptLayout = fields;
    // An empty list counts as none kept, so KeptLayout then returns -1 and not 0; ForgetLayout
    // relies on this.
    layoutKept = !fields.empty();
  } catch (const std::bad_alloc&) {
    keptLayout.clear();
    layoutKept = false;
  }
}

void ForgetLayout() { PublishLayout({}); }

int32_t KeptLayout(int32_t i, FieldLayout* field) {
  std::lock_guard<std::mutex> lock(layoutMutex);
  return KeptEntry(keptLayout, layoutKept, i, field);
}

}  // namespace tblw
