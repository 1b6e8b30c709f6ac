/*
 * Builds the quads of an image in one of three ways: one plain quad, a nine-piece grid whose
 * corners keep their size, or a partial fill. PopulateMesh first shrinks the area to the texture's
 * proportions if asked, then picks the way, so slicing and filling work on the shrunken area. All
 * texture coordinates run from 0 to 1 with v downwards, while positions run upwards.
 */
#include "platform/image.h"

#include <algorithm>
#include <cmath>

#include "platform/interface_assets.h"
#include "platform/layout_rect.h"
#include "platform/texture.h"

namespace platform {

MIRELUNE_REGISTER(Image, "Image", Graphic, t.Field("sprite", &Image::sprite);
                  t.Field("preserveAspect", &Image::preserveAspect);
                  t.Field("imageType", &Image::imageType);
                  t.Field("fillMethod", &Image::fillMethod);
                  t.Field("fillAmount", &Image::fillAmount); t.Field("border", &Image::border);)

const Texture* Image::mainTexture() const {
    // An empty texture counts as none, so the image is then drawn as plain colour and the mesh
    // code need not test for it.
    const Texture* t = InterfaceAssets::LoadTexture(activeSprite());
    return t && !t->Empty() ? t : nullptr;
}

void Image::PopulateMesh(std::vector<Vertex>& mesh) {
    LayoutRect* r = rectTransform();
    if (!r) return;
    Rect area = r->rect();
    const Texture* t = mainTexture();
    if (preserveAspect && t && area.width > 0 && area.height > 0) {
        float textureAspect = static_cast<float>(t->Width()) / static_cast<float>(t->Height());
        // Shrinks the side that is too long and shares the spare room by the pivot. A 200x100
        // texture in a 100x100 area has aspect 2, so the height becomes 50, and a pivot of 0.5
        // moves y up by 25.
        if (textureAspect > area.width / area.height) {
            float h = area.width / textureAspect;
            area.y += (area.height - h) * r->pivot.y;
            area.height = h;
        } else {
            float w = area.height * textureAspect;
            area.x += (area.width - w) * r->pivot.x;
            area.width = w;
        }
    }
    if (imageType == ImageType::Filled) {
        PopulateFilled(mesh, area);
        return;
    }
    // Without a texture or a border there is nothing to slice, and the image falls through to the
    // plain quad.
    if (imageType == ImageType::Sliced && t && border > 0) {
        PopulateSliced(mesh, area, *t);
        return;
    }
    AddQuad(mesh, area, color);
}

void Image::PopulateSliced(std::vector<Vertex>& mesh, const Rect& area, const Texture& t) const {
    const float w = static_cast<float>(t.Width()), h = static_cast<float>(t.Height());
    // The border is capped at half the texture, so that opposite corners never overlap in texture
    // space.
    const float bu = std::min(border, w / 2), bv = std::min(border, h / 2);
    // A rectangle smaller than its two corners shrinks them alike.
    const float bx = std::min(bu, area.width / 2), by = std::min(bv, area.height / 2);
    const float xs[] = {area.x, area.x + bx, area.XMax() - bx, area.XMax()};
    const float ys[] = {area.y, area.y + by, area.YMax() - by, area.YMax()};  // bottom up
    const float us[] = {0, bu / w, 1 - bu / w, 1};
    const float vs[] = {1, 1 - bv / h, bv / h, 0};  // texture rows run top down
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Pieces without area are dropped, such as the middle column when the two borders use
            // up the whole width.
            if (piece.width <= 0 || piece.height <= 0) continue;
            // Rows go bottom up but v goes top down, so a piece's smaller v is the entry at j + 1.
            AddQuad(mesh, piece, color, {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]});
        }
}

void Image::PopulateFilled(std::vector<Vertex>& mesh, const Rect& area) const {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        // The texture is cropped with the quad, not squeezed: at 0.25 the left quarter of the area
        // shows the left quarter of the image.
        AddQuad(mesh, {area.x, area.y, area.width * amount, area.height}, color, {0, 0, amount, 1});
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        // Fills from the bottom. At 0.25 v starts at 0.75, the lowest quarter of the texture.
        AddQuad(mesh, {area.x, area.y, area.width, area.height * amount}, color,
                {0, 1 - amount, 1, amount});
        return;
    }
    // A fan of thin wedges from the centre, each a quad with two corners at the centre.
    constexpr int kSteps = 72;
    const Color32 c32 = ToColor32(color);
    const Vector2 centre{area.x + area.width / 2, area.y + area.height / 2};
    // Finds where a ray from the centre meets the rectangle's edge. Turn 0 points up and 0.25
    // right, so the fill runs clockwise. The nearer of the two side distances wins; the huge value
    // stands for a side the ray never meets.
    auto border = [&](float turn) {
        const float angle = 3.14159265f * 2 * turn;
        const float dx = std::sin(angle), dy = std::cos(angle);
        const float sx = dx != 0 ? (area.width / 2) / std::fabs(dx) : 1e30f;
        const float sy = dy != 0 ? (area.height / 2) / std::fabs(dy) : 1e30f;
        const float s = std::min(sx, sy);
        return Vector2{centre.x + dx * s, centre.y + dy * s};
    };
    auto vertex = [&](Vector2 p) {
        const Vector2 uv{area.width > 0 ? (p.x - area.x) / area.width : 0,
                         area.height > 0 ? 1 - (p.y - area.y) / area.height : 0};
        return Vertex{p, c32, uv};
    };
    // Rounds up so the wedges stay at most five degrees wide: an amount of 0.25 gives 18 steps,
    // and a tiny one still gives 1.
    const int steps = std::max(1, static_cast<int>(std::ceil(kSteps * amount)));
    for (int i = 0; i < steps; ++i) {
        const Vector2 a = border(amount * i / steps), b = border(amount * (i + 1) / steps);
        mesh.push_back(vertex(centre));
        mesh.push_back(vertex(a));
        mesh.push_back(vertex(b));
        mesh.push_back(vertex(centre));
    }
}

}  // namespace platform
