// A typewriter reveal: a mesh modifier on a text that shows the first share of its
// characters (typingProgress, 0 to 1), line by line, and places a cursor at the edge of the
// revealed part. Right to left, the revealed characters of a line stay at its right end.
//
// The cursor's object shares the text's rectangle (a full-size child with the same pivot),
// so positions in the text's mesh are positions in the cursor's.
#pragma once

#include <vector>

#include "platform/graphic.h"
#include "platform/layout_rect.h"
#include "platform/mesh_modifier.h"
#include "platform/ref.h"
#include "platform/text.h"

// A blinking bar on a graphic: its mesh becomes one quad whose top-right corner is
// `position`, of `size`, in the graphic's colour.
class TextTypingCursor : public platform::Behaviour, public platform::MeshModifier {
    MIRELUNE_COMPONENT(TextTypingCursor)
  public:
    platform::Vector3 _position{0, 0, 0};
    platform::Vector2 size{10, 100};
    platform::Vertex _quad[4]{};
    bool vDirty = false;

    const platform::Vector3& position() const { return _position; }
    void setPosition(const platform::Vector3& value);
    void ModifyMesh(platform::Graphic& graphic, std::vector<platform::Vertex>& mesh) override;

  protected:
    void Update() override;
};

class TextTypingEffect : public platform::Behaviour, public platform::MeshModifier {
    MIRELUNE_COMPONENT(TextTypingEffect)
  public:
    platform::Ref<platform::LayoutRect> _rectTrans;
    platform::Ref<platform::Text> _textComp;  // fetched on first use
    float _typingProgress = 0;
    platform::Ref<TextTypingCursor> cursorObj;
    bool rightToLeft = false;
    bool cursorObjEnable = false;

    float typingProgress() const { return _typingProgress; }
    void settypingProgress(float value);

    void ModifyMesh(platform::Graphic& graphic, std::vector<platform::Vertex>& mesh) override;
    // The reveal itself, for the layout's lines; the text's mesh when called by the text.
    void Reveal(std::vector<platform::Vertex>& mesh, const std::vector<platform::LineInfo>& lines);

  protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    void PlaceCursor(const platform::LineInfo& line, float edgeX);
};
