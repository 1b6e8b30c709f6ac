// The user's "reduce motion" choice, the preference "ReduceMotion" (1: on): moving
// transitions become plain fades of kFadeSeconds.
#pragma once

#include "platform/prefs.h"

namespace VelkStandardExt::HUD {

struct ReduceMotion {
    static constexpr const char* kPreference = "ReduceMotion";
    static constexpr float kFadeSeconds = 0.1f;
    static bool On() { return platform::Prefs::GetInt(kPreference, 0) == 1; }
};

}  // namespace VelkStandardExt::HUD
