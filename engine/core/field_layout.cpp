#include "engine/core/field_layout.h"

#include <mutex>
#include <new>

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
    layoutKept = !fields.empty();
  } catch (const std::bad_alloc&) {
    keptLayout.clear();
    layoutKept = false;
  }
}

void ForgetLayout() { PublishLayout({}); }

int32_t KeptLayout(int32_t i, FieldLayout* field) {
  std::lock_guard<std::mutex> lock(layoutMutex);
  if (field != nullptr) *field = FieldLayout{};
  if (!layoutKept) return -1;
  if (field != nullptr && i >= 0 && static_cast<size_t>(i) < keptLayout.size()) {
    *field = keptLayout[static_cast<size_t>(i)];
  }
  return static_cast<int32_t>(keptLayout.size());
}

}  // namespace tblw
