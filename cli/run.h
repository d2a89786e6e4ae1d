#ifndef GRIDSEND_CLI_RUN_H
#define GRIDSEND_CLI_RUN_H

#include <string>
#include <vector>

#include "cli/options.h"

namespace gs::cli {

// Exit statuses of the command.
inline constexpr int ExitWritten = 0;
inline constexpr int ExitExportFailed = 1;
// RunExport also returns this when input cannot be loaded.
inline constexpr int ExitUsage = 2;

int Run(const std::vector<std::string>& args);
int RunExport(const ExportOptions& options);
// `gridsend version`: the plug-in's version text.
int RunVersion();
// `gridsend --version`: "gridsend 1.0.0", then the plug-in's version text.
int RunProgramVersion();

}  // namespace gs::cli

#endif
