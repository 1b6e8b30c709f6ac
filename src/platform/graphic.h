// The base of everything an interface draws: a colour, the renderer alpha of this object's
// own drawing, whether it catches the pointer, and the mesh it is drawn with.
//
// Drawn colour = vertex colour × state tint (set by a selectable's transition) × renderer
// alpha × the fade groups above it.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/geometry.h"
#include "platform/scene_object.h"
#include "platform/text_vertex.h"

namespace platform {

class LayoutRect;
class Texture;

// Fill: coloured quads; Texture: an image; Glyphs: text quads over a font atlas.
enum class DrawKind { Fill, Texture, Glyphs };

class Graphic : public Behaviour {
    MIRELUNE_COMPONENT(Graphic)
  public:
    Color color = Color::White();
    bool raycastTarget = true;
    // What a screen reader says for this graphic; empty: a control says its label (see
    // accessible_name.h), anything else says nothing.
    std::string accessibleName;

    float GetAlpha() const { return rendererAlpha_; }
    void SetAlpha(float alpha) { rendererAlpha_ = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha; }
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color tint) { stateTint_ = tint; }

    LayoutRect* rectTransform() const;
    // The texture the mesh's uv coordinates refer to; null fills the quads with colour.
    virtual const Texture* mainTexture() const { return nullptr; }
    virtual DrawKind drawKind() const { return mainTexture() ? DrawKind::Texture : DrawKind::Fill; }
    // The mesh in this object's rectangle space, after every mesh modifier on the object.
    void BuildMesh(std::vector<Vertex>& mesh);
    // Whether a world point falls on this graphic.
    virtual bool Raycast(Vector2 worldPoint) const;

  protected:
    void Awake() override;
    // One quad for the whole rectangle in `color`; subclasses lay out their own.
    virtual void PopulateMesh(std::vector<Vertex>& mesh);
    static void AddQuad(std::vector<Vertex>& mesh, const Rect& r, Color c,
                        const Rect& uv = {0, 0, 1, 1});

  private:
    float rendererAlpha_ = 1;
    Color stateTint_ = Color::White();
};

}  // namespace platform
