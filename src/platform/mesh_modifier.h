// A component that rewrites the mesh of the graphic on its object before it is drawn (for
// example right-to-left text, a typing effect, a cursor). Modifiers run in component order.
#pragma once

#include <vector>

#include "platform/text_vertex.h"

namespace platform {

class Graphic;

class MeshModifier {
  public:
    MeshModifier() { ++live_; }
    virtual ~MeshModifier() { --live_; }
    MeshModifier(const MeshModifier&) = delete;
    MeshModifier& operator=(const MeshModifier&) = delete;
    // Lets graphics skip looking for modifiers while none exists at all.
    static long LiveCount() { return live_; }
    // `mesh` holds four vertices per quad (top-left, top-right, bottom-right, bottom-left) in
    // the graphic's own rectangle space: the pivot at the origin, y up.
    virtual void ModifyMesh(Graphic& graphic, std::vector<Vertex>& mesh) = 0;

  private:
    static inline long live_ = 0;
};

}  // namespace platform
