// The library's way to the workbook loaders: the workbook module (workbook_module.h), loaded
// on the first workbook from the private folder "gridsend" beside the library's own file (an
// install) or else from that directory itself (the build tree), so that the build tree, a
// staged install, the Debian package and a moved prefix all find their own module, and never
// one that LD_LIBRARY_PATH happens to name.
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/module_file.h"
#include "platform/module_load.h"
#include "platform/resource_module.h"
#include "wkgrid/spreadsheet/workbook_module.h"

namespace wk {
namespace {

// Taken by address: its module is this library (or the program the library's objects are
// linked into).
const char libraryAnchor = 0;

// The full path of the module's file; false with the refusal in error.
bool ModuleFile(std::string& path, std::string& error) {
  const uintptr_t self = GsModuleFromAddress(&libraryAnchor);
  std::vector<char> name(4096);
  uint32_t n = 0;
  while (self != 0) {
    n = GsGetModuleFileName(self, name.data(), static_cast<uint32_t>(name.size()));
    if (n < name.size() || name.size() >= (1u << 20)) break;
    name.resize(name.size() * 2);  // cut short: a longer buffer
  }
  if (self == 0 || n == 0 || n >= name.size()) {
    error = "cannot read workbooks: the worksheet library's own file is not known";
    return false;
  }
  path.assign(name.data(), n);
  const std::size_t slash = path.find_last_of('/');
  path.erase(slash == std::string::npos ? 0 : slash + 1);
  const std::string installed = path + "gridsend/" + WKGRID_WORKBOOK_MODULE_FILE;
  std::error_code noMatter;
  path = std::filesystem::exists(installed, noMatter) ? installed
                                                      : path + WKGRID_WORKBOOK_MODULE_FILE;
  return true;
}

// The module's entry point, loaded on the first call; a failure is told every time and tried
// again on the next workbook.
WkWorkbookEntry Entry(std::string& error) {
  static std::mutex lock;
  static WkWorkbookEntry entry = nullptr;
  const std::lock_guard<std::mutex> held(lock);
  if (entry != nullptr) return entry;
  std::string path;
  if (!ModuleFile(path, error)) return nullptr;
  char reason[512];
  GsLoadedModule* module = GsLoadModule(path.c_str(), reason, sizeof reason);
  GsModuleFunction found = nullptr;
  if (module != nullptr)
    found = GsFindModuleFunction(module, WKGRID_WORKBOOK_ENTRY_NAME, reason, sizeof reason);
  if (found == nullptr) {
    error = "the workbook reader cannot be loaded: " + path + ": " + reason;
    return nullptr;
  }
  entry = reinterpret_cast<WkWorkbookEntry>(found);
  return entry;
}

}  // namespace

bool ReadWorkbook(int32_t kind, const char* path, const SheetChoice& choice,
                  const LoadPlan& plan, GsSheet* out, int64_t* textsCut, std::string& error) {
  const WkWorkbookEntry entry = Entry(error);
  if (entry == nullptr) return false;
  const WkWorkbookCall call{sizeof(WkWorkbookCall), kind, path, &choice, &plan, out, textsCut,
                            &error, &TheModuleServices()};
  if (entry(&call) == 1) return true;
  if (error.empty()) error = "the workbook reader is not of this library's build";
  return false;
}

}  // namespace wk
