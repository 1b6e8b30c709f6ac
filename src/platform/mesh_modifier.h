// A component that rewrites the mesh of the graphic on its object before it is drawn (for
// example right-to-left text, a typing effect, a cursor). Modifiers run in component order.
#pragma once

#include <vector>

#include "platform/text_vertex.h"

namespace platform {

class Graphic;

class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    // `mesh` holds four vertices per quad (top-left, top-right, bottom-right, bottom-left) in
    // the graphic's own rectangle space: the pivot at the origin, y up.
    virtual void ModifyMesh(Graphic& graphic, std::vector<Vertex>& mesh) = 0;
};

}  // namespace platform
