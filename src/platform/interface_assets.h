// Where interface components get their fonts and textures by path. The resource store
// installs its own loaders; until then, and in tests, paths are files: absolute, or relative
// to `root` (the assets folder). Loaded items are kept for the whole run.
#pragma once

#include <functional>
#include <string>

namespace platform {

class Font;
class Texture;

class InterfaceAssets {
public:
    using FontLoader = std::function<Font*(const std::string& path)>;
    using TextureLoader = std::function<const Texture*(const std::string& path)>;

    // Null when the path names nothing loadable (logged once per path).
    static Font* LoadFont(const std::string& path);
    static const Texture* LoadTexture(const std::string& path);

    static void SetLoaders(FontLoader fonts, TextureLoader textures);
    static void SetRoot(std::string root);
    // Back to the file loaders; drops what they cached.
    static void Reset();
};

}  // namespace platform
