/*
 * Holds one user's favourite sign paths in the order they were added and stores them as a JSON
 * array in a file named after the user. Toggle changes memory only, so a caller must follow it
 * with Save to keep the change. A file that Load cannot use is renamed, so that a later Save does
 * not write over it.
 */
#include "signs/sign_favourites.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"

std::string SignFavourites::FileName(std::string_view userId) {
    static const char* const hex = "0123456789ABCDEF";
    std::string name;
    // The unsigned type matters: std::isalnum is undefined for negative values, and the shift
    // below needs 0 to 255. "a@B" becomes "a%40b".
    for (unsigned char c : userId) {
        if (std::isalnum(c) || c == '-' || c == '_') {
            name += static_cast<char>(std::tolower(c));
        } else {
            name += '%';
            name += hex[c >> 4];
            name += hex[c & 15];
        }
    }
    return name + "_favourite_signs.json";
}

SignFavourites SignFavourites::Load(std::string_view userId) {
    SignFavourites favourites;
    favourites.userId_ = std::string(userId);
    const std::string file = FileName(userId);
    // A missing file is the normal state of a user without favourites, so it gives an empty list
    // and no log line.
    if (!platform::Files::Exists(file)) return favourites;
    auto text = platform::Files::ReadAllText(file);
    if (text) {
        // With false as the third argument, bad JSON yields a discarded value instead of an
        // exception, and that value fails the is_array test. An empty array passes and gives an
        // empty list.
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_array() &&
            std::all_of(json.begin(), json.end(), [](const auto& p) { return p.is_string(); })) {
            for (const auto& path : json) favourites.paths_.push_back(path.get<std::string>());
            return favourites;
        }
    }
    platform::Log::Error(file + ": not a list of signs; kept as " + file + ".damaged");
    if (auto moved = platform::Files::Rename(file, file + ".damaged"); !moved)
        platform::Log::Error(moved.error());
    return favourites;
}

platform::Status SignFavourites::Save() const {
    auto path = platform::Files::FullPath(FileName(userId_));
    if (!path) return platform::Failure{path.error()};
    return platform::WriteFileAtomically(*path, nlohmann::json(paths_).dump());
}

bool SignFavourites::Contains(std::string_view resourcePath) const {
    return std::find(paths_.begin(), paths_.end(), resourcePath) != paths_.end();
}

// Returns whether the path is in the list afterwards: true when it was added, false when it was
// removed.
bool SignFavourites::Toggle(std::string_view resourcePath) {
    auto it = std::find(paths_.begin(), paths_.end(), resourcePath);
    if (it != paths_.end()) {
        paths_.erase(it);
        return false;
    }
    paths_.emplace_back(resourcePath);
    return true;
}
