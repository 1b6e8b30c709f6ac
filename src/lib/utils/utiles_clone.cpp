/*
 * Copies scene objects through the scene loader and then settles their name and placement. The
 * object forms share CopyUnder, which logs a failed copy and returns null, so they only have to
 * pass the null on. Copies wanted at a world position go through PlaceInWorld, while CloneInPlace
 * restates the source's local layout. The component templates in the header use Counterpart to
 * find their component in the finished copy.
 */
#include "lib/utils/utiles_clone.h"

#include "lib/utils/util_log.h"
#include "platform/layout_rect.h"
#include "platform/scene_loader.h"

namespace VelkStandardExt::UTILES {
namespace {

platform::SceneObject* CopyUnder(platform::SceneObject& source, platform::SceneObject* parent) {
    auto copy = platform::SceneLoader::Instantiate(source, parent);
    if (!copy) {
        UtilLog(UtilLogLevel::Error, "Unable to clone " + source.Path() + ": " + copy.error());
        return nullptr;
    }
    (*copy)->SetName(source.name());
    return *copy;
}

// The rotation a rectangle shows in the world: its own and its ancestors' rectangles'.
float WorldRotation(const platform::LayoutRect* rect) {
    // Angles add up along the chain: 30 degrees under a parent at 45 shows as 75. A null rectangle
    // gives 0, which is what a root needs.
    float degrees = 0;
    for (; rect; rect = rect->parentRect()) degrees += rect->rotation;
    return degrees;
}

// Places the copy's rectangle at a world position and rotation, keeping the source's scale.
void PlaceInWorld(platform::SceneObject& copy, const platform::SceneObject& source,
                  platform::Vector3 position, float rotation) {
    auto* rect = copy.GetComponent<platform::LayoutRect>();
    auto* original = source.GetComponent<platform::LayoutRect>();
    if (!rect) return;
    // The field is relative to the parent, so the ancestors' share is taken off: 90 wanted under
    // parents totalling 30 is stored as 60.
    rect->rotation = rotation - WorldRotation(rect->parentRect());
    rect->SetPosition(position);
    if (original) rect->localScale = original->localScale;
}

}  // namespace

platform::SceneObject* Create(std::string_view name) {
    auto copy = platform::SceneLoader::Instantiate(name, nullptr);
    if (!copy) {
        // Two lines are logged, first the name asked for and then the loader's own reason.
        UtilLog(UtilLogLevel::Error, "Unable to find " + std::string(name));
        UtilLog(UtilLogLevel::Error, copy.error());
        return nullptr;
    }
    return *copy;
}

platform::SceneObject* Clone(AnyObject obj) {
    platform::SceneObject* source = obj.get();
    return source ? CopyUnder(*source, nullptr) : nullptr;
}

platform::SceneObject* CloneInPlace(AnyObject obj) {
    platform::SceneObject* source = obj.get();
    if (!source) return nullptr;
    platform::SceneObject* copy = CopyUnder(*source, source->parent());
    if (!copy) return nullptr;
    // Restated after waking: a copy's components may move it while they wake (layout).
    auto* from = source->GetComponent<platform::LayoutRect>();
    auto* to = copy->GetComponent<platform::LayoutRect>();
    if (from && to) {
        to->anchorMin = from->anchorMin;
        to->anchorMax = from->anchorMax;
        to->anchoredPosition = from->anchoredPosition;
        to->sizeDelta = from->sizeDelta;
        to->rotation = from->rotation;
        to->localScale = from->localScale;
        to->positionZ = from->positionZ;
    }
    return copy;
}

platform::SceneObject* CloneWithParent(AnyObject obj, AnyObject parent, platform::Vector3 position,
                                       float rotation) {
    platform::SceneObject* source = obj.get();
    if (!source) return nullptr;
    // A null parent is allowed and makes the copy a root.
    platform::SceneObject* copy = CopyUnder(*source, parent.get());
    if (copy) PlaceInWorld(*copy, *source, position, rotation);
    return copy;
}

platform::SceneObject* CloneAtTrans(AnyObject obj, AnyObject target) {
    platform::SceneObject* source = obj.get();
    platform::SceneObject* at = target.get();
    // Both objects are checked before copying, so a missing target leaves no stray copy in the
    // scene.
    if (!source || !at) return nullptr;
    platform::SceneObject* copy = CopyUnder(*source, source->parent());
    if (!copy) return nullptr;
    // A target without a rectangle gives no position, and the copy then stays as it was
    // instantiated.
    if (auto* targetRect = at->GetComponent<platform::LayoutRect>())
        PlaceInWorld(*copy, *source, targetRect->position(), WorldRotation(targetRect));
    return copy;
}

namespace detail {

// Matches by rank among live components of the same exact type, not by list index, so destroyed or
// other components in between do not shift the result. The source's second image finds the copy's
// second image.
platform::Component* Counterpart(const platform::Component& original, platform::SceneObject* copy) {
    if (!copy) return nullptr;
    const auto& from = original.gameObject().components();
    int rank = 0;  // which of the source's components of this exact type it is
    for (auto& c : from) {
        if (c.get() == &original) break;
        if (!c->IsDestroyed() && &c->type() == &original.type()) ++rank;
    }
    // The rank is tested last in the condition, so it drops only on a live component of the right
    // type. Rank 1 skips the first match and returns the second.
    for (auto& c : copy->components())
        if (!c->IsDestroyed() && &c->type() == &original.type() && rank-- == 0) return c.get();
    return nullptr;
}

}  // namespace detail

}  // namespace VelkStandardExt::UTILES
