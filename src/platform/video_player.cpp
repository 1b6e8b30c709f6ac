/*
 * Runs playback as a small state machine stepped by Update. Prepare creates the worker,
 * CompletePreparation polls it until a first frame exists, and from then on Advance moves clock_,
 * ShowDueFrame copies the due picture into texture_ and ReachEnd loops or finishes. A non-null
 * worker_ marks a session, which Stop ends by resetting the flags and both times. Event listeners
 * may call back into the player, so state is settled before most events and checked again after
 * some.
 */
#include "platform/video_player.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/video_decode_worker.h"

namespace platform {

// The registered name "clip" is the path string; Awake loads clip_ from it.
MIRELUNE_REGISTER(VideoPlayer, "VideoPlayer", Behaviour, t.Field("clip", &VideoPlayer::clipPath);
                  t.Field("playOnAwake", &VideoPlayer::playOnAwake);
                  t.Field("isLooping", &VideoPlayer::isLooping);
                  t.Field("sendFrameReadyEvents", &VideoPlayer::sendFrameReadyEvents);
                  t.Operation("Play", &VideoPlayer::Play); t.Operation("Stop", &VideoPlayer::Stop);
                  t.Operation("Pause", &VideoPlayer::Pause);)

VideoPlayer::VideoPlayer() = default;
// Defined here because the header only forward-declares VideoDecodeWorker, and unique_ptr needs
// the full type to delete it.
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Awake() {
    // A clip already given through SetClip wins over the path.
    if (!clipPath.empty() && !clip_) {
        clip_ = VideoClip::Load(clipPath);
        if (!clip_) Log::Error("VideoPlayer " + gameObject().Path() + ": no clip " + clipPath);
    }
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> clip) {
    if (clip_ == clip) return;
    Stop();
    clip_ = std::move(clip);
}

void VideoPlayer::Prepare() {
    // A failed worker also stays in worker_, so after a failure another attempt needs Stop first.
    if (!clip_ || worker_) return;
    failed_ = false;
    worker_ = std::make_unique<VideoDecodeWorker>(clip_->file);
    // The sound is loaded only for a source routed before this point. The task holds its own copy
    // of the file name and does not touch the player from its thread.
    if (audioTarget_ && clip_->info.hasAudio)
        audioLoad_ = std::async(std::launch::async,
                                [file = clip_->file] { return AudioClip::Decode(file); });
}

void VideoPlayer::Play() {
    if (!clip_) return;
    // Remembered so that CompletePreparation can start playback later; Pause clears it, which also
    // cancels a start still waiting.
    playRequested_ = true;
    if (!worker_) Prepare();
    if (prepared_) StartPlaying();
}

void VideoPlayer::Pause() {
    playRequested_ = false;
    playing_ = false;
    if (AudioSource* a = audioTarget_.get()) a->Pause();
}

void VideoPlayer::Stop() {
    worker_.reset();
    // Letting go of a std::async future waits for its task, so no sound decode is running after
    // this line.
    audioLoad_ = {};
    prepared_ = failed_ = playRequested_ = playing_ = ended_ = false;
    clock_ = shown_ = 0;
    frame_ = -1;
    if (AudioSource* a = audioTarget_.get()) a->Stop();
}

// The last frame starts before the clip ends (0.9 in a 1 s clip of ten frames), so the end has to
// be reported from length().
double VideoPlayer::time() const { return ended_ ? length() : shown_; }

void VideoPlayer::SetTime(double seconds) {
    if (!worker_) return;
    seconds = std::clamp(seconds, 0.0, std::max(0.0, length()));
    clock_ = shown_ = seconds;
    ended_ = false;
    worker_->Seek(seconds);
    if (AudioSource* a = audioTarget_.get()) a->SetTime(seconds);
}

double VideoPlayer::length() const { return clip_ ? clip_->length() : 0; }

bool VideoPlayer::setPlaybackSpeed(double speed) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(speed > 0) || !std::isfinite(speed)) return false;
    if (speed == speed_) return true;
    speed_ = speed;
    FollowWithSound();
    return true;
}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
    if (track == 0) audioTarget_.Reset(source);
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
    return track == 0 ? audioTarget_.get() : nullptr;
}

bool VideoPlayer::CompletePreparation() {
    if (lockstep_) worker_->WaitUntilOpened(kLockstepWait);
    switch (worker_->state()) {
        case VideoDecodeWorker::State::Opening:
            return false;
        case VideoDecodeWorker::State::Failed:
            // Update comes back here each frame while the worker is failed; the flag keeps the log
            // and the event to one per preparation.
            if (!failed_) {
                failed_ = true;
                // A copy, because a listener may call Stop and destroy the worker that reported
                // it.
                const std::string why = worker_->error();
                Log::Error("VideoPlayer " + gameObject().Path() + ": cannot play " + clip_->path +
                           ": " + why);
                errorReceived.Invoke(*this, why);
            }
            return false;
        case VideoDecodeWorker::State::Ready:
            break;
    }
    if (!worker_->HasFirstFrame()) return false;
    const VideoInfo info = worker_->info();
    if (texture_.Width() != info.width || texture_.Height() != info.height)
        texture_.Resize(info.width, info.height);
    prepared_ = true;
    ShowDueFrame();
    prepareCompleted.Invoke(*this);
    // A prepareCompleted listener may have called Stop, so prepared_ is tested again; returning it
    // keeps Update from using a released worker.
    if (playRequested_ && prepared_) StartPlaying();
    return prepared_;
}

void VideoPlayer::StartPlaying() {
    if (ended_) SetTime(0);
    playing_ = true;
    PollAudio();
}

void VideoPlayer::PollAudio() {
    if (audioLoad_.valid() &&
        (lockstep_ || audioLoad_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
        auto decoded = audioLoad_.get();
        if (decoded) {
            audio_ = *decoded;
        } else {
            Log::Info("VideoPlayer " + gameObject().Path() + ": no sound: " + decoded.error());
        }
        if (AudioSource* a = audioTarget_.get(); a && audio_) {
            a->SetClip(audio_);
            a->SetTime(time());
        }
    }
    FollowWithSound();
}

void VideoPlayer::FollowWithSound() {
    AudioSource* a = audioTarget_.get();
    // A source that has since been given another clip is left alone.
    if (!a || !audio_ || a->clip() != audio_.get()) return;
    if (speed_ != 1 || !playing_) {
        if (a->isPlaying()) a->Pause();
        return;
    }
    // A sound track shorter than the picture has ended; starting it again would loop it.
    if (!a->isPlaying() && time() < a->clipLength()) {
        a->SetTime(time());
        a->Play();
    }
}

bool VideoPlayer::ShowDueFrame() {
    double at = 0;
    bool shown = false;
    // Lockstep: every frame due at the clock must be decoded before the due one is chosen;
    // the bound keeps a queue full of due frames from turning into an endless loop.
    for (size_t round = 0; round <= VideoDecodeWorker::kQueueFrames * 4; ++round) {
        if (lockstep_) worker_->WaitForFrameAfter(clock_, kLockstepWait);
        if (!worker_->TakeFrameAt(clock_, texture_, at)) break;
        shown = true;
        if (!lockstep_) break;
    }
    if (!shown) return false;
    shown_ = at;
    // Counts pictures shown, not positions in the clip: several frames taken in one call add one,
    // and a seek or loop does not reset it.
    ++frame_;
    if (sendFrameReadyEvents) frameReady.Invoke(*this, frame_);
    return true;
}

void VideoPlayer::ReachEnd() {
    if (isLooping) {
        // Rewinds before the event, so listeners see the new position; any overrun past the end is
        // dropped.
        SetTime(0);
        loopPointReached.Invoke(*this);
        return;
    }
    playing_ = false;
    playRequested_ = false;
    ended_ = true;
    loopPointReached.Invoke(*this);
}

void VideoPlayer::Advance() {
    clock_ += Time::deltaTime() * speed_;
    ShowDueFrame();
    // Container lengths and frame times disagree by rounding; past the end by half a second,
    // a frame that never comes is not waited for.
    if (clock_ >= length() && (worker_->Drained() || clock_ >= length() + 0.5)) ReachEnd();
}

void VideoPlayer::Update() {
    if (!worker_) return;
    if (!prepared_ && !CompletePreparation()) return;
    PollAudio();
    if (playing_) Advance();
}

}  // namespace platform
