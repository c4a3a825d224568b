#pragma once
// Writes a whole file through a temporary one beside it, created exclusively (never through a
// link planted under its name), then renamed over the target: a link at the target is
// replaced, never followed, and a failure leaves the old file as it was.
#include <string>
#include <string_view>

namespace korva::core {

// Raises core::Error with the system's reason. The file keeps the mode of the one it
// replaces (a new one: the usual mode under the process's umask).
void replace_file(const std::string& path, std::string_view bytes);

}  // namespace korva::core
