/*
 * Turns a text of key = value lines into entries that remember their line numbers. ReadConfigFile
 * loads the whole file and hands it to ParseConfig, with the path as the name that messages begin
 * with. Parsing stops at the first bad line with nullopt and a message in error, so a caller gets
 * all the entries or none.
 */
#include "config_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace kelvora {
namespace {

std::string Trim(const std::string& text) {
    // The carriage return is among the blanks because getline leaves it on lines that end in CRLF.
    const char* blanks = " \t\r";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::optional<std::vector<ConfigEntry>> ParseConfig(const std::string& text,
                                                    const std::string& name, std::string& error) {
    std::vector<ConfigEntry> entries;
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        std::string line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        auto where = [&] { return name + " line " + std::to_string(number) + ": "; };
        auto equals = line.find('=');
        if (equals == std::string::npos) {
            error = where() + "expected key = value, found '" + line + "'";
            return std::nullopt;
        }
        // Only the first equals sign splits the line: "url = a?b=c" gives the key url and the
        // value a?b=c. An empty value is accepted.
        ConfigEntry entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), number};
        if (entry.key.empty()) {
            error = where() + "a value without a key";
            return std::nullopt;
        }
        if (!seen.insert(entry.key).second) {
            error = where() + entry.key + " is set twice";
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<ConfigEntry>> ReadConfigFile(const std::string& path,
                                                       std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseConfig(text.str(), path, error);
}

}  // namespace kelvora
