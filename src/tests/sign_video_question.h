// The test player: plays the sign of the current question and restarts the answer timer
// once the clip has been shown. A Play while the player is off screen is kept (the last one
// wins) and played when the player becomes active.
#pragma once

#include <string>

#include "tests/question_display.h"
#include "tests/video_question_player.h"

class SignVideoQuestion : public VideoQuestionPlayer, public SignQuestionPlayer {
    MIRELUNE_COMPONENT(SignVideoQuestion)
  public:
    std::string signToPlay;
    std::string lastViewedSign;

    void Play(const std::string& signVideoPath) override;
    void Replay();
    void SetSliderValue(float value) { VideoQuestionPlayer::SetSliderValue(value); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::Task DoPlay(std::string signVideoPath);
};
