/*
 * Resamples part of a texture to a given size with bilinear filtering, multiplies in a tint and
 * finds a rectangle that can be drawn without blending. ScaleSprite first cuts the region to the
 * texture, then has Axis work out source positions and weights once per column and once per row,
 * so the pixel loop only looks them up. Each output pixel blends four premultiplied samples and is
 * divided by its alpha again before the tint goes on. OpaqueInside runs last, on the finished
 * pixels, because scaling softens the edges.
 */
#include "platform/scaled_sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Colours are on a scale of 0 to 255 already multiplied by alpha; `a` itself also runs from 0 to
// 255, not 0 to 1.
struct Premultiplied {
    float r, g, b, a;
};

// Source positions and weights of one axis: output pixel i samples between `index[i]` and
// the next pixel with weight `weight[i]` on the next one.
void Axis(int from, int length, int size, std::vector<int>& index, std::vector<float>& weight) {
    index.resize(static_cast<size_t>(size));
    weight.resize(static_cast<size_t>(size));
    const float step = static_cast<float>(length) / static_cast<float>(size);
    for (int i = 0; i < size; ++i) {
        // Matches pixel centres rather than corners. For 4 source pixels on 40 output pixels the
        // step is 0.1, so output 20 falls at 20.5 * 0.1 - 0.5 = 1.55: pixel 1, with weight 0.55 on
        // pixel 2. Output 0 gives -0.45 and is clamped to the first pixel.
        float at = (static_cast<float>(i) + 0.5f) * step - 0.5f;
        at = std::clamp(at, 0.0f, static_cast<float>(length - 1));
        const int base = std::min(static_cast<int>(at), length - 1);
        index[static_cast<size_t>(i)] = from + base;
        // The last source pixel has no neighbour inside the region, so its weight is 0 and nothing
        // beyond the region blends in.
        weight[static_cast<size_t>(i)] = base + 1 < length ? at - static_cast<float>(base) : 0;
    }
}

// The largest centred rectangle whose every pixel is opaque, found by growing an inset from
// the border until the rectangle holds no translucent pixel; empty for sprites that are
// translucent all over.
PixelRect OpaqueInside(const Texture& t) {
    const int w = t.Width(), h = t.Height();
    const Color32* px = t.Pixels().data();
    auto opaque = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]
                        .a != 255)
                    return false;
        return true;
    };
    // The condition keeps the rectangle at least one pixel wide and high: a 5 by 3 image tries
    // insets 0 and 1.
    for (int inset = 0; inset * 2 < std::min(w, h); ++inset) {
        const int x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
        // The corners first: for rounded shapes they are the last pixels to turn opaque.
        auto at = [&](int x, int y) {
            return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)].a;
        };
        if (at(x0, y0) != 255 || at(x1 - 1, y0) != 255 || at(x0, y1 - 1) != 255 ||
            at(x1 - 1, y1 - 1) != 255)
            continue;
        // The first inset with four opaque corners decides. The full scan thus runs at most once,
        // and a translucent pixel inside that rectangle gives the empty result.
        if (opaque(x0, y0, x1, y1)) return {x0, y0, x1 - x0, y1 - y0};
        return {};
    }
    return {};
}

}  // namespace

ScaledSprite ScaleSprite(const Texture& source, PixelRect region, int width, int height,
                         Color32 tint) {
    ScaledSprite out;
    // The position is clamped before the extent, whose limit depends on it. The inner max keeps
    // the clamp bounds in order for an empty texture, which the check below then turns away.
    region.x = std::clamp(region.x, 0, std::max(0, source.Width() - 1));
    region.y = std::clamp(region.y, 0, std::max(0, source.Height() - 1));
    region.width = std::clamp(region.width, 0, source.Width() - region.x);
    region.height = std::clamp(region.height, 0, source.Height() - region.y);
    if (source.Empty() || region.Empty() || width <= 0 || height <= 0) return out;

    std::vector<int> xs, ys;
    std::vector<float> wx, wy;
    Axis(region.x, region.width, width, xs, wx);
    Axis(region.y, region.height, height, ys, wy);
    const int sw = source.Width();
    const Color32* src = source.Pixels().data();
    auto sample = [&](int x, int y) {
        const Color32 c =
            src[static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)];
        const float a = c.a / 255.0f;
        return Premultiplied{c.r * a, c.g * a, c.b * a, static_cast<float>(c.a)};
    };
    auto lerp = [](Premultiplied p, Premultiplied q, float t) {
        return Premultiplied{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
                             p.a + (q.a - p.a) * t};
    };
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f;
    auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };

    out.pixels = Texture(width, height);
    Color32* dst = out.pixels.MutablePixels();
    for (int y = 0; y < height; ++y) {
        const int y0 = ys[static_cast<size_t>(y)];
        const float fy = wy[static_cast<size_t>(y)];
        // With no weight the same row is sampled twice, so the row after the last one is never
        // read; x1 does likewise for columns.
        const int y1 = fy > 0 ? y0 + 1 : y0;
        for (int x = 0; x < width; ++x) {
            const int x0 = xs[static_cast<size_t>(x)];
            const float fx = wx[static_cast<size_t>(x)];
            const int x1 = fx > 0 ? x0 + 1 : x0;
            const Premultiplied p = lerp(lerp(sample(x0, y0), sample(x1, y0), fx),
                                         lerp(sample(x0, y1), sample(x1, y1), fx), fy);
            const float a = p.a / 255.0f;
            Color32& d =
                dst[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            d.a = channel(p.a);
            // Leaves before the division by `a`, which may be zero here, and stores one uniform
            // value for invisible pixels.
            if (d.a == 0) {
                d.r = d.g = d.b = 0;
                continue;
            }
            // Dividing by alpha restores the plain colour before tinting: red 200 under a tint of
            // 128 becomes 200 * 128 / 255, rounded to 100. The tint's alpha plays no part.
            d.r = channel(p.r / a * tr);
            d.g = channel(p.g / a * tg);
            d.b = channel(p.b / a * tb);
        }
    }
    out.opaque = OpaqueInside(out.pixels);
    return out;
}

}  // namespace platform
