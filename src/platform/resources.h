// The resource store: read-only assets under the assets folder, addressed by paths relative
// to it, with or without extension ("Localization", "scenes/Main Scene.json",
// "fonts/NotoSans-Regular"). Paths may not leave the folder.
//
// Data assets (*.json) are parsed once and kept for the whole run, as are typed assets built
// from them with LoadAsset; the pointers handed out stay valid until exit. Decoders of fonts,
// textures and clips take the file path from ResolvePath and keep caches of their own,
// which they release on onUnloadUnused().
//
// Assets made at build time from authored tables (the localization table, the sign
// catalogue) sit in a folder of their own in the build tree; it is searched before the
// assets folder, so the two read as one store.
//
// A missing or damaged asset is a Failure naming the asset ("assets/scenes/X.json") and the
// reason.
#pragma once

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/event.h"
#include "platform/result.h"

namespace platform {

class Resources {
  public:
    // Chooses the assets folder: `cliFolder` (--assets) when given, else $MIRELUNE_ASSETS,
    // else the first folder that exists of <exe dir>/../share/mirelune/assets,
    // <exe dir>/assets and the source tree's assets folder. A folder named explicitly (option
    // or variable) that does not exist is an error, not a reason to look elsewhere.
    // Init also picks the generated-assets folder: the "assets" folder of the build tree that
    // holds the executable (the nearest parent folder with a CMakeCache.txt), else the
    // configured MIRELUNE_GENERATED_ASSETS_DIR, when either exists.
    static Status Init(std::string_view cliFolder = {});
    // Exactly this folder, with no generated-assets folder (tests).
    static void SetRoot(std::string folder);
    // The folder in use; found as Init() would on first use.
    static std::string root();
    // Searched after root(); empty when there is none.
    static void SetGeneratedRoot(std::string folder);
    static std::string generatedRoot();

    // The absolute file path of an asset: the path as given when that file exists, else the
    // path with the first of `extensions` that exists.
    static Result<std::string> ResolvePath(std::string_view path);
    static Result<std::string> ResolvePath(std::string_view path,
                                           std::initializer_list<std::string_view> extensions);
    static bool Exists(std::string_view path);

    // The file's text, read each time (not cached).
    static Result<std::string> LoadText(std::string_view path);
    // A data asset ("*.json"), parsed on first use and kept.
    static Result<const nlohmann::json*> LoadJson(std::string_view path);

    // A typed asset parsed once from a data asset and kept: `parse` takes the asset's JSON
    // (const nlohmann::json&) and returns Result<T>.
    template <class T, class Parser>
    static Result<const T*> LoadAsset(std::string_view name, Parser parse);
    // The same from the file's text (std::string_view), for assets that are not JSON.
    template <class T, class Parser>
    static Result<const T*> LoadTextAsset(std::string_view name, Parser parse);

    // "assets/" + the path relative to the assets folder: how messages name an asset.
    static std::string DisplayName(std::string_view relative);

    // Raised by UnloadUnused: caches of textures, fonts and clips drop what nothing uses.
    static Event<>& onUnloadUnused();
    static void UnloadUnused();
    // Forgets every kept asset; only for tests, as it invalidates the pointers handed out.
    static void ClearCacheForTests();

  private:
    static Result<std::string> ResolveData(std::string_view path);
    static Result<std::string> ReadFile(const std::string& file);
    static Result<const nlohmann::json*> ParseJsonFile(const std::string& file);
    static std::string Relative(const std::string& file);
    static std::string FindGeneratedRoot();
    template <class T, class Build>
    static Result<const T*> LoadTyped(std::string_view name, Build build);
    static const void* FindTyped(std::type_index type, const std::string& key);
    static const void* KeepTyped(std::type_index type, const std::string& key,
                                 std::shared_ptr<const void> asset);
};

template <class T, class Parser>
Result<const T*> Resources::LoadAsset(std::string_view name, Parser parse) {
    return LoadTyped<T>(name, [&](const std::string& file) -> Result<T> {
        auto json = ParseJsonFile(file);
        if (!json) return Failure{json.error()};
        return parse(static_cast<const nlohmann::json&>(**json));
    });
}

template <class T, class Parser>
Result<const T*> Resources::LoadTextAsset(std::string_view name, Parser parse) {
    return LoadTyped<T>(name, [&](const std::string& file) -> Result<T> {
        auto text = ReadFile(file);
        if (!text) return Failure{text.error()};
        return parse(std::string_view(*text));
    });
}

template <class T, class Build>
Result<const T*> Resources::LoadTyped(std::string_view name, Build build) {
    auto file = ResolveData(name);
    if (!file) return Failure{file.error()};
    if (const void* kept = FindTyped(typeid(T), *file)) return static_cast<const T*>(kept);
    Result<T> parsed = build(*file);
    if (!parsed) {
        // Reading the file already names it; the parser's own reasons do not.
        std::string name = DisplayName(Relative(*file));
        if (parsed.error().starts_with(name + ": ")) return Failure{parsed.error()};
        return Failure{name + ": " + parsed.error()};
    }
    auto asset = std::make_shared<const T>(std::move(*parsed));
    return static_cast<const T*>(KeepTyped(typeid(T), *file, std::move(asset)));
}

}  // namespace platform
