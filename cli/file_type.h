#ifndef GRIDSEND_CLI_FILE_TYPE_H
#define GRIDSEND_CLI_FILE_TYPE_H

#include <optional>
#include <string>

namespace gs::cli {

// The plug-in's file type for an output path's extension (letters in either case):
// .csv csv, .tab tab, .txt txt, .xls xls, .db db, .dbf db3, .wks wks, .wq1 wq1, .wrk wrk.
std::optional<std::string> FileTypeFromPath(const std::string& path);

}  // namespace gs::cli

#endif
