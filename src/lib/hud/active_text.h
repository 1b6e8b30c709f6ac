// ActiveText: a text tag that slides out from a screen edge when its text changes, stays out
// for visibleDuration seconds of real time, then slides most of the way back (outPercent of its
// size), leaving a strip on screen. An arrow beside it turns over to show the state; a tap
// toggles it. An empty text makes the tag transparent.
#pragma once

#include <string>

#include "lib/hud/hud_anim_controller.h"
#include "platform/behaviour.h"
#include "platform/input_handler.h"
#include "platform/task.h"
#include "platform/text.h"
#include "platform/tweener.h"

namespace VelkStandardExt::HUD {

class ActiveText : public platform::Behaviour, public platform::InputHandler {
    MIRELUNE_COMPONENT(ActiveText)
  public:
    platform::Ref<platform::Text> text;
    platform::Ref<platform::LayoutRect> m_Rect;
    platform::Ref<platform::FadeGroup> m_canvas;
    bool _visible = false;
    platform::Ref<platform::LayoutRect> arrowTrans;
    float visibleDuration = 60;
    float visibleTimer = 0;
    float outPercent = 0.6f;
    float animStepDuration = 0.2f;
    platform::EaseType entryMethod = platform::EaseType::Linear;
    platform::EaseType exitMethod = platform::EaseType::Linear;
    EntryPosition entryPosition = EntryPosition::Left;
    platform::Vector2 _outPostion;

    std::string TextStr() const;
    void SetTextStr(const std::string& value);
    bool Visible() const { return _visible; }
    void SetVisible(bool value);
    platform::Vector2 outPostion();
    platform::LayoutRect* rect();
    platform::FadeGroup* canvas();

    platform::InputEvents Handles() const override { return platform::InputEvents::PointerClick; }
    void OnPointerClick(const platform::PointerEventData&) override { SetVisible(!_visible); }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    platform::Task Slide(bool out);
    void ShowAlpha();
    platform::CoroutineHandle animRoutine;
};

}  // namespace VelkStandardExt::HUD
