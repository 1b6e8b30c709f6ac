/*
 * Freezes the screen into a picture and fades it out over whatever replaces it. Create saves the
 * time scale and the anti-aliasing level, stops time and returns the fader with a clear overlay.
 * The first repaint runs Capture, which covers the screen with the picture, restores both settings
 * and raises OnScreenShotTaken. Later repaints lower alpha until the object destroys itself.
 */
#include "lib/hud/screen_shot_fader.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/gui_event.h"
#include "platform/layout_rect.h"
#include "platform/reduce_motion.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace VelkStandardExt::ScreenTransitions {

MIRELUNE_REGISTER(ScreenShotFader, "ScreenShotFader", platform::Behaviour,
                  t.Field("duration", &ScreenShotFader::duration);)

ScreenShotFader* ScreenShotFader::Create(float duration, bool keepOnLevelLoad) {
    auto* object = platform::SceneObject::Create("ScreenShotFader");
    if (keepOnLevelLoad)
        if (auto* engine = platform::Engine::Current()) engine->MoveToPersistent(object);
    auto* canvas = object->AddComponent<platform::Canvas>();
    canvas->scaleWithScreenSize = false;
    canvas->sortingOrder = kSortingOrder;
    auto* fader = object->AddComponent<ScreenShotFader>();
    fader->overlay_ = object->AddComponent<platform::RawImage>();
    fader->overlay_->raycastTarget = false;
    fader->overlay_->color = {1, 1, 1, 0};  // nothing to show before the capture
    // Saved before the scale is set to 0 below; in the other order Capture would put back 0 and
    // the fade, which runs on game time, would not advance.
    fader->timeScale = platform::Time::timeScale();
    fader->oldAntiAliasingSettings = platform::Device::antiAliasing();
    fader->duration = duration;
    platform::Time::SetTimeScale(0);
    return fader;
}

void ScreenShotFader::Capture() {
    const int width = platform::Device::screenWidth(), height = platform::Device::screenHeight();
    platform::Texture pixels = screenReader ? screenReader() : platform::Texture(width, height);
    if (pixels.Width() != width || pixels.Height() != height) pixels.Resize(width, height);
    // An opaque picture: what was on screen, without its alpha.
    platform::Color32* p = pixels.MutablePixels();
    for (size_t i = 0; i < pixels.Pixels().size(); ++i) p[i].a = 255;
    screenshot = std::make_shared<platform::Texture>(std::move(pixels));
    platform::Time::SetTimeScale(timeScale);
    platform::Device::SetAntiAliasing(oldAntiAliasingSettings);
    captured_ = true;
    doFading = true;
    if (overlay_) {
        overlay_->SetTexture(std::shared_ptr<const platform::Texture>(screenshot));
        overlay_->color = {1, 1, 1, alpha};
    }
    // Raised last, when the picture already covers the screen and time runs again, so a listener
    // can change the scene beneath it.
    OnScreenShotTaken.Invoke(screenshot);
}

void ScreenShotFader::OnGUI(const platform::GuiEvent& event) {
    // One step a frame: the layout and repaint passes of a frame would otherwise halve the
    // fade's duration.
    if (event.type != platform::GuiEventType::Repaint) return;
    if (!captured_) {
        Capture();
        return;
    }
    if (doFading) {
        // With a fade of 0.5 seconds and frames of 0.1 seconds, alpha drops by 0.2 a repaint and
        // is gone after about five.
        alpha = std::max(0.0f, alpha - platform::Time::deltaTime() /
                                           platform::ReduceMotion::FadeSeconds(duration));
        doFading = alpha > 0;
    }
    if (overlay_) overlay_->color = {1, 1, 1, alpha};
    if (doFading) return;
    // The fader lets go of the picture here and in the overlay before unused assets are unloaded;
    // a listener that kept the shared pointer still holds it.
    screenshot.reset();
    if (overlay_) overlay_->SetTexture(static_cast<const platform::Texture*>(nullptr));
    platform::Device::CollectGarbage();
    platform::Device::UnloadUnusedAssets();
    platform::SceneObject::Destroy(&gameObject());
}

}  // namespace VelkStandardExt::ScreenTransitions
