// A full-screen fade from a frozen picture: Create freezes game time, the next repaint
// captures the screen and raises OnScreenShotTaken (the caller changes the screen under it
// then), and the picture fades out over `duration` seconds of game time and goes away.
#pragma once

#include <functional>
#include <memory>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/geometry.h"
#include "platform/raw_image.h"
#include "platform/ref.h"
#include "platform/texture.h"

namespace VelkStandardExt::ScreenTransitions {

class ScreenShotFader : public platform::Behaviour {
    MIRELUNE_COMPONENT(ScreenShotFader)
  public:
    // Reads the whole screen; the program installs the renderer's reader. Without one the
    // capture is a black picture of the screen's size.
    using ScreenReader = std::function<platform::Texture()>;
    static inline ScreenReader screenReader;
    static constexpr int kSortingOrder = 30000;  // above every interface

    std::shared_ptr<platform::Texture> screenshot;
    float timeScale = 1;
    float duration = 1;
    float alpha = 1;
    int oldAntiAliasingSettings = 0;
    platform::Vector3 outPosition{0, 0, 0};
    bool doFading = false;
    platform::Event<const std::shared_ptr<platform::Texture>&> OnScreenShotTaken;

    static ScreenShotFader* Create(float duration, bool keepOnLevelLoad);

  protected:
    void OnGUI(const platform::GuiEvent& event) override;

  private:
    void Capture();
    bool captured_ = false;
    platform::Ref<platform::RawImage> overlay_;
};

}  // namespace VelkStandardExt::ScreenTransitions
