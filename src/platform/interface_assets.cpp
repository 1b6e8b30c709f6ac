#include "platform/interface_assets.h"

#include <map>
#include <memory>

#include "platform/font.h"
#include "platform/log.h"
#include "platform/png_codec.h"
#include "platform/texture.h"

namespace platform {
namespace {

struct State {
    std::string root = "assets";
    InterfaceAssets::FontLoader fonts;
    InterfaceAssets::TextureLoader textures;
    // Failed loads are kept as null so a missing file is logged once, not every frame.
    std::map<std::string, std::unique_ptr<Font>> fontCache;
    std::map<std::string, std::unique_ptr<Texture>> textureCache;
};

State& S() {
    static State state;
    return state;
}

std::string Resolve(const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : S().root + "/" + path;
}

}  // namespace

Font* InterfaceAssets::LoadFont(const std::string& path) {
    if (path.empty()) return nullptr;
    if (S().fonts) return S().fonts(path);
    auto [it, fresh] = S().fontCache.try_emplace(path);
    if (fresh) {
        std::string error;
        it->second = Font::Load(Resolve(path), &error);
        if (!it->second) Log::Error("font " + path + ": " + error);
    }
    return it->second.get();
}

const Texture* InterfaceAssets::LoadTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    if (S().textures) return S().textures(path);
    auto [it, fresh] = S().textureCache.try_emplace(path);
    if (fresh) {
        std::string error;
        std::string file = Resolve(path);
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
        if (auto texture = ReadPng(file, &error)) {
            it->second = std::make_unique<Texture>(std::move(*texture));
        } else {
            Log::Error("texture " + path + ": " + error);
        }
    }
    return it->second.get();
}

void InterfaceAssets::SetLoaders(FontLoader fonts, TextureLoader textures) {
    S().fonts = std::move(fonts);
    S().textures = std::move(textures);
}

void InterfaceAssets::SetRoot(std::string root) { S().root = std::move(root); }

void InterfaceAssets::Reset() {
    S().fonts = nullptr;
    S().textures = nullptr;
    S().fontCache.clear();
    S().textureCache.clear();
}

}  // namespace platform
