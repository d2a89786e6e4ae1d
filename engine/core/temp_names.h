// Names of the engine's temporary and scratch files: ".tblw-HOST-PID-NS-XXXXXXXXXXXXXXXX.tmp",
// which say which host, process and process namespace made them, so that a later export can
// remove what a killed process left behind without touching another host's or a live
// process's files, whichever container it runs in.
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
  unsigned long long space = 0;  // the process namespace; 0 for a name without one
};
// The host, process and namespace of a name of that pattern (or of the pattern without a
// namespace, ".tblw-HOST-PID-XXXXXXXXXXXXXXXX.tmp"); nothing for any other name.
std::optional<TempNameParts> ParseTempFileName(std::string_view name);

// Removes from directory ("" the current one, else ending in a separator) the temporary files
// of processes of this host that are proven to have ended: by the claim on the file that its
// maker held while it ran (GsTempFileOwner), or where the file system keeps no claims, for a
// process of this namespace, by its identifier. A name of another host, or of a namespace or
// a system that cannot be judged, stays. Best effort: what cannot be removed stays.
void RemoveLeftovers(const std::string& directory);

}  // namespace tblw
