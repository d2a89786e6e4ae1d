#include "cli/file_type.h"

#include <cctype>

namespace gs::cli {

std::optional<std::string> FileTypeFromPath(const std::string& path) {
  static const struct {
    const char* extension;
    const char* type;
  } table[] = {{"csv", "csv"}, {"tab", "tab"}, {"txt", "txt"}, {"xls", "xls"}, {"db", "db"},
               {"dbf", "db3"}, {"wks", "wks"}, {"wq1", "wq1"}, {"wrk", "wrk"}};
  std::size_t dot = path.find_last_of("./\\");
  if (dot == std::string::npos || path[dot] != '.') return std::nullopt;
  std::string extension;
  for (char c : path.substr(dot + 1))
    extension.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const auto& row : table)
    if (extension == row.extension) return std::string(row.type);
  return std::nullopt;
}

}  // namespace gs::cli
