/*
 * Slides panels or their children between an off-screen position and {0, 0}, and switches between
 * the panels of a group. The sliding classes share the helpers below: OutFor finds the off-screen
 * position, Slide starts the tween. In the two HUD panels VisibilityChanged starts Show or Hide as
 * the single animRoutine, and these wait on stepTimer, which Update counts down. AnimatedPanel has
 * no hiding and waits on the game clock instead. HUDControllerGroup only calls SetVisible on its
 * children, which then run their own sequences.
 */
#include "lib/hud/animated_panels.h"

#include "lib/hud/reduce_motion.h"
#include "lib/hud/tween_components.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(AnimatedPanelHUD, "AnimatedPanelHUD", HUDAnimController,
                  t.Field("children", &AnimatedPanelHUD::children);
                  t.Field("animStepDuration", &AnimatedPanelHUD::animStepDuration);
                  t.Field("entryMethod", &AnimatedPanelHUD::entryMethod);
                  t.Field("exitMethod", &AnimatedPanelHUD::exitMethod);
                  t.Field("entryPosition", &AnimatedPanelHUD::entryPosition);
                  t.Field("BeforeShow", &AnimatedPanelHUD::BeforeShow);
                  t.Field("AfterShow", &AnimatedPanelHUD::AfterShow);)
MIRELUNE_REGISTER(MetroPanelHUD, "MetroPanelHUD", HUDAnimController,
                  t.Field("animStepDuration", &MetroPanelHUD::animStepDuration);
                  t.Field("entryMethod", &MetroPanelHUD::entryMethod);
                  t.Field("exitMethod", &MetroPanelHUD::exitMethod);
                  t.Field("entryPosition", &MetroPanelHUD::entryPosition);
                  t.Field("reverseExit", &MetroPanelHUD::reverseExit);)
MIRELUNE_REGISTER(AnimatedPanel, "AnimatedPanel", platform::Behaviour,
                  t.Field("children", &AnimatedPanel::children);
                  t.Field("animStepDuration", &AnimatedPanel::animStepDuration);
                  t.Field("entryMethod", &AnimatedPanel::entryMethod);
                  t.Field("entryPosition", &AnimatedPanel::entryPosition);
                  t.Field("BeforeAnimation", &AnimatedPanel::BeforeAnimation);
                  t.Field("AfterAnimation", &AnimatedPanel::AfterAnimation);)
MIRELUNE_REGISTER(HUDControllerGroup, "HUDControllerGroup", platform::Behaviour,
                  t.Field("index", &HUDControllerGroup::index);
                  t.Operation("Index", &HUDControllerGroup::SetIndex);)

namespace {

// Zero stands for not yet worked out. The first non-zero result is kept in the panel, so a later
// change of entryPosition has no effect while the cache holds it.
platform::Vector2 OutFor(platform::Vector2& cached, EntryPosition entry) {
    if (cached == platform::Vector2{}) cached = OutPosition(entry);
    return cached;
}

// The clock a slide runs on: the panels that wait on real time move on it too, so that a
// paused game (time scale 0) does not leave them off screen while they count as shown.
enum class SlideClock { Game, Real };

// Null children are skipped. A duration of 0 is how the reduced-motion paths ask for the end
// position without a visible slide.
void Slide(platform::LayoutRect* child, platform::Vector2 to, float duration,
           platform::EaseType method, SlideClock clock) {
    if (!child) return;
    auto* tween = TweenAnchoredPosition::Begin(child->gameObject(), duration, to);
    tween->method = method;
    tween->ignoreTimeScale = clock == SlideClock::Real;
}

void Place(const std::vector<platform::Ref<platform::LayoutRect>>& children, platform::Vector2 at) {
    for (const auto& child : children)
        if (child) child->anchoredPosition = at;
}

}  // namespace

// ---- AnimatedPanelHUD

platform::Vector2 AnimatedPanelHUD::outPostion() { return OutFor(_outPostion, entryPosition); }

// The new child flies in at once, without waiting for the next Show. It joins the end of the list,
// so it is the last to move in later sequences.
void AnimatedPanelHUD::AddChild(platform::LayoutRect* child) {
    if (!child) return;
    child->anchoredPosition = outPostion();
    Slide(child, {0, 0}, animStepDuration, entryMethod, SlideClock::Real);
    children.emplace_back(child);
}

void AnimatedPanelHUD::HideChildren() { Place(children, outPostion()); }

void AnimatedPanelHUD::Update() {
    FadeStep();
    // Wait only watches stepTimer; without this countdown Show and Hide would never get past their
    // first wait.
    stepTimer -= DeltaTime;
}

void AnimatedPanelHUD::VisibilityChanged() {
    // With a fade group, hiding still goes through Hide, which gives the fade time to run before
    // the object is deactivated.
    if (ReduceMotion::On() && !visible && !haveGroup()) {
        // Nothing to fade: gone at once (here, not in a sequence that it would end).
        lastRealTime = Now();
        if (animRoutine) StopCoroutine(animRoutine);
        animRoutine = {};
        gameObject().SetActive(false);
        return;
    }
    RestartSequence(
        animRoutine, [this] { return Show(); }, [this] { return Hide(); });
}

// There is one stepTimer, so only one Wait may run at a time. Each call sets it afresh, so what
// the last frame ran over is not carried into the next wait.
platform::Task AnimatedPanelHUD::Wait(float seconds) {
    stepTimer = seconds;
    while (stepTimer > 0) co_await platform::NextFrame{};
}

// Children start a tenth of a step apart. With three children and a step of 0.2 s they set off at
// 0, 0.02 and 0.04 s, and AfterShow follows at about 0.22 s, plus what the waits round up to whole
// frames. With reduced motion both events still fire, one straight after the other.
platform::Task AnimatedPanelHUD::Show() {
    BeforeShow.Invoke();
    if (ReduceMotion::On()) {
        for (const auto& child : children)
            Slide(child.get(), {0, 0}, 0, entryMethod, SlideClock::Real);
        AfterShow.Invoke();
        co_return;
    }
    // All children go out before the first one moves; otherwise the later ones would stand in
    // place until their turn.
    HideChildren();
    for (const auto& child : children) {
        Slide(child.get(), {0, 0}, animStepDuration, entryMethod, SlideClock::Real);
        co_await Wait(0.1f * animStepDuration);
    }
    co_await Wait(0.8f * animStepDuration);
    AfterShow.Invoke();
}

platform::Task AnimatedPanelHUD::Hide() {
    if (ReduceMotion::On()) {
        // The children stay where they are while the fade group fades the panel out.
        co_await Wait(ReduceMotion::kFadeSeconds);
        gameObject().SetActive(false);
        co_return;
    }
    platform::Vector2 out = outPostion();
    // The children leave from wherever they are, in the same order and with the same spacing as
    // they came.
    for (const auto& child : children) {
        Slide(child.get(), out, animStepDuration, exitMethod, SlideClock::Real);
        co_await Wait(0.1f * animStepDuration);
    }
    co_await Wait(0.8f * animStepDuration);
    // Deactivating the object ends this coroutine, so it has to be the last step.
    gameObject().SetActive(false);
}

// ---- MetroPanelHUD

platform::Vector2 MetroPanelHUD::outPostion() {
    platform::Vector2 out = OutFor(_outPostion, entryPosition);
    // The sign is applied on return and the cache stays as it was, so reverseExit can change
    // between calls: a cached {800, 0} comes back as {-800, 0}.
    return reverseExit ? platform::Vector2{-out.x, -out.y} : out;
}

void MetroPanelHUD::Update() {
    UpdateDeltaTime();
    stepTimer -= DeltaTime;
}

void MetroPanelHUD::VisibilityChanged() {
    if (ReduceMotion::On()) {
        // In place at once; deactivating here, not in a sequence that it would end.
        lastRealTime = Now();
        // A Hide left running could still deactivate the panel after it has been shown again.
        if (animRoutine) StopCoroutine(animRoutine);
        animRoutine = {};
        if (platform::LayoutRect* r = rect())
            Slide(r, visible ? platform::Vector2{0, 0} : outPostion(), 0, entryMethod,
                  SlideClock::Real);
        gameObject().SetActive(visible);
        return;
    }
    RestartSequence(
        animRoutine, [this] { return Show(); }, [this] { return Hide(); });
}

platform::Task MetroPanelHUD::Show() {
    if (platform::LayoutRect* r = rect()) {
        r->anchoredPosition = outPostion();
        Slide(r, {0, 0}, animStepDuration, entryMethod, SlideClock::Real);
    }
    stepTimer = animStepDuration;
    while (stepTimer > 0) co_await platform::NextFrame{};
}

platform::Task MetroPanelHUD::Hide() {
    if (platform::LayoutRect* r = rect()) {
        // Hiding starts from the resting place even if Show was cut short, so the panel jumps
        // there first and then covers the full distance.
        r->anchoredPosition = {0, 0};
        Slide(r, outPostion(), animStepDuration, exitMethod, SlideClock::Real);
    }
    stepTimer = animStepDuration;
    while (stepTimer > 0) co_await platform::EndOfFrame{};
    gameObject().SetActive(false);
}

// ---- AnimatedPanel

void AnimatedPanel::OnEnable() {
    // Enabling again during a flight would otherwise leave two FlyIn sequences moving the same
    // children.
    StopAllCoroutines();
    StartCoroutine(FlyIn());
}

// Slides and waits both use game time, so they stay in step when the time scale changes. Children
// start a fifth of a step apart, and the last waits make up one full step: with three children and
// 0.2 s, the last starts at 0.08 s and AfterAnimation comes at about 0.28 s, as its slide ends.
platform::Task AnimatedPanel::FlyIn() {
    BeforeAnimation.Invoke();
    if (ReduceMotion::On()) {
        for (const auto& child : children)
            Slide(child.get(), {0, 0}, 0, entryMethod, SlideClock::Game);
        AfterAnimation.Invoke();
        co_return;
    }
    Place(children, OutFor(_outPostion, entryPosition));
    for (const auto& child : children) {
        Slide(child.get(), {0, 0}, animStepDuration, entryMethod, SlideClock::Game);
        co_await platform::WaitForSeconds{0.2f * animStepDuration};
    }
    co_await platform::WaitForSeconds{0.8f * animStepDuration};
    AfterAnimation.Invoke();
}

// ---- HUDControllerGroup

void HUDControllerGroup::Awake() {
    m_Rect.Reset(GetComponent<platform::LayoutRect>());
    GetAllChildren();
}

// A panel's number is its place in this list, not among the object's children: one without a panel
// or rectangle is skipped and takes no number. Children added after Awake count only once this is
// called again.
void HUDControllerGroup::GetAllChildren() {
    m_HudChildren.clear();
    for (const auto& child : gameObject().children()) {
        auto* panel = child->GetComponent<HUDAnimController>();
        auto* r = child->GetComponent<platform::LayoutRect>();
        if (!panel || !r) continue;
        r->Stretch();
        m_HudChildren.emplace_back(panel);
    }
}

// Setting the current value again does nothing. A value outside the list, such as -1, hides every
// panel.
void HUDControllerGroup::SetIndex(int value) {
    if (value == index) return;
    index = value;
    for (int i = 0; i < static_cast<int>(m_HudChildren.size()); ++i)
        if (auto* panel = m_HudChildren[i].get()) panel->SetVisible(i == index);
}

}  // namespace VelkStandardExt::HUD
