// A sprite scaled once to the size it is drawn at, with its tint's colour applied, for a
// renderer that scales in software: drawing it is then a plain copy, which costs a fraction
// of scaling and tinting every pixel of every frame. Scaling is bilinear on premultiplied
// colours, so edges that fade out keep their colour.
//
// `opaque` is a rectangle inside it where every pixel is fully opaque (empty when there is
// none): drawn without blending, which is a row copy.
#pragma once

#include "platform/geometry.h"
#include "platform/texture.h"

namespace platform {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

struct ScaledSprite {
    Texture pixels;
    PixelRect opaque;
};

// `region` is the part of `source` to scale, in its pixels; `tint` multiplies red, green and
// blue (its alpha is left to the drawing).
ScaledSprite ScaleSprite(const Texture& source, PixelRect region, int width, int height,
                         Color32 tint);

}  // namespace platform
