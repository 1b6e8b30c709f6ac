// A fade group scales the opacity of its object and everything below it, and can make the
// subtree ignore input.
#pragma once

#include "platform/behaviour.h"

namespace platform {

class SceneObject;

class FadeGroup : public Behaviour {
    MIRELUNE_COMPONENT(FadeGroup)
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value < 0 ? 0 : value > 1 ? 1 : value; }

    // The product of the enabled groups from the object up to the root (or to a group that
    // ignores its parents).
    static float EffectiveAlpha(const SceneObject& object);
    static bool IsInteractable(const SceneObject& object);
    static bool BlocksRaycasts(const SceneObject& object);
};

}  // namespace platform
