// ScreenshotTaker: captures the screen into a texture on the immediate-mode pass. Arming
// switches anti-aliasing off and waits two interface passes, then the next repaint pass
// reads the screen pixels; arming again before that restarts the countdown, so one capture
// is taken.
#pragma once

#include <functional>
#include <memory>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/geometry.h"
#include "platform/scene_object.h"
#include "platform/texture.h"

class ScreenshotTaker : public platform::Behaviour {
    MIRELUNE_COMPONENT(ScreenshotTaker)
  public:
    // Reads the screen pixels of a rectangle (screen pixels, top-left origin). The program
    // installs the renderer's reader; without one a capture is a blank texture of the size.
    using ScreenReader = std::function<platform::Texture(const platform::Rect&)>;
    static inline ScreenReader screenReader;

    static ScreenshotTaker* _instance;
    // The existing instance, or a new object "ScreenshotTaker" carrying one.
    static ScreenshotTaker* instance();

    platform::Event<> ScreenReadyEvent;
    bool capturing = false;
    platform::Rect captureRect;
    int oldAntiAliasingSettings = 0;
    int noAACountdown = 0;

    void TakeFullScreenshot();
    void TakeScreenshot(float startX, float startY, float endX, float endY);
    const std::shared_ptr<platform::Texture>& screenshot() const { return screenshot_; }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnGUI(const platform::GuiEvent& event) override;

  private:
    void Capture();
    std::shared_ptr<platform::Texture> screenshot_;
};
