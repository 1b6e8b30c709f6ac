/*
 * Keeps a row of toggles in step with the playback speed. A toggle's change calls Choose, which
 * hands the speed to the player, or stores it when there is no player, and then redraws the row
 * from the stored speed. Start connects the toggles, and OnEnable redraws the row whenever the
 * object is enabled.
 */
#include "tests/playback_speed_choice.h"

#include "tests/playback_speed.h"

MIRELUNE_REGISTER(PlaybackSpeedChoice, "PlaybackSpeedChoice", platform::Behaviour,
                  t.Field("player", &PlaybackSpeedChoice::player);
                  t.Field("toggles", &PlaybackSpeedChoice::toggles);
                  t.Operation("Choose", &PlaybackSpeedChoice::Choose);)

void PlaybackSpeedChoice::Start() {
    // The listener ignores the new state: switching off the toggle that is on chooses it again,
    // which keeps it on.
    for (size_t i = 0; i < toggles.size(); ++i)
        if (platform::Toggle* t = toggles[i].get())
            t->onValueChanged.AddListener([this, i](bool) { Choose(static_cast<int>(i)); });
    ShowSpeed(playback_speed::Stored());
}

void PlaybackSpeedChoice::OnEnable() { ShowSpeed(playback_speed::Stored()); }

void PlaybackSpeedChoice::Choose(int index) {
    if (index < 0 || static_cast<size_t>(index) >= toggles.size() ||
        static_cast<size_t>(index) >= playback_speed::kChoices.size())
        return;
    const double speed = playback_speed::kChoices[static_cast<size_t>(index)];
    if (MovieQuestionNewGUI* p = player.get())
        p->SetPlaybackSpeed(speed);
    else
        (void)playback_speed::Store(speed);
    ShowSpeed(playback_speed::Stored());
}

void PlaybackSpeedChoice::ShowSpeed(double speed) {
    const int chosen = playback_speed::IndexOf(speed);
    // Setting the toggles without notifying keeps this redraw from calling Choose again.
    for (size_t i = 0; i < toggles.size(); ++i)
        if (platform::Toggle* t = toggles[i].get())
            t->SetIsOnWithoutNotify(static_cast<int>(i) == chosen);
}
