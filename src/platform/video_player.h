// Plays a video clip into a texture that the screen draws (a raw image shows texture()).
//
// Preparing starts a decoder thread that runs a few frames ahead; each frame, Update moves
// the play clock on by the frame's game time times playbackSpeed() (a time scale of 0 pauses
// it) and shows the latest decoded frame that is due: started at media time s, after e
// seconds of game time the frame due at s + e × speed is on screen. The play position (time()) is
// the presentation time of the frame on screen, so a clip whose frames stop coming stops moving, as
// a real player does. In lockstep runs (headless, fixed step) Update waits a bounded time for the
// frame that is due, so every run shows the same frames at the same frames of the loop.
//
// A clip that is missing, truncated or not a video is never prepared: the player logs the
// file and the decoder's reason, raises errorReceived and stays not prepared.
//
// State by frame, for a clip of length L:
//   Play()             playRequested; the decoder opens on its thread
//   first frame ready  isPrepared, prepareCompleted; playing starts, first frame shown
//   clock ≥ L, drained isPlaying false, time() = L, loopPointReached
//
// Sound plays only at speed 1: slowed sound is pitched down and smeared, and a sign is read
// from the hands, so at any other speed the routed source is paused, and it rejoins the
// picture at the play position when the speed is 1 again.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "platform/audio_clip.h"
#include "platform/audio_source.h"
#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/texture.h"
#include "platform/video_clip.h"

namespace platform {

class VideoDecodeWorker;

class VideoPlayer : public Behaviour {
    MIRELUNE_COMPONENT(VideoPlayer)
  public:
    VideoPlayer();
    ~VideoPlayer() override;

    std::string clipPath;  // a resource path, loaded when the player wakes
    bool playOnAwake = false;
    bool isLooping = false;
    bool sendFrameReadyEvents = false;

    Event<VideoPlayer&> prepareCompleted;
    Event<VideoPlayer&, long> frameReady;  // each frame shown, with its index
    Event<VideoPlayer&> loopPointReached;  // the end of the clip
    Event<VideoPlayer&, const std::string&> errorReceived;

    void SetClip(std::shared_ptr<const VideoClip> clip);
    const VideoClip* clip() const { return clip_.get(); }

    void Prepare();
    void Play();
    void Pause();
    // Stops, rewinds and releases the decoder; the last frame stays in texture().
    void Stop();

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    // The clip could not be opened or decoded (reported once through errorReceived).
    bool hasFailed() const { return failed_; }
    double time() const;
    void SetTime(double seconds);
    double length() const;
    long frame() const { return frame_; }
    // Media seconds per second of game time; 1 plays the clip as recorded.
    double playbackSpeed() const { return speed_; }
    // Keeps the play position; a speed that is not a positive number is refused (false).
    bool setPlaybackSpeed(double speed);
    // The target texture: empty until the clip is prepared, then its size.
    const Texture& texture() const { return texture_; }

    // Routes the clip's first audio track to a source.
    void SetTargetAudioSource(int track, AudioSource* source);
    AudioSource* GetTargetAudioSource(int track) const;

    static void SetLockstep(bool on) { lockstep_ = on; }
    static bool lockstep() { return lockstep_; }
    // How long lockstep waits for the decoder before the frame goes on without it.
    static constexpr std::chrono::milliseconds kLockstepWait{2000};

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    bool CompletePreparation();
    void StartPlaying();
    void Advance();
    bool ShowDueFrame();
    void ReachEnd();
    void PollAudio();
    void FollowWithSound();

    std::shared_ptr<const VideoClip> clip_;
    std::unique_ptr<VideoDecodeWorker> worker_;
    std::future<Result<std::shared_ptr<const AudioClip>>> audioLoad_;
    std::shared_ptr<const AudioClip> audio_;
    Ref<AudioSource> audioTarget_;
    Texture texture_;
    bool prepared_ = false;
    bool failed_ = false;
    bool playRequested_ = false;
    bool playing_ = false;
    bool ended_ = false;
    double clock_ = 0;  // media time the play clock has reached
    double shown_ = 0;  // presentation time of the frame on screen
    long frame_ = -1;
    double speed_ = 1;

    static inline bool lockstep_ = false;
};

}  // namespace platform
