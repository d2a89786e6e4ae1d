// Names of the engine's temporary and scratch files: ".tblw-HOST-PID-XXXXXXXXXXXXXXXX.tmp",
// which say which host and process made them, so that a later export can remove what a
// killed process left behind without touching another host's or a live process's files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tblw {

// A name no other file is likely to have: this host, this process, a per-process random start
// and a counter. The exclusive create catches the rest.
std::string TempFileName();

struct TempNameParts {
  std::string_view host;
  unsigned long pid = 0;
};
// The host and process of a name of that pattern; nothing for any other name.
std::optional<TempNameParts> ParseTempFileName(std::string_view name);

// Removes from directory ("" the current one, else ending in a separator) the temporary files
// of processes of this host that no longer run. Best effort: what cannot be removed stays.
void RemoveLeftovers(const std::string& directory);

}  // namespace tblw
