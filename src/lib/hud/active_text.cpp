/*
 * Text changes, taps and the timer in Update all meet in SetVisible, which keeps the state flag
 * and owns the one running Slide coroutine. Slide sends the tag to its resting place or back to
 * outPostion and turns the arrow with it. The rectangle, the fade group and the out position are
 * looked up or worked out on first use and then kept. Transparency is separate from sliding:
 * ShowAlpha derives it from the text alone.
 */
#include "lib/hud/active_text.h"

#include "lib/hud/tween_components.h"
#include "lib/utils/utiles_layout.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/transform_tweens.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(ActiveText, "ActiveText", platform::Behaviour, t.Field("text", &ActiveText::text);
                  t.Field("_visible", &ActiveText::_visible);
                  t.Field("arrowTrans", &ActiveText::arrowTrans);
                  t.Field("visibleDuration", &ActiveText::visibleDuration);
                  t.Field("outPercent", &ActiveText::outPercent);
                  t.Field("animStepDuration", &ActiveText::animStepDuration);
                  t.Field("entryMethod", &ActiveText::entryMethod);
                  t.Field("exitMethod", &ActiveText::exitMethod);
                  t.Field("entryPosition", &ActiveText::entryPosition);
                  t.Operation("TextStr", &ActiveText::SetTextStr);
                  t.Operation("Visible", &ActiveText::SetVisible);)

platform::LayoutRect* ActiveText::rect() {
    if (!m_Rect) m_Rect.Reset(GetComponent<platform::LayoutRect>());
    return m_Rect.get();
}

platform::FadeGroup* ActiveText::canvas() {
    if (!m_canvas) m_canvas.Reset(GetComponent<platform::FadeGroup>());
    return m_canvas.get();
}

std::string ActiveText::TextStr() const { return text ? text->text : std::string(); }

// An empty tag is invisible and must not catch taps meant for what lies beneath it.
void ActiveText::ShowAlpha() {
    if (platform::FadeGroup* group = canvas()) {
        const bool shown = !TextStr().empty();
        group->SetAlpha(shown ? 1 : 0);
        group->blocksRaycasts = shown;
    }
}

void ActiveText::SetTextStr(const std::string& value) {
    // The same text returns before the timer is touched, so writing one name again and again does
    // not hold the tag out.
    if (value == TextStr()) return;
    if (text) text->SetText(value);
    SetVisible(true);
    ShowAlpha();
}

void ActiveText::SetVisible(bool value) {
    // Reset before the equality check, so that a tag already out gets its full stay again.
    if (value) visibleTimer = 0;
    if (value == _visible) return;
    _visible = value;
    if (animRoutine) StopCoroutine(animRoutine);
    animRoutine = {};
    // An inactive object takes the new state without a slide.
    if (gameObject().activeInHierarchy()) animRoutine = StartCoroutine(Slide(value));
}

platform::Vector2 ActiveText::outPostion() {
    // Zero stands for not yet measured. The full size is cached and outPercent applied on return:
    // a tag 200 wide entering from the left caches {-200, 0} and, at 0.6, returns {-120, 0}.
    if (_outPostion == platform::Vector2{} && rect()) {
        platform::Vector3 size = UTILES::GetBounds(*rect()).size();
        switch (entryPosition) {
            case EntryPosition::Up:
                _outPostion = {0, size.y};
                break;
            case EntryPosition::Right:
                _outPostion = {size.x, 0};
                break;
            case EntryPosition::Down:
                _outPostion = {0, -size.y};
                break;
            case EntryPosition::Left:
                _outPostion = {-size.x, 0};
                break;
        }
    }
    return _outPostion * outPercent;
}

platform::Task ActiveText::Slide(bool out) {
    // The slides run on real time, as the wait below and the stay out do: a paused game
    // (time scale 0) still sees the tag come and go.
    if (platform::LayoutRect* r = rect()) {
        // Coming out, the tag is first put at its out position, so it covers the whole distance
        // even when it was caught halfway back.
        if (out) r->anchoredPosition = outPostion();
        auto* slide = TweenAnchoredPosition::Begin(gameObject(), animStepDuration,
                                                   out ? platform::Vector2{0, 0} : outPostion());
        slide->method = out ? entryMethod : exitMethod;
        slide->ignoreTimeScale = true;
    }
    if (arrowTrans)
        platform::TweenLocalRotation::Begin(arrowTrans->gameObject(), animStepDuration,
                                            out ? 180.f : 0.f)
            ->ignoreTimeScale = true;
    co_await platform::WaitForSecondsRealtime{animStepDuration};
}

void ActiveText::OnEnable() { ShowAlpha(); }

void ActiveText::OnDisable() {
    if (animRoutine) StopCoroutine(animRoutine);
    // _visible and visibleTimer are kept, so the stay goes on from where it was once the object is
    // enabled again.
    animRoutine = {};
}

void ActiveText::Update() {
    if (!_visible) return;
    visibleTimer += platform::Time::unscaledDeltaTime();
    if (visibleTimer > visibleDuration) SetVisible(false);
}

}  // namespace VelkStandardExt::HUD
