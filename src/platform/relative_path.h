// Paths that callers pass relative to a folder the program owns (the data folder, the assets
// folder) must stay inside it: no absolute paths, no ".." parts.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Empty when `path` is a safe relative path, otherwise the reason it is refused.
std::string CheckRelativePath(std::string_view path);

}  // namespace platform
