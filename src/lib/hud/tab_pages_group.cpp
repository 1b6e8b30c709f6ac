/*
 * Shows one page of a set, switching at once or by a coroutine cross-fade. Start calls InitPages,
 * which lists the pages and shows the one at index. A later SetIndex goes through IndexChanged,
 * which stops a running fade and then either calls UpdatePagesState or starts CrossFade. lastIndex
 * is the page a fade leaves; UpdatePagesState moves it on, after a completed fade or in an instant
 * switch.
 */
#include "lib/hud/tab_pages_group.h"

#include <algorithm>

#include "lib/hud/reduce_motion.h"
#include "platform/fade_group.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(TabPagesGroup, "TabPagesGroup", platform::Behaviour,
                  t.Field("index", &TabPagesGroup::index);
                  t.Field("lastIndex", &TabPagesGroup::lastIndex);
                  t.Field("m_PageChildren", &TabPagesGroup::m_PageChildren);
                  t.Field("AlphaSpeed", &TabPagesGroup::AlphaSpeed);
                  t.Operation("Index", &TabPagesGroup::SetIndex);)

void TabPagesGroup::Start() { InitPages(); }

void TabPagesGroup::GetAllChildren() {
    m_PageChildren.clear();
    for (const auto& child : gameObject().children())
        if (auto* rect = child->GetComponent<platform::LayoutRect>())
            m_PageChildren.emplace_back(rect);
}

platform::LayoutRect* TabPagesGroup::PageAt(int i) const {
    return i >= 0 && i < static_cast<int>(m_PageChildren.size()) ? m_PageChildren[i].get()
                                                                 : nullptr;
}

platform::LayoutRect* TabPagesGroup::CurrentPage() const { return PageAt(index); }

void TabPagesGroup::SetIndex(int value) {
    if (value == index) return;
    index = value;
    IndexChanged();
}

void TabPagesGroup::InitPages() {
    // A list already filled, as from scene data, is kept.
    if (m_PageChildren.empty()) GetAllChildren();
    UpdatePagesState();
    // lastIndex equals index by now, so with a fade speed the first page fades in with no old page
    // to fade out.
    IndexChanged();
}

void TabPagesGroup::UpdatePagesState() {
    for (int i = 0; i < static_cast<int>(m_PageChildren.size()); ++i)
        if (auto* page = PageAt(i)) page->gameObject().SetActive(i == index);
    lastIndex = index;
}

void TabPagesGroup::IndexChanged() {
    if (fading_) StopCoroutine(fading_);
    fading_ = {};
    if (AlphaSpeed <= 0 || !gameObject().activeInHierarchy()) return UpdatePagesState();
    fading_ = StartCoroutine(CrossFade());
}

platform::Task TabPagesGroup::CrossFade() {
    float a = 0;
    while (true) {
        // At AlphaSpeed 2, if FadeSpeed leaves it at 2, a frame of 1/60 second adds 1/30: 30
        // steps, half a second.
        a = std::min(1.f, a + platform::Time::deltaTime() * ReduceMotion::FadeSpeed(AlphaSpeed));
        for (int i = 0; i < static_cast<int>(m_PageChildren.size()); ++i)
            if (auto* page = PageAt(i)) page->gameObject().SetActive(i == index || i == lastIndex);
        // The two are equal at start-up or after a change back mid-fade; that page then only fades
        // in.
        if (auto* old = PageAt(lastIndex); old && lastIndex != index)
            old->gameObject().GetOrAddComponent<platform::FadeGroup>()->SetAlpha(1 - a);
        if (auto* page = PageAt(index))
            page->gameObject().GetOrAddComponent<platform::FadeGroup>()->SetAlpha(a);
        co_await platform::NextFrame{};
        // Tested after the wait, so the finished state gets a frame before the old page is
        // switched off.
        if (a >= 1) break;
    }
    fading_ = {};
    UpdatePagesState();
}

}  // namespace VelkStandardExt::HUD
