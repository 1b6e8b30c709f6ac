// A view of the world for converting positions to the 0..1 viewport of the screen. The
// interface draws in canvas space, so the camera is orthographic and axis-aligned: it looks
// at `center` and sees `orthographicSize` world units above and below it, as wide as the
// screen's aspect makes it. With orthographicSize 0 it sees exactly the screen, one world
// unit a pixel, origin at the bottom left.
#pragma once

#include "platform/behaviour.h"
#include "platform/geometry.h"

namespace platform {

class Camera : public Behaviour {
    MIRELUNE_COMPONENT(Camera)
  public:
    Vector2 center{0, 0};
    float orthographicSize = 0;

    // The world rectangle in view.
    Rect viewRect() const;
    // (0, 0) at the bottom left of the view, (1, 1) at the top right; z passes through.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    // The first enabled camera on an active object tagged "MainCamera", else the first
    // enabled camera; null when there is none.
    static Camera* main();
};

}  // namespace platform
