/*
 * Fills a parent with copies of a template and positions them by plain arithmetic: each row's
 * place follows from its index and a fixed step. Nothing is remembered between calls, so the
 * parent's live children are the only record of the rows, and a caller that rebuilds a list clears
 * it before adding.
 */
#include "signs/list_rows.h"

#include <algorithm>

#include "platform/layout_rect.h"
#include "platform/log.h"
#include "platform/reading_direction.h"
#include "platform/scene_loader.h"

namespace list_rows {
namespace {

constexpr float kGap = 6;  // between neighbouring rows

}  // namespace

void Clear(platform::SceneObject& root) {
    // Walks backwards so the indices still to visit stay valid even if a destroyed child leaves
    // the list at once.
    for (size_t i = root.childCount(); i-- > 0;) {
        platform::SceneObject* child = root.GetChild(i);
        if (child && !child->IsDestroyed()) platform::SceneObject::Destroy(child);
    }
}

int Count(const platform::SceneObject& root) {
    int count = 0;
    // A destroyed child can still be listed for a while; skipping it keeps rows dropped by Clear
    // from being counted with their replacements.
    for (const auto& child : root.children())
        if (!child->IsDestroyed()) ++count;
    return count;
}

platform::SceneObject* Add(std::string_view templateName, platform::SceneObject& root) {
    auto made = platform::SceneLoader::Instantiate(templateName, &root);
    if (!made) {
        platform::Log::Error("list row " + std::string(templateName) + ": " + made.error());
        return nullptr;
    }
    platform::SceneObject* row = *made;
    if (auto* rect = row->GetComponent<platform::LayoutRect>()) rect->localScale = {1, 1, 1};
    row->SetActive(true);
    return row;
}

platform::Text* Label(platform::SceneObject& row) {
    return row.GetComponentInChildren<platform::Text>(true);
}

void PlaceDown(platform::SceneObject& row, int position, float step) {
    auto* rect = row.GetComponent<platform::LayoutRect>();
    if (!rect) return;
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    // Downwards is negative: with a step of 40, row 2 hangs 80 below the parent's top edge.
    rect->anchoredPosition = {0, -step * static_cast<float>(position)};
    rect->sizeDelta.x = 0;
    // The gap comes out of the row, not the step: a step of 40 gives a height of 34. The floor of
    // 1 covers steps of 6 or less.
    rect->sizeDelta.y = std::max(step - kGap, 1.0f);
}

void PlaceAcross(platform::SceneObject& row, int position, float step) {
    auto* rect = row.GetComponent<platform::LayoutRect>();
    if (!rect) return;
    const float start = platform::InterfaceDirection::RightToLeft() ? 1.f : 0.f;
    rect->anchorMin = {start, 0};
    rect->anchorMax = {start, 1};
    rect->pivot = {start, 0.5f};
    // Anchors and pivot share the starting edge, so only the sign differs: position 2 at step 40
    // lies at 80 or −80.
    const float along = start == 1 ? -step : step;
    rect->anchoredPosition = {along * static_cast<float>(position), 0};
    rect->sizeDelta.x = std::max(step - kGap, 1.0f);
    rect->sizeDelta.y = 0;
}

void SetHeight(platform::SceneObject& root, float height) {
    if (auto* rect = root.GetComponent<platform::LayoutRect>())
        rect->SetSizeWithCurrentAnchors(false, height);
}

void SetWidth(platform::SceneObject& root, float width) {
    if (auto* rect = root.GetComponent<platform::LayoutRect>())
        rect->SetSizeWithCurrentAnchors(true, width);
}

}  // namespace list_rows
