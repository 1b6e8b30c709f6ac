// A FreeType font: one primary face loaded from a TTF/OTF file plus optional fallback faces
// that are asked, in order, for code points the primary face lacks (so a Latin font can
// show Arabic presentation forms and Devanagari). Glyphs are rasterised on demand per
// {code point, pixel size, style} and packed into one atlas texture: white pixels whose
// alpha is the glyph's coverage, so a vertex colour tints them.
//
// Bold and italic are synthesised from the regular outlines (emboldening, 0.2 shear).
// Pixel sizes are clamped to 1..kMaxFontSize.
//
// The atlas grows (and, when full at its largest, is cleared and refilled); either way
// texture coordinates handed out before are stale, and AtlasGeneration() changes. A
// mesh built from glyph coordinates records the generation and rebuilds when it differs.
// Pixel writes alone (new glyphs added) only bump the atlas texture's Version().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/texture.h"

namespace platform {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

inline constexpr bool IsBold(FontStyle s) { return (static_cast<int>(s) & 1) != 0; }
inline constexpr bool IsItalic(FontStyle s) { return (static_cast<int>(s) & 2) != 0; }
inline constexpr FontStyle MakeFontStyle(bool bold, bool italic) {
    return static_cast<FontStyle>((bold ? 1 : 0) + (italic ? 2 : 0));
}

inline constexpr int kMaxFontSize = 512;

// Metrics in pixels, y up from the pen position on the baseline.
struct GlyphInfo {
    char32_t codePoint = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    float advance = 0;  // horizontal pen advance
    int bearingX = 0;   // from the pen to the bitmap's left edge
    int bearingY = 0;   // from the baseline up to the bitmap's top edge
    int width = 0;      // bitmap size; 0 x 0 for blanks such as the space
    int height = 0;
    Rect uv;  // normalised atlas rectangle, (x, y) its top-left corner
};

struct FontMetrics {
    float ascent = 0;      // baseline to the top of the tallest glyphs, positive
    float descent = 0;     // baseline to the bottom of the deepest glyphs, positive
    float lineHeight = 0;  // baseline-to-baseline distance of the primary face
};

class Font {
  public:
    static std::unique_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool AddFallback(const std::string& path, std::string* error = nullptr);

    const std::string& Name() const { return name_; }  // the primary face's family name
    const std::string& Path() const { return path_; }

    // Whether the primary face or a fallback maps the code point.
    bool HasCharacter(char32_t cp) const;
    FontMetrics Metrics(int size);

    // Rasterises every listed character that is not cached yet, so that a following layout
    // sees a stable atlas.
    void RequestCharactersInTexture(std::u32string_view characters, int size,
                                    FontStyle style = FontStyle::Normal);
    void RequestCharactersInTexture(std::string_view utf8, int size,
                                    FontStyle style = FontStyle::Normal);

    // Glyph of the code point, rasterised if needed; nothing when no face maps it.
    std::optional<GlyphInfo> GetCharacterInfo(char32_t cp, int size,
                                              FontStyle style = FontStyle::Normal);

    const Texture& AtlasTexture() const { return atlas_; }
    std::uint64_t AtlasGeneration() const { return generation_; }

  private:
    struct Face;
    struct CachedGlyph {
        GlyphInfo info;
        int atlasX = 0, atlasY = 0;
        bool mapped = false;
    };

    Font();
    bool AddFace(const std::string& path, std::string* error);
    Face* FaceFor(char32_t cp) const;
    bool SetSize(Face& face, int size);
    CachedGlyph Rasterise(char32_t cp, int size, FontStyle style);
    bool Pack(int w, int h, int& x, int& y);
    void ResetAtlas(int width, int height);
    Rect UvOf(const CachedGlyph& g) const;

    void* library_ = nullptr;  // FT_Library, kept opaque so FreeType headers stay out of here
    std::vector<std::unique_ptr<Face>> faces_;
    std::string name_;
    std::string path_;
    std::unordered_map<std::uint64_t, CachedGlyph> cache_;
    Texture atlas_;
    std::uint64_t generation_ = 1;
    // Shelf packer state.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace platform
