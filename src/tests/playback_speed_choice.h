// The speed buttons of the browsing player: one toggle per speed of playback_speed::kChoices,
// in that order, with the player's speed on and the others off. Choosing one sets the
// player's speed; choosing the one that is on keeps it on.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/toggle.h"
#include "tests/movie_question_new_gui.h"

class PlaybackSpeedChoice : public platform::Behaviour {
    MIRELUNE_COMPONENT(PlaybackSpeedChoice)
  public:
    platform::Ref<MovieQuestionNewGUI> player;
    std::vector<platform::Ref<platform::Toggle>> toggles;

    // The toggle at `index` is chosen; an index outside the toggles changes nothing.
    void Choose(int index);

  protected:
    void Start() override;
    void OnEnable() override;

  private:
    void ShowSpeed(double speed);
};
