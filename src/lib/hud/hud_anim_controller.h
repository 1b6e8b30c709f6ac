// Animated interface panels. HUDAnimController is the base: a visibility state switched
// through Visible, an alpha over the panel's fade group and its own drawing, a real-time
// delta measured once a frame, a hide handler that a back action closes first, and the
// registry of modal panels. The base fades the panel in and out at fadeSpeed alpha per second
// of real time and keeps its object active; ActiveHUDController deactivates the object once it
// has faded out.
#pragma once

#include <functional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/enum_codec.h"
#include "platform/fade_group.h"
#include "platform/graphic.h"
#include "platform/layout_rect.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace VelkStandardExt::HUD {

enum class EntryPosition { Up, Right, Down, Left };

class HUDAnimController : public platform::Behaviour {
    MIRELUNE_COMPONENT(HUDAnimController)
  public:
    platform::Ref<platform::LayoutRect> m_Rect;
    platform::Ref<platform::FadeGroup> m_canvas;
    platform::Ref<platform::Graphic> m_canvasRenderer;
    float fadeSpeed = 1;
    platform::Ref<HUDAnimController> hideHandler;
    bool visible = false;
    bool isModal = false;
    float lastRealTime = 0;
    float DeltaTime = 0;

    static std::vector<platform::Ref<HUDAnimController>> CurrentModals;
    // Whether a registered modal panel is visible; destroyed ones are dropped.
    static bool ModalOnScreen();

    bool Visible() const { return visible; }
    void SetVisible(bool v);
    // The fade group's alpha, else the renderer alpha, else 0; writing clamps to [0, 1].
    float Alpha();
    void SetAlpha(float value);
    bool haveGroup();
    void SethaveGroup(bool value) { _haveGroup = value ? 2 : 1; }

    platform::LayoutRect* rect();

  protected:
    virtual void VisibilityChanged();
    void Update() override;
    void UpdateDeltaTime();
    // The sliding panels' change of state: stop the running sequence, then start the show
    // sequence (activating the object) or, while active, the hide one.
    void RestartSequence(platform::CoroutineHandle& routine,
                         const std::function<platform::Task()>& show,
                         const std::function<platform::Task()>& hide);
    // The base step: measure the delta and fade towards the visibility state.
    void FadeStep();
    float Now() const;

    int _haveGroup = 0;
};

class ActiveHUDController : public HUDAnimController {
    MIRELUNE_COMPONENT(ActiveHUDController)
  protected:
    void OnEnable() override;
    void Update() override;
    void VisibilityChanged() override;
};

// The anchored position a sliding panel starts from: a screen's width or height beyond the
// edge of `entry`.
platform::Vector2 OutPosition(EntryPosition entry);

}  // namespace VelkStandardExt::HUD

MIRELUNE_ENUM_NAMES(VelkStandardExt::HUD::EntryPosition, "Up", "Right", "Down", "Left")
