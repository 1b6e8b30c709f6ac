/*
 * Turns code points into glyph bitmaps with FreeType and packs them into one atlas texture.
 * GetCharacterInfo looks in the cache first; on a miss Rasterise picks a face, loads and renders
 * the outline, and asks Pack for a place to copy the coverage to. Pack fills shelves from the top
 * down and grows or clears the atlas when it runs out of height. Both change the atlas generation,
 * since coordinates handed out earlier no longer fit.
 */
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

#include "platform/text_utf8.h"

namespace platform {
namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 128;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;                // keeps bilinear sampling from bleeding into neighbours
constexpr FT_Fixed kItalicShear = 0x3333;  // 0.2 in 16.16

// The fields do not overlap: a code point needs at most 21 bits, a size up to 512 takes bits 21 to
// 30, and the style starts at bit 40. GetCharacterInfo clamps the size first.
std::uint64_t Key(char32_t cp, int size, FontStyle style) {
    return static_cast<std::uint64_t>(cp) | (static_cast<std::uint64_t>(size) << 21) |
           (static_cast<std::uint64_t>(style) << 40);
}

FT_Library Lib(void* p) { return static_cast<FT_Library>(p); }

}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
    int size = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

Font::Font() = default;

Font::~Font() {
    faces_.clear();  // faces before the library that owns them
    if (library_) FT_Done_FreeType(Lib(library_));
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::unique_ptr<Font> font(new Font());
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        if (error) *error = "cannot initialise FreeType";
        return nullptr;
    }
    // Stored before AddFace, which loads through it; if that fails, the destructor releases the
    // library.
    font->library_ = library;
    if (!font->AddFace(path, error)) return nullptr;
    font->path_ = path;
    const FT_Face face = font->faces_.front()->face;
    font->name_ = face->family_name ? face->family_name : path;
    font->ResetAtlas(kAtlasWidth, kAtlasStartHeight);
    return font;
}

bool Font::AddFallback(const std::string& path, std::string* error) { return AddFace(path, error); }

bool Font::AddFace(const std::string& path, std::string* error) {
    FT_Face face = nullptr;
    if (FT_New_Face(Lib(library_), path.c_str(), 0, &face) != 0) {
        if (error) *error = "cannot load font " + path;
        return false;
    }
    // Owned from here on, so a face rejected below is closed on return.
    auto entry = std::make_unique<Face>();
    entry->face = face;
    if (!FT_IS_SCALABLE(face)) {
        if (error) *error = "font " + path + " has no outlines";
        return false;
    }
    faces_.push_back(std::move(entry));
    return true;
}

// Index 0 is FreeType's missing glyph. The primary face comes first in faces_, so a fallback is
// reached only for what the faces before it lack.
Font::Face* Font::FaceFor(char32_t cp) const {
    for (const auto& f : faces_)
        if (FT_Get_Char_Index(f->face, cp) != 0) return f.get();
    return nullptr;
}

bool Font::HasCharacter(char32_t cp) const { return FaceFor(cp) != nullptr; }

bool Font::SetSize(Face& face, int size) {
    if (face.size == size) return true;
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    face.size = size;
    return true;
}

FontMetrics Font::Metrics(int size) {
    size = std::clamp(size, 1, kMaxFontSize);
    Face& primary = *faces_.front();
    if (!SetSize(primary, size)) return {};
    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline: -256
    // becomes a descent of 4.
    const FT_Size_Metrics& m = primary.face->size->metrics;
    return {m.ascender / 64.0f, -m.descender / 64.0f, m.height / 64.0f};
}

void Font::RequestCharactersInTexture(std::u32string_view characters, int size, FontStyle style) {
    for (char32_t cp : characters) GetCharacterInfo(cp, size, style);
}

void Font::RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style) {
    RequestCharactersInTexture(DecodeUtf8(utf8), size, style);
}

std::optional<GlyphInfo> Font::GetCharacterInfo(char32_t cp, int size, FontStyle style) {
    size = std::clamp(size, 1, kMaxFontSize);
    const std::uint64_t key = Key(cp, size, style);
    auto it = cache_.find(key);
    // A failed glyph is cached too, with mapped false, so it is not tried again on each call.
    // Rasterise may clear the cache through Pack, but it finishes before emplace inserts the
    // entry.
    if (it == cache_.end()) it = cache_.emplace(key, Rasterise(cp, size, style)).first;
    if (!it->second.mapped) return std::nullopt;
    GlyphInfo info = it->second.info;
    // Worked out per call, since the atlas may have grown: row 64 is at 0.5 in a height of 128,
    // but at 0.25 after doubling to 256.
    info.uv = UvOf(it->second);
    return info;
}

Rect Font::UvOf(const CachedGlyph& g) const {
    const float w = static_cast<float>(atlas_.Width()), h = static_cast<float>(atlas_.Height());
    return {g.atlasX / w, g.atlasY / h, g.info.width / w, g.info.height / h};
}

Font::CachedGlyph Font::Rasterise(char32_t cp, int size, FontStyle style) {
    CachedGlyph out;
    out.info.codePoint = cp;
    out.info.size = size;
    out.info.style = style;
    Face* face = FaceFor(cp);
    if (!face || !SetSize(*face, size)) return out;
    FT_Face ft = face->face;
    // x becomes x + 0.2 y, so a point 10 pixels above the baseline moves 2 to the right.
    FT_Matrix shear{0x10000, IsItalic(style) ? kItalicShear : 0, 0, 0x10000};
    FT_Set_Transform(ft, &shear, nullptr);
    const FT_Error loaded =
        FT_Load_Glyph(ft, FT_Get_Char_Index(ft, cp), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL);
    // The face is shared by all styles, so the shear is taken off again, also when loading failed.
    FT_Set_Transform(ft, nullptr, nullptr);
    if (loaded != 0) return out;
    FT_GlyphSlot slot = ft->glyph;
    FT_Pos extra = 0;
    if (IsBold(style) && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The same strength FreeType's own emboldening uses: 1/24 of the em.
        extra = FT_MulFix(ft->units_per_EM, ft->size->metrics.y_scale) / 24;
        FT_Outline_Embolden(&slot->outline, extra);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    // Set before the size check, so a blank such as the space counts as found and keeps its
    // advance.
    out.mapped = true;
    out.info.advance = static_cast<float>(slot->advance.x + extra) / 64.0f;
    out.info.bearingX = slot->bitmap_left;
    out.info.bearingY = slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.info.width = static_cast<int>(bitmap.width);
    out.info.height = static_cast<int>(bitmap.rows);
    if (out.info.width == 0 || out.info.height == 0) {
        out.info.width = out.info.height = 0;
        return out;
    }
    if (!Pack(out.info.width, out.info.height, out.atlasX, out.atlasY)) {
        out.info.width = out.info.height =
            0;  // larger than the whole atlas: advances, draws nothing
        return out;
    }
    // Fetched after Pack, which may have resized or replaced the texture.
    Color32* pixels = atlas_.MutablePixels();
    for (int y = 0; y < out.info.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        Color32* dst = pixels + static_cast<size_t>(out.atlasY + y) * atlas_.Width() + out.atlasX;
        for (int x = 0; x < out.info.width; ++x) dst[x] = {255, 255, 255, row[x]};
    }
    return out;
}

bool Font::Pack(int w, int h, int& x, int& y) {
    if (w + kPadding > atlas_.Width() || h + kPadding > kAtlasMaxHeight) return false;
    // With 1000 of 1024 columns used, a 30 pixel glyph would need 1031, so it starts a new shelf
    // below the tallest glyph of this one.
    if (shelfX_ + w + kPadding > atlas_.Width()) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h + kPadding > atlas_.Height()) {
        if (atlas_.Height() >= kAtlasMaxHeight) {
            // Full: start over. Glyphs are rasterised again as layouts ask for them.
            cache_.clear();
            ResetAtlas(atlas_.Width(), atlas_.Height());
            break;
        }
        // The cache stays: pixel positions hold while the height doubles, and only normalised
        // coordinates go stale.
        atlas_.Resize(atlas_.Width(), std::min(kAtlasMaxHeight, atlas_.Height() * 2),
                      {255, 255, 255, 0});
        ++generation_;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h + kPadding);
    return true;
}

void Font::ResetAtlas(int width, int height) {
    atlas_ = Texture(width, height, {255, 255, 255, 0});
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
}

}  // namespace platform
