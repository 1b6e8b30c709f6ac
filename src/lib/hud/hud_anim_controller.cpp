/*
 * Switches panels between shown and hidden and moves their alpha a little each frame. SetVisible
 * records the new state and calls the VisibilityChanged hook, which resets the real-time mark;
 * Update then measures the time since that mark and steps the alpha up or down by it. A panel
 * marked modal joins a shared static list, which ModalOnScreen purges and searches. Derived panels
 * replace the hook and Update, or use RestartSequence to run coroutines instead of the plain fade.
 */
#include "lib/hud/hud_anim_controller.h"

#include <algorithm>

#include "lib/hud/reduce_motion.h"
#include "platform/device.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(HUDAnimController, "HUDAnimController", platform::Behaviour,
                  t.Field("m_Rect", &HUDAnimController::m_Rect);
                  t.Field("m_canvas", &HUDAnimController::m_canvas);
                  t.Field("m_canvasRenderer", &HUDAnimController::m_canvasRenderer);
                  t.Field("fadeSpeed", &HUDAnimController::fadeSpeed);
                  t.Field("hideHandler", &HUDAnimController::hideHandler);
                  t.Field("visible", &HUDAnimController::visible);
                  t.Field("isModal", &HUDAnimController::isModal);
                  t.Operation("Visible", &HUDAnimController::SetVisible);)
MIRELUNE_REGISTER(ActiveHUDController, "ActiveHUDController", HUDAnimController, )

std::vector<platform::Ref<HUDAnimController>> HUDAnimController::CurrentModals;

bool HUDAnimController::ModalOnScreen() {
    // Dead references must go first, since the search below dereferences every entry.
    std::erase_if(CurrentModals, [](const auto& panel) { return !panel; });
    return std::any_of(CurrentModals.begin(), CurrentModals.end(),
                       [](const auto& panel) { return panel->visible; });
}

platform::LayoutRect* HUDAnimController::rect() {
    if (!m_Rect) m_Rect.Reset(GetComponent<platform::LayoutRect>());
    return m_Rect.get();
}

bool HUDAnimController::haveGroup() {
    // 0 means not looked up yet, 1 no fade group, 2 a fade group.
    if (_haveGroup == 0) _haveGroup = GetComponent<platform::FadeGroup>() ? 2 : 1;
    return _haveGroup == 2;
}

float HUDAnimController::Alpha() {
    if (!m_canvas) m_canvas.Reset(GetComponent<platform::FadeGroup>());
    if (!m_canvasRenderer) m_canvasRenderer.Reset(GetComponent<platform::Graphic>());
    if (m_canvas) return m_canvas->Alpha();
    if (m_canvasRenderer) return m_canvasRenderer->GetAlpha();
    return 0;
}

void HUDAnimController::SetAlpha(float value) {
    Alpha();  // fetches the targets
    value = std::clamp(value, 0.f, 1.f);
    // Both targets are written, though Alpha reads back the group alone when there is one.
    if (m_canvas) m_canvas->SetAlpha(value);
    if (m_canvasRenderer) m_canvasRenderer->SetAlpha(value);
}

void HUDAnimController::SetVisible(bool v) {
    // A repeated state is ignored, except when showing a panel whose object was switched off: the
    // hook must run again so that a derived panel can reactivate it.
    if (v == visible && !(v && !gameObject().activeSelf())) return;
    _haveGroup = GetComponent<platform::FadeGroup>() ? 2 : 1;
    // The hide request is spent on the open sub-panel and the link is dropped. This panel stays
    // visible until it is asked again.
    if (!v && hideHandler && hideHandler->visible) {
        hideHandler->SetVisible(false);
        hideHandler = nullptr;
        return;
    }
    visible = v;
    VisibilityChanged();
    // Listed once and kept after hiding, so ModalOnScreen has to test visible as well.
    if (isModal && std::none_of(CurrentModals.begin(), CurrentModals.end(),
                                [this](const auto& panel) { return panel.get() == this; }))
        CurrentModals.emplace_back(this);
}

float HUDAnimController::Now() const {
    return static_cast<float>(platform::Time::realtimeSinceStartup());
}

void HUDAnimController::UpdateDeltaTime() {
    // 0 stands for no mark yet; the first delta is then 0 instead of the whole time since startup.
    if (lastRealTime == 0) lastRealTime = Now();
    DeltaTime = Now() - lastRealTime;
    lastRealTime = Now();
}

void HUDAnimController::FadeStep() {
    UpdateDeltaTime();
    SetAlpha(Alpha() + (visible ? 1 : -1) * DeltaTime * ReduceMotion::FadeSpeed(fadeSpeed));
}

void HUDAnimController::Update() { FadeStep(); }

// A fresh mark keeps idle time out of the next delta, which could otherwise finish the fade in one
// step.
void HUDAnimController::VisibilityChanged() { lastRealTime = Now(); }

void HUDAnimController::RestartSequence(platform::CoroutineHandle& routine,
                                        const std::function<platform::Task()>& show,
                                        const std::function<platform::Task()>& hide) {
    lastRealTime = Now();
    // The old sequence stops first, or two would drive the same panel.
    if (routine) StopCoroutine(routine);
    routine = {};
    if (visible) {
        gameObject().SetActive(true);
        routine = StartCoroutine(show());
    } else if (gameObject().activeInHierarchy()) {
        routine = StartCoroutine(hide());
    }
}

// Activation resets the alpha, so a reactivated panel fades in from 0.
void ActiveHUDController::OnEnable() { SetAlpha(0); }

void ActiveHUDController::Update() {
    FadeStep();
    // The clamp in SetAlpha lets the alpha land on exactly 0.
    if (!visible && Alpha() <= 0) gameObject().SetActive(false);
}

void ActiveHUDController::VisibilityChanged() {
    lastRealTime = Now();
    // Hiding leaves the object active, because Update still has to fade it.
    if (visible) gameObject().SetActive(true);
}

// On a 1280 by 720 screen Left gives {-1280, 0} and Up gives {0, 720}.
platform::Vector2 OutPosition(EntryPosition entry) {
    float w = static_cast<float>(platform::Device::screenWidth());
    float h = static_cast<float>(platform::Device::screenHeight());
    switch (entry) {
        case EntryPosition::Up:
            return {0, h};
        case EntryPosition::Right:
            return {w, 0};
        case EntryPosition::Down:
            return {0, -h};
        case EntryPosition::Left:
            return {-w, 0};
    }
    return {};
}

}  // namespace VelkStandardExt::HUD
