// Where interface components get their fonts and textures by path: an absolute file, or a
// path in the resource store ("sprites/logo", "fonts/NotoSans-Regular"; the extension may
// be left out). A font gets the fallback faces that exist (Latin, Arabic and Devanagari Noto by
// default) so every language of the interface shows. Loaded items are kept for the whole
// run, so the pointers handed out stay valid; a path that fails is logged once.
// SetLoaders replaces the file loaders (a test, or a future asset cache).
#pragma once

#include <functional>
#include <string>
#include <vector>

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
    static void SetFontFallbacks(std::vector<std::string> files);
    // Back to the file loaders; drops what they cached.
    static void Reset();
};

}  // namespace platform
