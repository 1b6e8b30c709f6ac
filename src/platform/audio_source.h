// Plays one sound clip into the audio output. The play position follows game time, like
// everything else in the frame loop, so a time scale of 0 pauses the sound too.
#pragma once

#include <memory>
#include <string>

#include "platform/audio_clip.h"
#include "platform/behaviour.h"

namespace platform {

class AudioSource : public Behaviour {
    MIRELUNE_COMPONENT(AudioSource)
  public:
    std::string clipPath;  // a resource path, loaded when the source wakes
    bool playOnAwake = false;
    bool loop = false;
    float volume = 1;
    bool mute = false;
    std::string mixer;           // an AudioMixer by name; empty: none
    std::string mixerParameter;  // the mixer's exposed volume this source follows

    void SetClip(std::shared_ptr<const AudioClip> clip);
    const AudioClip* clip() const { return clip_.get(); }
    double clipLength() const { return clip_ ? clip_->length() : 0; }

    void Play();
    void Stop();
    void Pause();
    bool isPlaying() const { return playing_; }
    double time() const;
    void SetTime(double seconds);
    float Volume() const { return volume; }
    void SetVolume(float v) { volume = v < 0 ? 0 : v > 1 ? 1 : v; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float Gain() const;

    std::shared_ptr<const AudioClip> clip_;
    size_t position_ = 0;  // in frames of the clip
    double carry_ = 0;
    bool playing_ = false;
};

}  // namespace platform
