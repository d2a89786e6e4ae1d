// The table of writers by FormatCode. Writers register from the static initialisers of their
// own files, in an order nobody controls, so the table lives in a function-local static that
// exists from its first use on.
#include <map>

#include "engine/core/writer.h"

namespace tblw {
namespace {

std::map<int32_t, WriterFactory>& Table() {
  static std::map<int32_t, WriterFactory> table;
  return table;
}

}  // namespace

bool RegisterWriter(int32_t formatCode, WriterFactory factory) {
  if (factory == nullptr) return false;
  return Table().emplace(formatCode, factory).second;
}

WriterFactory FindWriter(int32_t formatCode) {
  auto& table = Table();
  auto it = table.find(formatCode);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace tblw
