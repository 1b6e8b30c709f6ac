/*
 * Walks from an object up through its ancestors and combines the enabled fade groups met on the
 * way: opacities multiply, and one false flag is enough to make the answer false. An object with
 * no groups is opaque, interactable and blocks raycasts.
 */
#include "platform/fade_group.h"

#include "platform/scene_object.h"

namespace platform {

MIRELUNE_REGISTER(FadeGroup, "FadeGroup", Behaviour, t.Field("alpha", &FadeGroup::alpha);
                  t.Field("interactable", &FadeGroup::interactable);
                  t.Field("blocksRaycasts", &FadeGroup::blocksRaycasts);
                  t.Field("ignoreParentGroups", &FadeGroup::ignoreParentGroups);)

namespace {

template <class F>
void WalkGroups(const SceneObject& object, F&& visit) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (FadeGroup* g : o->GetComponents<FadeGroup>()) {
            if (!g->enabled()) continue;
            visit(*g);
            // Checked after the visit, so the group that cuts off its parents still counts itself.
            if (g->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float FadeGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1;
    // Two nested groups at 0.5 give 0.25.
    WalkGroups(object, [&](FadeGroup& g) { a *= g.alpha; });
    return a;
}

bool FadeGroup::IsInteractable(const SceneObject& object) {
    bool yes = true;
    WalkGroups(object, [&](FadeGroup& g) { yes = yes && g.interactable; });
    return yes;
}

bool FadeGroup::BlocksRaycasts(const SceneObject& object) {
    bool yes = true;
    WalkGroups(object, [&](FadeGroup& g) { yes = yes && g.blocksRaycasts; });
    return yes;
}

}  // namespace platform
