// The ring around the control that has the keyboard focus. It is two-toned so that it stands
// out on light and dark screens alike: a dark outer band (`color`) and a light inner line
// (`innerColor`) that keeps the band apart from the control's own edge.
#pragma once

#include "platform/graphic.h"

namespace platform {

class FocusRing : public Graphic {
    MIRELUNE_COMPONENT(FocusRing)
  public:
    FocusRing() { color = {0x0A / 255.0f, 0x25 / 255.0f, 0x40 / 255.0f, 1}; }
    Color innerColor = Color::White();
    float thickness = 4;  // of the outer band, in canvas units
    float inner = 2;      // of the inner line

    // Gives a control its ring (a child object), which draws while the control has the focus.
    static void Ensure(SceneObject& control);
    static constexpr const char* kObjectName = "Focus Ring";

  protected:
    void PopulateMesh(std::vector<Vertex>& mesh) override;
};

}  // namespace platform
