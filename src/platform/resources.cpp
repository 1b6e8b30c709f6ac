/*
 * Finds asset files by relative path and caches what is loaded from them. One process-wide store
 * holds the assets folder, an optional folder of generated assets, the parsed JSON and the typed
 * assets. The folders are picked by Init or, failing that, by the first call to root(). A load
 * then goes from a checked relative path to a full file path, to the file's text and, for JSON, to
 * a cached document. Failures come back as values whose messages name the asset as "assets/..."
 * instead of by its full path.
 */
#include "platform/resources.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/log.h"
#include "platform/relative_path.h"

#ifndef MIRELUNE_DEFAULT_ASSETS
#define MIRELUNE_DEFAULT_ASSETS ""
#endif
#ifndef MIRELUNE_GENERATED_ASSETS_DIR
#define MIRELUNE_GENERATED_ASSETS_DIR ""
#endif

namespace platform {
namespace fs = std::filesystem;
namespace {

struct Store {
    // Empty means not chosen yet, which makes root() run Init.
    std::string root;
    // Assets the build makes (the localization table, the catalogue); searched after the
    // assets folder, so a deployment's own copy in that folder wins. Empty: none.
    std::string generated;
    // A std::map keeps its elements in place as it grows, so the pointers handed out by
    // ParseJsonFile survive later loads.
    std::map<std::string, nlohmann::json> json;  // by absolute file path
    // The type is part of the key, so one path can be held as several asset types. A shared_ptr to
    // const void still destroys the object as its real type.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> typed;
    Event<> unloadUnused;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Follows Linux's link to the running program. On error the result is empty, and callers leave out
// the candidates based on it.
std::string ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// The error_code overload does not throw; a path that cannot be examined counts as not being a
// folder.
bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// "[json.exception.parse_error.101] parse error at line 3, column 5: ..." → "line 3, column 5: ..."
std::string ParseReason(const std::string& what) {
    std::string reason = what;
    if (size_t close = reason.find("] ");
        reason.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        reason = reason.substr(close + 2);
    // 15 is the length of "parse error at ". Messages without that prefix keep their remaining
    // text.
    if (reason.rfind("parse error at ", 0) == 0) reason = reason.substr(15);
    return "does not parse: " + reason;
}

}  // namespace

// Precedence is the argument, then the environment variable, then the built-in candidates. A
// folder named explicitly but missing is an error and never falls through to the next choice, so a
// typing mistake cannot silently load other assets. A failed call leaves the store as it was.
Status Resources::Init(std::string_view cliFolder) {
    auto use = [](fs::path folder) {
        TheStore().root = fs::absolute(folder).lexically_normal().string();
        TheStore().generated = FindGeneratedRoot();
        // When both are the same folder, one is dropped so that lookups do not search it twice.
        if (TheStore().generated == TheStore().root) TheStore().generated.clear();
        return Status();
    };
    if (!cliFolder.empty()) {
        if (!IsFolder(cliFolder))
            return Failure{"assets folder " + std::string(cliFolder) +
                           " (--assets) does not exist"};
        return use(cliFolder);
    }
    // A variable set to an empty string counts as unset.
    if (const char* variable = std::getenv("MIRELUNE_ASSETS"); variable && *variable) {
        if (!IsFolder(variable))
            return Failure{"assets folder " + std::string(variable) +
                           " (MIRELUNE_ASSETS) does not exist"};
        return use(variable);
    }
    std::string tried;
    std::string exe = ExecutableFolder();
    std::vector<fs::path> candidates;
    if (!exe.empty()) {
        candidates.push_back(fs::path(exe) / ".." / "share" / "mirelune" / "assets");
        candidates.push_back(fs::path(exe) / "assets");
    }
    if (*MIRELUNE_DEFAULT_ASSETS) candidates.emplace_back(MIRELUNE_DEFAULT_ASSETS);
    for (auto& candidate : candidates) {
        if (IsFolder(candidate)) return use(candidate);
        tried += (tried.empty() ? "" : ", ") + candidate.lexically_normal().string();
    }
    return Failure{"no assets folder found (tried " + tried + "); give one with --assets DIR"};
}

// Takes the folder as given and turns generated assets off, so SetGeneratedRoot has to come after
// this call. If it comes before any root is chosen, the Init run by root() overwrites it as well.
void Resources::SetRoot(std::string folder) {
    TheStore().root = std::move(folder);
    TheStore().generated.clear();
}

void Resources::SetGeneratedRoot(std::string folder) { TheStore().generated = std::move(folder); }

std::string Resources::generatedRoot() {
    root();  // the first use picks both folders
    return TheStore().generated;
}

// A build tree is the folder CMake configured; the executable may sit at any depth in it.
std::string Resources::FindGeneratedRoot() {
    std::vector<fs::path> candidates;
    if (std::string exe = ExecutableFolder(); !exe.empty()) {
        // With the program in /b/src/app and the cache file in /b, this checks /b/src/app, /b/src
        // and /b, then proposes /b/assets.
        for (fs::path folder = exe; !folder.empty(); folder = folder.parent_path()) {
            if (IsFile(folder / "CMakeCache.txt")) {
                candidates.push_back(folder / "assets");
                break;
            }
            // The parent of "/" is "/" itself, so without this test the walk would never end.
            if (folder == folder.root_path()) break;
        }
    }
    if (*MIRELUNE_GENERATED_ASSETS_DIR) candidates.emplace_back(MIRELUNE_GENERATED_ASSETS_DIR);
    for (auto& candidate : candidates)
        if (IsFolder(candidate)) return fs::absolute(candidate).lexically_normal().string();
    return {};
}

// If no folder is found, the error is logged and the result is empty. Nothing remembers the
// failure, so the next call searches and logs again.
std::string Resources::root() {
    if (TheStore().root.empty()) {
        if (Status found = Init(); !found) Log::Error(found.error());
    }
    return TheStore().root;
}

std::string Resources::DisplayName(std::string_view relative) {
    return "assets/" + std::string(relative);
}

Result<std::string> Resources::ResolvePath(std::string_view path) {
    return ResolvePath(path, {".json", ".txt", ".csv", ".png", ".jpg", ".jpeg", ".ttf", ".otf",
                              ".wav", ".ogg", ".mp3", ".mp4", ".webm", ".mov", ".mkv", ".avi"});
}

Result<std::string> Resources::ResolvePath(std::string_view path,
                                           std::initializer_list<std::string_view> extensions) {
    if (std::string reason = CheckRelativePath(path); !reason.empty())
        return Failure{DisplayName(path) + ": " + reason};
    // root() must run before the generated folder is read, because it may be the call that sets
    // both.
    const std::string assets = root();
    const std::string generated = TheStore().generated;
    // The folder outranks the extension: any match in the assets folder wins over an exact name in
    // the generated one. Within a folder the exact name comes first, then the extensions in list
    // order.
    for (const std::string* folder : {&assets, &generated}) {
        if (folder->empty()) continue;
        fs::path base = fs::path(*folder) / path;
        if (IsFile(base)) return base.string();
        for (std::string_view extension : extensions) {
            fs::path candidate = base;
            // Appends to the name without a separator, so "ui/menu.v2" becomes "ui/menu.v2.json"
            // and keeps its own dot.
            candidate += extension;
            if (IsFile(candidate)) return candidate.string();
        }
    }
    return Failure{DisplayName(path) + ": no such asset"};
}

bool Resources::Exists(std::string_view path) { return ResolvePath(path).ok(); }

Result<std::string> Resources::ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened has its fail bit set and ends here. An empty file leaves the
    // stream good and gives an empty string.
    if (!in.good() && !in.eof()) return Failure{DisplayName(Relative(file)) + ": cannot be read"};
    return text.str();
}

std::string Resources::Relative(const std::string& file) {
    const std::string& generated = TheStore().generated;
    if (!generated.empty()) {
        fs::path inside = fs::path(file).lexically_relative(generated);
        // A first component of ".." means the file lies outside the generated folder, so it is
        // named relative to the assets folder instead. The comparison is purely textual.
        if (!inside.empty() && *inside.begin() != "..") return inside.string();
    }
    return fs::path(file).lexically_relative(root()).string();
}

Result<std::string> Resources::LoadText(std::string_view path) {
    auto file = ResolvePath(path);
    if (!file) return Failure{file.error()};
    return ReadFile(*file);
}

Result<std::string> Resources::ResolveData(std::string_view path) {
    // Only ".json" is tried, so a picture or table with the same stem is not taken for data.
    return ResolvePath(path, {".json"});
}

Result<const nlohmann::json*> Resources::LoadJson(std::string_view path) {
    auto file = ResolveData(path);
    if (!file) return Failure{file.error()};
    return ParseJsonFile(*file);
}

// The returned pointer belongs to the cache and stays valid until ClearCacheForTests. Later edits
// to the file go unseen once it has parsed, whereas a failure is not stored and the next call
// reads the file again.
Result<const nlohmann::json*> Resources::ParseJsonFile(const std::string& file) {
    auto& cache = TheStore().json;
    if (auto it = cache.find(file); it != cache.end()) return &it->second;
    auto text = ReadFile(file);
    if (!text) return Failure{text.error()};
    try {
        // The parser reports damage by exception; here it becomes a value.
        auto parsed = nlohmann::json::parse(*text);
        return &cache.emplace(file, std::move(parsed)).first->second;
    } catch (const nlohmann::json::exception& e) {
        return Failure{DisplayName(Relative(file)) + ": " + ParseReason(e.what())};
    }
}

const void* Resources::FindTyped(std::type_index type, const std::string& key) {
    auto& typed = TheStore().typed;
    auto it = typed.find({type, key});
    return it == typed.end() ? nullptr : it->second.get();
}

// Replaces an asset already held under the same type and key. The store then gives up its share of
// the old one, so raw pointers from earlier calls last only while another owner keeps it alive.
const void* Resources::KeepTyped(std::type_index type, const std::string& key,
                                 std::shared_ptr<const void> asset) {
    auto& slot = TheStore().typed[{type, key}];
    slot = std::move(asset);
    return slot.get();
}

Event<>& Resources::onUnloadUnused() { return TheStore().unloadUnused; }

// Only notifies the subscribers; the JSON and typed maps here are not touched.
void Resources::UnloadUnused() { TheStore().unloadUnused.Invoke(); }

// Ends the life of the cached JSON documents, and of typed assets with no other owner. Both
// folders and the event's subscribers stay.
void Resources::ClearCacheForTests() {
    TheStore().json.clear();
    TheStore().typed.clear();
}

}  // namespace platform
