// The browsing player of the sign library: plays the sign chosen in the browsing list, tells
// the category browser which sign is playing, and unlocks the list's Next button when the
// clip has been shown. A clip missing under its resource path is looked for under its
// original path. Clips play at the learner's chosen speed (playback_speed.h).
#pragma once

#include <string>

#include "platform/audio_source.h"
#include "tests/video_question_player.h"

class MovieQuestionNewGUI : public VideoQuestionPlayer {
    MIRELUNE_COMPONENT(MovieQuestionNewGUI)
  public:
    static MovieQuestionNewGUI* instance;
    static MovieQuestionNewGUI* Instance() { return instance; }

    // The category browser; it is sent "SetItemIndex" with the path of each sign played.
    platform::Ref<platform::SceneObject> progrssSlider;
    platform::Ref<platform::AudioSource> audioSource;

    void Play(const std::string& signVideoPath, const std::string& signOrigPath);
    void SetSliderValue(float value) { VideoQuestionPlayer::SetSliderValue(value); }
    double PlaybackSpeed() const;
    // Keeps a speed of playback_speed::kChoices for the next runs and applies it to the clip
    // on screen, which keeps its place; any other speed changes nothing.
    void SetPlaybackSpeed(double speed);

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void OnPlaybackEnded() override;
    double StartSpeed() const override { return PlaybackSpeed(); }

  private:
    platform::Task DoPlay(std::string signVideoPath, std::string signOrigPath);
    platform::Task LoadClip(std::string path, std::shared_ptr<const platform::VideoClip>& out);
};
