// The settings file of `serve --config FILE`: one "key = value" per line, the keys being the
// command line's option names without their dashes. Lines whose first character (after
// blanks) is '#' and blank lines are skipped; a value runs to the end of its line, so a '#'
// inside one (a password in a database URL) is kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvora {

struct ConfigEntry {
    std::string key, value;
    int line = 0;
};

// The entries in file order; nullopt with "FILE line N: ..." (or why FILE cannot be read) for
// a line that is not "key = value" or a key given twice.
std::optional<std::vector<ConfigEntry>> ReadConfigFile(const std::string& path, std::string& error);
std::optional<std::vector<ConfigEntry>> ParseConfig(const std::string& text,
                                                    const std::string& name, std::string& error);

}  // namespace kelvora
