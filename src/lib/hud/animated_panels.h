// The panels that slide: AnimatedPanelHUD flies its children in one after another from a
// screen edge and out again; MetroPanelHUD slides the whole panel; AnimatedPanel flies its
// children in each time it is activated. Waits are counted in real time (game time for
// AnimatedPanel), so a paused game still animates its menus.
#pragma once

#include <vector>

#include "lib/hud/hud_anim_controller.h"
#include "platform/bound_event.h"
#include "platform/task.h"
#include "platform/tweener.h"

namespace VelkStandardExt::HUD {

class AnimatedPanelHUD : public HUDAnimController {
    MIRELUNE_COMPONENT(AnimatedPanelHUD)
  public:
    std::vector<platform::Ref<platform::LayoutRect>> children;
    float animStepDuration = 0.2f;
    platform::EaseType entryMethod = platform::EaseType::Linear;
    platform::EaseType exitMethod = platform::EaseType::Linear;
    EntryPosition entryPosition = EntryPosition::Up;
    platform::Vector2 _outPostion;
    platform::BoundEvent<> BeforeShow;
    platform::BoundEvent<> AfterShow;
    float stepTimer = 0;

    platform::Vector2 outPostion();
    void AddChild(platform::LayoutRect* child);
    void HideChildren();

  protected:
    void Update() override;
    void VisibilityChanged() override;

  private:
    platform::Task Show();
    platform::Task Hide();
    platform::Task Wait(float seconds);
    platform::CoroutineHandle animRoutine;
};

class MetroPanelHUD : public HUDAnimController {
    MIRELUNE_COMPONENT(MetroPanelHUD)
  public:
    float animStepDuration = 0.2f;
    platform::EaseType entryMethod = platform::EaseType::Linear;
    platform::EaseType exitMethod = platform::EaseType::Linear;
    EntryPosition entryPosition = EntryPosition::Right;
    platform::Vector2 _outPostion;
    bool reverseExit = false;
    float stepTimer = 0;

    // Negated when reverseExit: the panel then enters from and leaves to the far side.
    platform::Vector2 outPostion();

  protected:
    void Update() override;
    void VisibilityChanged() override;

  private:
    platform::Task Show();
    platform::Task Hide();
    platform::CoroutineHandle animRoutine;
};

class AnimatedPanel : public platform::Behaviour {
    MIRELUNE_COMPONENT(AnimatedPanel)
  public:
    std::vector<platform::Ref<platform::LayoutRect>> children;
    float animStepDuration = 0.2f;
    platform::EaseType entryMethod = platform::EaseType::Linear;
    EntryPosition entryPosition = EntryPosition::Up;
    platform::Vector2 _outPostion;
    platform::BoundEvent<> BeforeAnimation;
    platform::BoundEvent<> AfterAnimation;

  protected:
    void OnEnable() override;

  private:
    platform::Task FlyIn();
};

// Shows the child at Index and hides every other; the children (direct, with a panel and a
// rectangle) are stretched to fill the group.
class HUDControllerGroup : public platform::Behaviour {
    MIRELUNE_COMPONENT(HUDControllerGroup)
  public:
    platform::Ref<platform::LayoutRect> m_Rect;
    int index = -1;
    std::vector<platform::Ref<HUDAnimController>> m_HudChildren;

    int Index() const { return index; }
    void SetIndex(int value);
    void GetAllChildren();

  protected:
    void Awake() override;
};

}  // namespace VelkStandardExt::HUD
