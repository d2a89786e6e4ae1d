#ifndef GRIDSEND_CLI_FILE_TYPE_H
#define GRIDSEND_CLI_FILE_TYPE_H

#include <optional>
#include <string>

namespace gs::cli {

// The plug-in's file type for an output path's extension (letters in either case):
// .csv csv, .tab tab, .txt txt, .xls xls, .db db, .dbf db3, .wks wks, .wq1 wq1, .wrk wrk.
std::optional<std::string> FileTypeFromPath(const std::string& path);

// A --type as the plug-in is to receive it: one of the ten types in either case, as given, or
// "dbf" (any case) as "db3"; nothing for any other text.
std::optional<std::string> CheckedFileType(const std::string& type);

// The types, for messages.
inline constexpr const char* kFileTypeList = "csv tab txt xls db db2 db3 (or dbf) wks wq1 wrk";

}  // namespace gs::cli

#endif
