/*
 * Plays a clip by copying, on each Update, as many of its frames as the game time covers into the
 * shared output mix. The position counts stereo frames and must not pass the clip's end, because
 * Update subtracts it from an unsigned total. Pause keeps the position for the next Play, while
 * Stop clears it together with the rounding remainder.
 */
#include "platform/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_mixer.h"
#include "platform/audio_output.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace platform {

MIRELUNE_REGISTER(AudioSource, "AudioSource", Behaviour, t.Field("clip", &AudioSource::clipPath);
                  t.Field("playOnAwake", &AudioSource::playOnAwake);
                  t.Field("loop", &AudioSource::loop); t.Field("volume", &AudioSource::volume);
                  t.Field("mute", &AudioSource::mute); t.Field("mixer", &AudioSource::mixer);
                  t.Field("mixerParameter", &AudioSource::mixerParameter);
                  t.Operation("Play", &AudioSource::Play); t.Operation("Stop", &AudioSource::Stop);
                  t.Operation("Pause", &AudioSource::Pause);)

void AudioSource::Awake() {
    // A clip already given through SetClip wins over the path.
    if (clipPath.empty() || clip_) return;
    auto loaded = AudioClip::Load(clipPath);
    if (!loaded) {
        Log::Error("AudioSource " + gameObject().Path() + ": " + loaded.error());
        return;
    }
    clip_ = *loaded;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::Play() {
    if (!clip_) return;
    if (position_ >= clip_->frames()) position_ = 0;
    playing_ = true;
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0;
    carry_ = 0;
}

void AudioSource::Pause() { playing_ = false; }

double AudioSource::time() const { return static_cast<double>(position_) / AudioClip::kRate; }

void AudioSource::SetTime(double seconds) {
    const size_t frames = clip_ ? clip_->frames() : 0;
    // Clamped to the clip at both ends; without a clip the position is 0.
    position_ = std::min(frames, static_cast<size_t>(std::max(0.0, seconds) * AudioClip::kRate));
}

float AudioSource::Gain() const {
    if (mute) return 0;
    float gain = volume;
    if (!mixer.empty()) gain *= AudioMixer::Get(mixer).Gain(mixerParameter);
    return gain;
}

void AudioSource::Update() {
    if (!playing_ || !clip_) return;
    size_t wanted = AudioOutput::FramesFor(Time::deltaTime(), carry_);
    const size_t total = clip_->frames();
    size_t offset = 0;
    // A frame may cross the clip's end. With 1000 frames, position 900 and 800 wanted, a looping
    // source mixes 100 at offset 0, rewinds and mixes 700 at offset 100.
    while (wanted > 0 && playing_) {
        const size_t n = std::min(wanted, total - position_);
        AudioOutput::Mix(clip_->samples.data() + position_ * AudioClip::kChannels, n, Gain(),
                         offset);
        position_ += n;
        offset += n;
        wanted -= n;
        if (position_ < total) continue;
        // An empty clip must not loop: nothing would be taken from the wanted count and the loop
        // would never end.
        if (loop && total > 0) {
            position_ = 0;
        } else {
            playing_ = false;
            position_ = 0;
        }
    }
}

}  // namespace platform
