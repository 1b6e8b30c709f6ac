/*
 * Loads fonts and textures by path and keeps them in one process-wide state. A load goes first to
 * the replacement loader if one is set, and otherwise to a cache that reads the file on the first
 * request for a path. The cache owns the items, so callers get plain pointers that last until a
 * reset.
 */
#include "platform/interface_assets.h"

#include <map>
#include <memory>

#include "platform/font.h"
#include "platform/log.h"
#include "platform/png_codec.h"
#include "platform/resources.h"
#include "platform/texture.h"

namespace platform {
namespace {

struct State {
    std::vector<std::string> fallbacks = {
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"};
    // An empty function means the file loader and its cache are used.
    InterfaceAssets::FontLoader fonts;
    InterfaceAssets::TextureLoader textures;
    // Failed loads are kept as null so a missing file is logged once, not every frame.
    std::map<std::string, std::unique_ptr<Font>> fontCache;
    std::map<std::string, std::unique_ptr<Texture>> textureCache;
};

// Built on first use, so it is ready even for calls made during static initialisation.
State& S() {
    static State state;
    return state;
}

// An absolute path is returned as it is, without trying the extensions or checking that the file
// exists.
Result<std::string> Resolve(const std::string& path,
                            std::initializer_list<std::string_view> extensions) {
    if (!path.empty() && path[0] == '/') return path;
    return Resources::ResolvePath(path, extensions);
}

}  // namespace

Font* InterfaceAssets::LoadFont(const std::string& path) {
    if (path.empty()) return nullptr;
    if (S().fonts) return S().fonts(path);
    // The key is the path as given, so the same file asked for with and without its extension is
    // loaded twice.
    auto [it, fresh] = S().fontCache.try_emplace(path);
    if (fresh) {
        std::string error;
        auto file = Resolve(path, {".ttf", ".otf"});
        if (file) it->second = Font::Load(*file, &error);
        if (!it->second) {
            // If the path did not resolve, the font loader never ran and the reason is in the
            // result instead.
            Log::Error("font " + path + ": " + (file ? error : file.error()));
        } else {
            for (auto& fallback : S().fallbacks)
                if (fallback != *file) it->second->AddFallback(fallback);
        }
    }
    return it->second.get();
}

const Texture* InterfaceAssets::LoadTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    if (S().textures) return S().textures(path);
    auto [it, fresh] = S().textureCache.try_emplace(path);
    if (fresh) {
        std::string error;
        auto file = Resolve(path, {".png"});
        std::optional<Texture> texture;
        if (file) texture = ReadPng(*file, &error);
        if (texture) {
            it->second = std::make_unique<Texture>(std::move(*texture));
        } else {
            Log::Error("texture " + path + ": " + (file ? error : file.error()));
        }
    }
    return it->second.get();
}

void InterfaceAssets::SetLoaders(FontLoader fonts, TextureLoader textures) {
    S().fonts = std::move(fonts);
    S().textures = std::move(textures);
}

// Affects only fonts loaded afterwards; cached ones keep the faces they were given.
void InterfaceAssets::SetFontFallbacks(std::vector<std::string> files) {
    S().fallbacks = std::move(files);
}

// Destroys the cached items, so pointers handed out from the caches must no longer be used. The
// fallback list stays as last set.
void InterfaceAssets::Reset() {
    S().fonts = nullptr;
    S().textures = nullptr;
    S().fontCache.clear();
    S().textureCache.clear();
}

}  // namespace platform
