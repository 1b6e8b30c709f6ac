/*
 * Shows and hides a panel by moving through an animation clip by hand. VisibilityChanged prepares
 * the clip's state and sets holding_; Update then shifts the state's time and samples the pose
 * until it reaches an end, where Release lets go. While holding_ is false, Update does nothing.
 */
#include "lib/hud/animated_active_hud_controller.h"

#include "lib/hud/reduce_motion.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(AnimatedActiveHUDController, "AnimatedActiveHUDController", HUDAnimController,
                  t.Field("showAnimation", &AnimatedActiveHUDController::showAnimation);)

platform::Animation* AnimatedActiveHUDController::player() {
    return GetComponent<platform::Animation>();
}

// Looks the state up anew on each call, so a clip that is no longer found ends the hold instead of
// leaving a stale pointer.
platform::AnimationState* AnimatedActiveHUDController::animState() {
    if (!holding_) return nullptr;
    platform::Animation* animation = player();
    platform::AnimationState* state = animation ? animation->State(showAnimation) : nullptr;
    if (!state) holding_ = false;
    return state;
}

void AnimatedActiveHUDController::Release() {
    // The state must be fetched before holding_ is cleared, because animState returns null
    // afterwards.
    if (platform::AnimationState* state = animState()) state->enabled = false;
    holding_ = false;
}

bool AnimatedActiveHUDController::fullVisible() {
    platform::AnimationState* state = animState();
    return !state || state->time >= state->length;
}

void AnimatedActiveHUDController::OnEnable() {
    // VisibilityChanged activates the object with visible already true, so this applies only when
    // something else enables a hidden panel.
    if (!visible) SetAlpha(0);
}

void AnimatedActiveHUDController::VisibilityChanged() {
    lastRealTime = Now();
    platform::Animation* animation = player();
    platform::AnimationState* state = animation ? animation->State(showAnimation) : nullptr;
    if (visible) gameObject().SetActive(true);
    if (!state) {
        // Without a clip there is nothing to play backwards: the panel goes at once.
        holding_ = false;
        if (!visible) gameObject().SetActive(false);
        return;
    }
    animation->Stop();
    state->enabled = true;
    state->weight = 1;
    // With speed 0 the player does not advance the clip itself, which leaves Update as the one
    // that moves its time.
    state->speed = 0;
    // Hiding starts from the clip's end even when it cuts a showing short.
    state->time = visible ? 0 : state->length;
    holding_ = true;
    if (ReduceMotion::On()) {
        state->time = state->length;
        animation->Sample();
        Release();
        if (!visible) gameObject().SetActive(false);
        return;
    }
    animation->Sample();
}

void AnimatedActiveHUDController::Update() {
    platform::AnimationState* state = animState();
    if (!state) return;
    UpdateDeltaTime();
    // At fadeSpeed 2 a clip of one second is through in half a second, in either direction.
    state->time += (visible ? 1 : -1) * DeltaTime * fadeSpeed;
    if (!visible && state->time <= 0) {
        // Clamped and sampled before the object goes, so it is left in the clip's first pose.
        state->time = 0;
        player()->Sample();
        Release();
        gameObject().SetActive(false);
        return;
    }
    if (visible && state->time >= state->length) {
        state->time = state->length;
        player()->Sample();
        Release();  // the clip rests on its last frame
        return;
    }
    player()->Sample();
}

}  // namespace VelkStandardExt::HUD
