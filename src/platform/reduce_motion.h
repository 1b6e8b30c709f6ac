// The user's "reduce motion" choice, the preference "ReduceMotion" (1: on). While it is on,
// nothing on screen slides, flies in or turns: whatever would move is placed at its end at
// once, and fades last at most kFadeSeconds.
#pragma once

#include <algorithm>

#include "platform/prefs.h"

namespace platform {

struct ReduceMotion {
    static constexpr const char* kPreference = "ReduceMotion";
    static constexpr float kFadeSeconds = 0.1f;

    static bool On() { return Prefs::GetInt(kPreference, 0) == 1; }
    static void Set(bool on) { Prefs::SetInt(kPreference, on ? 1 : 0); }

    // The length of a movement: none while motion is reduced.
    static float MoveSeconds(float seconds) { return On() ? 0 : seconds; }
    // The length of a fade: at most kFadeSeconds while motion is reduced.
    static float FadeSeconds(float seconds) {
        return On() ? std::min(seconds, kFadeSeconds) : seconds;
    }
    // A fade rate in alpha per second: at least a whole fade in kFadeSeconds while reduced.
    static float FadeSpeed(float perSecond) {
        return On() ? std::max(perSecond, 1 / kFadeSeconds) : perSecond;
    }
};

}  // namespace platform
