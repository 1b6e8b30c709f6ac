// The root of an interface. A root canvas's rectangle follows the screen: it is laid out at
// the reference resolution and scaled so that it fills the screen, blending between fitting
// the width (matchWidthOrHeight 0) and the height (1), or — with `expand` — by the smaller of
// the two factors, so that the reference area always fits whole and a window of any shape
// crops nothing. A screen taller than wide uses portraitReferenceResolution instead, when
// one is set, so that an upright phone lays screens out for its own shape (see
// PortraitLayout). Canvas space then equals screen pixels with the origin at the bottom
// left, y up.
//
// Root canvases draw in sortingOrder, then in scene order; a canvas inside another draws as
// part of its parent's tree.
#pragma once

#include "platform/behaviour.h"
#include "platform/geometry.h"

namespace platform {

class LayoutRect;

class Canvas : public Behaviour {
    MIRELUNE_COMPONENT(Canvas)
  public:
    Vector2 referenceResolution{1280, 720};
    Vector2 portraitReferenceResolution{0, 0};  // none
    float matchWidthOrHeight = 0;
    bool expand = false;
    bool scaleWithScreenSize = true;  // false: one canvas unit is one pixel
    int sortingOrder = 0;

    bool isRootCanvas() const;
    float scaleFactor() const;
    // The reference size for the present screen's shape.
    Vector2 reference() const;
    // Places a root canvas's rectangle over the whole screen.
    void FitToScreen();

    // The drawable size in pixels; the window layer keeps it current.
    static Vector2 ScreenSize() { return screenSize_; }
    static void SetScreenSize(Vector2 size) { screenSize_ = size; }
    // Screen pixels (top-left origin, y down) to canvas space (bottom-left, y up) and back.
    static Vector2 ScreenToCanvas(Vector2 screen) { return {screen.x, screenSize_.y - screen.y}; }
    static Vector2 CanvasToScreen(Vector2 world) { return {world.x, screenSize_.y - world.y}; }

  protected:
    void Awake() override;

  private:
    static inline Vector2 screenSize_{1280, 720};
};

// Clips the drawing and the pointer of everything below it to its rectangle (a scroll
// view's viewport).
class RectMask : public Behaviour {
    MIRELUNE_COMPONENT(RectMask)
};

}  // namespace platform
