/*
 * Turns an object's rectangle into coloured quads and lets sibling components alter them.
 * BuildMesh empties the caller's vector, has the virtual PopulateMesh fill it, then runs the
 * active modifiers in component order, so each sees its predecessors' result. Awake makes sure
 * there is a LayoutRect to measure.
 */
#include "platform/graphic.h"

#include "platform/layout_rect.h"
#include "platform/mesh_modifier.h"
#include "platform/scene_object.h"

namespace platform {

MIRELUNE_REGISTER(Graphic, "Graphic", Behaviour, t.Field("color", &Graphic::color);
                  t.Field("raycastTarget", &Graphic::raycastTarget);
                  t.Field("accessibleName", &Graphic::accessibleName);)

void Graphic::Awake() { gameObject().GetOrAddComponent<LayoutRect>(); }

LayoutRect* Graphic::rectTransform() const { return gameObject().GetComponent<LayoutRect>(); }

void Graphic::BuildMesh(std::vector<Vertex>& mesh) {
    mesh.clear();
    PopulateMesh(mesh);
    // A count of zero skips the walk below, with its dynamic_cast on each component.
    if (MeshModifier::LiveCount() == 0) return;
    for (auto& c : gameObject().components())
        if (auto* modifier = dynamic_cast<MeshModifier*>(c.get()); modifier && !c->IsDestroyed())
            if (c->isActiveAndEnabled()) modifier->ModifyMesh(*this, mesh);
}

bool Graphic::Raycast(Vector2 worldPoint) const {
    LayoutRect* r = rectTransform();
    return r && r->ContainsWorldPoint(worldPoint);
}

void Graphic::PopulateMesh(std::vector<Vertex>& mesh) {
    if (LayoutRect* r = rectTransform()) AddQuad(mesh, r->rect(), color);
}

// Four vertices make one quad, clockwise from the top left; subclasses that push vertices
// themselves keep to groups of four.
void Graphic::AddQuad(std::vector<Vertex>& mesh, const Rect& r, Color c, const Rect& uv) {
    Color32 c32 = ToColor32(c);
    // Layout space is y up, texture space y down: the top edge takes the uv's top row.
    mesh.push_back({{r.x, r.YMax()}, c32, {uv.x, uv.y}});
    mesh.push_back({{r.XMax(), r.YMax()}, c32, {uv.XMax(), uv.y}});
    mesh.push_back({{r.XMax(), r.y}, c32, {uv.XMax(), uv.YMax()}});
    mesh.push_back({{r.x, r.y}, c32, {uv.x, uv.YMax()}});
}

}  // namespace platform
