/*
 * Judges a path by its text alone, without asking the file system, and returns the reason for
 * refusing it or an empty string.
 */
#include "platform/relative_path.h"

namespace platform {

std::string CheckRelativePath(std::string_view path) {
    std::string quoted;
    quoted.reserve(path.size() + 2);
    quoted.append(1, '"').append(path).append(1, '"');
    if (path.empty()) return "empty path";
    if (path.find('\0') != std::string_view::npos)
        return "path " + quoted + " holds a NUL character";
    if (path.front() == '/' || path.front() == '\\' || path.front() == '~')
        return "path " + quoted + " is not relative";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        // Only a whole part counts: "a/../b" is refused, while "a..b" passes.
        if (path.substr(start, end - start) == "..") return "path " + quoted + " leaves its folder";
        start = end + 1;
    }
    return {};
}

}  // namespace platform
