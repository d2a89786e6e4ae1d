/*
 * Runs exports the way a host program would and records what came back. A Host creates the window
 * and installs Box; ExportRange then points current at its own outcome and calls _ExportData, and
 * Box adds each message to that outcome while the call runs. Export passes the whole sheet to
 * ExportRange. Box finds the outcome through one shared pointer, so runs must follow one another,
 * and the end of one Host takes the handler away.
 */
#include "export_host.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "export/gridsend.h"
#include "platform/user_interface.h"
#include "platform/window_handles.h"
#include "wkgrid/wkgrid.h"

namespace hardening {

const std::vector<FileType> kFileTypes = {
    {"csv", "csv", 18, ','}, {"tab", "tab", 18, '\t'}, {"txt", "txt", 18, '\t'},
    {"xls", "xls", 7, 0},    {"db", "db", 10, 0},      {"db2", "db2", 5, 0},
    {"db3", "dbf", 6, 0},    {"wks", "wks", 0, 0},     {"wq1", "wq1", 11, 0},
    {"wrk", "wrk", 15, 0}};

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

ScratchDir::ScratchDir() {
  std::random_device rd;
  path_ = fs::temp_directory_path() /
          ("gridsend-hardening-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  // A destructor must not throw, so a failed removal goes into ec and is ignored.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::entries() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Null outside ExportRange, when Box just answers OK and records nothing. During a run it points
// at a local variable, so it must be cleared before that function returns.
RunOutcome* current = nullptr;

int Box(void*, const char* text, uint32_t style) {
  if (current == nullptr) return GS_IDOK;
  current->boxes.emplace_back(text);
  // The type bits are masked out first, since other flags may be set beside them.
  if ((style & GS_MB_TYPEMASK) == GS_MB_YESNO) {
    ++current->questions;
    return GS_IDYES;
  }
  return GS_IDOK;
}

}  // namespace

Host::Host() : window_(GsCreateWindow()) { GsSetMessageBoxHandler(Box, nullptr); }

Host::~Host() {
  GsSetMessageBoxHandler(nullptr, nullptr);
  GsDestroyWindow(window_);
}

RunOutcome Host::Export(GsSheet sheet, const fs::path& out, const char* type) {
  return ExportRange(sheet, 1, 1, WkSheetColumns(sheet), WkSheetRows(sheet), out.c_str(), type);
}

RunOutcome Host::ExportRange(GsSheet sheet, int32_t c1, int32_t r1, int32_t c2, int32_t r2,
                             const char* path, const char* type) {
  RunOutcome outcome;
  current = &outcome;
  outcome.result = _ExportData(1, 1, window_, sheet, c1, r1, c2, r2, path, type, 0, 0, 0);
  current = nullptr;
  return outcome;
}

GsSheet MakeMixedSheet(int32_t rows, size_t textBytes) {
  GsSheet sheet = WkCreateSheet(3, rows);
  WkSetTitle(sheet, 1, "Name");
  WkSetTitle(sheet, 2, "Amount");
  WkSetTitle(sheet, 3, "When");
  const std::string text(textBytes, 'x');
  for (int32_t r = 1; r <= rows; ++r) {
    WkSetText(sheet, 1, r, 1, (std::to_string(r) + text).c_str());
    WkSetNumber(sheet, 2, r, r * 1.25 - 3, 0, 0, nullptr);
    // 2001-06-15 plus r days, at 18:00
    WkSetNumber(sheet, 3, r, 2452076.0 + r + 0.75, 2, 3, nullptr);
  }
  return sheet;
}

}  // namespace hardening
