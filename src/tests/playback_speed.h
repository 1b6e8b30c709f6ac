// The playback speeds a learner may pick for the sign library's player, and the one kept
// for the next runs: the preference "SignPlaybackSpeed" holds it as a percentage, so a
// stored value is exact. Exams always play at 1.
#pragma once

#include <array>

namespace playback_speed {

inline constexpr const char* kPreference = "SignPlaybackSpeed";
inline constexpr std::array<double, 3> kChoices{0.5, 0.75, 1};

// The position of `speed` among kChoices, or -1.
int IndexOf(double speed);
// The stored speed; 1 when none is stored or the stored one is not a choice.
double Stored();
// Keeps `speed` when it is one of the choices; false (and nothing kept) otherwise.
bool Store(double speed);

}  // namespace playback_speed
