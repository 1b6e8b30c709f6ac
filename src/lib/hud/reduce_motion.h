// The interface widgets' view of the user's "reduce motion" choice (see platform's).
#pragma once

#include "platform/reduce_motion.h"

namespace VelkStandardExt::HUD {

using ReduceMotion = platform::ReduceMotion;

}  // namespace VelkStandardExt::HUD
