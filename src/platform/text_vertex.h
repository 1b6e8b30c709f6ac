// One corner of a textured, coloured quad. Text meshes and DrawQuads use four per quad in
// the order top-left, top-right, bottom-right, bottom-left.
#pragma once

#include "platform/geometry.h"

namespace platform {

struct Vertex {
    Vector2 position;
    Color32 color;
    Vector2 uv;  // normalised texture coordinates, (0, 0) the texture's top-left pixel corner
    friend constexpr bool operator==(const Vertex&, const Vertex&) = default;
};

}  // namespace platform
