/*
 * Arming stores the anti-aliasing setting, the rectangle and a countdown; OnGUI then counts passes
 * and hands over to Capture, which publishes the texture. The `capturing` flag gates this path. It
 * is cleared before ScreenReadyEvent fires, so a listener finds the new texture and the restored
 * setting in place and can arm again.
 */
#include "app/screenshot_taker.h"

#include <cmath>

#include "platform/device.h"
#include "platform/scene_object.h"
#include "platform/single_instance.h"

ScreenshotTaker* ScreenshotTaker::_instance = nullptr;

MIRELUNE_REGISTER(ScreenshotTaker, "ScreenshotTaker", platform::Behaviour,
                  t.Operation("TakeFullScreenshot", &ScreenshotTaker::TakeFullScreenshot);)

ScreenshotTaker* ScreenshotTaker::instance() {
    if (_instance) return _instance;
    auto* object = platform::SceneObject::Create("ScreenshotTaker");
    // Nothing here assigns `_instance`; that is left to the claim in Awake.
    return object->AddComponent<ScreenshotTaker>();
}

void ScreenshotTaker::Awake() { platform::ClaimInstance(_instance, this); }

void ScreenshotTaker::OnDestroy() { platform::ReleaseInstance(_instance, this); }

void ScreenshotTaker::TakeFullScreenshot() {
    TakeScreenshot(0, 0, static_cast<float>(platform::Device::screenWidth()),
                   static_cast<float>(platform::Device::screenHeight()));
}

void ScreenshotTaker::TakeScreenshot(float startX, float startY, float endX, float endY) {
    // A second arming keeps the setting stored by the first, which is the one to restore.
    if (!capturing) oldAntiAliasingSettings = platform::Device::antiAliasing();
    platform::Device::SetAntiAliasing(0);
    captureRect = {startX, startY, endX - startX, endY - startY};
    noAACountdown = 2;
    capturing = true;
}

void ScreenshotTaker::OnGUI(const platform::GuiEvent& event) {
    if (!capturing) return;
    // Passes of every type count, but only a repaint captures. Armed between layout and repaint,
    // the count goes 1, 0 (layout, no capture), then -1, hence `<=`.
    --noAACountdown;
    if (noAACountdown <= 0 && event.type == platform::GuiEventType::Repaint) Capture();
}

void ScreenshotTaker::Capture() {
    int width = static_cast<int>(std::nearbyint(captureRect.width));
    int height = static_cast<int>(std::nearbyint(captureRect.height));
    platform::Texture pixels =
        screenReader ? screenReader(captureRect) : platform::Texture(width, height);
    // The stored texture has the rounded size, even when the reader rounds differently.
    if (pixels.Width() != width || pixels.Height() != height) pixels.Resize(width, height);
    screenshot_ = std::make_shared<platform::Texture>(std::move(pixels));
    platform::Device::SetAntiAliasing(oldAntiAliasingSettings);
    capturing = false;
    ScreenReadyEvent.Invoke();
}
