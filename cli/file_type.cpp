/*
 * Finds the export's file type, either from a type given by name or from the output path's
 * extension, comparing in lower case. Both ways turn dbf into db3, and both return nothing for
 * what they do not know.
 */
#include "cli/file_type.h"

#include <cctype>

namespace gs::cli {
namespace {

std::string Lower(const std::string& s) {
  std::string lower;
  for (char c : s) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower;
}

}  // namespace

std::optional<std::string> CheckedFileType(const std::string& type) {
  static const char* const kTypes[] = {"csv", "tab", "txt", "xls", "db",
                                       "db2", "db3", "wks", "wq1", "wrk"};
  const std::string lower = Lower(type);
  if (lower == "dbf") return std::string("db3");
  for (const char* t : kTypes) {
    if (lower == t) return type;
  }
  return std::nullopt;
}

std::optional<std::string> FileTypeFromPath(const std::string& path) {
  static const struct {
    const char* extension;
    const char* type;
  } table[] = {{"csv", "csv"}, {"tab", "tab"}, {"txt", "txt"}, {"xls", "xls"}, {"db", "db"},
               {"dbf", "db3"}, {"wks", "wks"}, {"wq1", "wq1"}, {"wrk", "wrk"}};
  // Searching for separators too keeps a dot in a directory name from counting: in out.d/file the
  // last match is the slash, so there is no extension.
  std::size_t dot = path.find_last_of("./\\");
  if (dot == std::string::npos || path[dot] != '.') return std::nullopt;
  const std::string extension = Lower(path.substr(dot + 1));
  for (const auto& row : table)
    if (extension == row.extension) return std::string(row.type);
  return std::nullopt;
}

}  // namespace gs::cli
