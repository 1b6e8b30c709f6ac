/*
 * Plays one question clip and keeps the seek bar, label, surface and end controls in step with it.
 * PlayLoaded is a coroutine that awaits three waits in turn, each polling the player once a frame,
 * and closes with ShowEnd whether or not the clip could be prepared. Alongside it, Update moves
 * the seek bar while the player runs, and sliderMoved turns a drag into a seek. Both directions
 * share localChange, which tells the code's own moves from the user's. Unset references are
 * skipped, so a screen may lack some of the parts.
 */
#include "tests/video_question_player.h"

#include "lib/hud/countdown.h"
#include "lib/utils/ui_util.h"
#include "platform/log.h"
#include "platform/time.h"

using platform::NextFrame;
using platform::Task;

MIRELUNE_REGISTER(VideoQuestionPlayer, "VideoQuestionPlayer", platform::Behaviour,
                  t.Field("texture", &VideoQuestionPlayer::texture);
                  t.Field("slider", &VideoQuestionPlayer::slider);
                  t.Field("timer", &VideoQuestionPlayer::timer);
                  t.Field("questionTimeLength", &VideoQuestionPlayer::questionTimeLength);
                  t.Field("image", &VideoQuestionPlayer::image);
                  t.Field("controls", &VideoQuestionPlayer::controls);
                  t.Field("unplayableNotice", &VideoQuestionPlayer::unplayableNotice);
                  t.Field("localChange", &VideoQuestionPlayer::localChange);
                  t.Operation("sliderMoved", &VideoQuestionPlayer::sliderMoved);)

std::string VideoQuestionPlayer::LengthText(double seconds) {
    std::string minutes, secs;
    VelkStandardExt::HUD::SplitMinutesSeconds(seconds, minutes, secs);
    return minutes + ":" + secs;
}

void VideoQuestionPlayer::SetSliderValue(float value) {
    if (!slider) return;
    // The listener added in Start calls sliderMoved on a change of the bar. Without the flag, each
    // move made by Update would come back as a seek.
    localChange = true;
    slider->SetValue(value);
    localChange = false;
}

void VideoQuestionPlayer::sliderMoved(float value) {
    if (localChange || !texture) return;
    // The bar holds a fraction of the clip: 0.25 on a 40 s clip seeks to 10 s.
    texture->SetTime(texture->length() * value);
}

void VideoQuestionPlayer::Start() {
    if (!texture) texture.Reset(gameObject().GetComponentInChildren<platform::VideoPlayer>(true));
    if (slider) slider->onValueChanged.AddListener([this](float v) { sliderMoved(v); });
    if (image && texture) image->SetTexture(&texture->texture());
    HideControls();
}

// OnDisable can cut the routine off at any step, so the screen is brought back to a blank state
// here.
void VideoQuestionPlayer::OnEnable() {
    HideControls();
    SetSliderValue(0);
    ShowSurface(false);
    ShowUnplayable(false);
}

void VideoQuestionPlayer::OnDisable() {
    // The routine ends with the object; the clip must not play on unseen.
    playing = {};
    if (texture) texture->Stop();
}

void VideoQuestionPlayer::Update() {
    platform::VideoPlayer* player = texture.get();
    // The length check also keeps the division below from dividing by zero.
    if (!player || !player->isPlaying() || player->length() <= 0) return;
    SetSliderValue(static_cast<float>(player->time() / player->length()));
}

void VideoQuestionPlayer::StopPlaying() {
    if (playing) StopCoroutine(playing);
    playing = {};
}

void VideoQuestionPlayer::HideControls() {
    for (auto& control : controls)
        if (control) control->SetActive(false);
}

void VideoQuestionPlayer::FadeControls(bool visible) {
    for (auto& control : controls) {
        platform::SceneObject* c = control.get();
        // Fading out skips controls that are already inactive; fading in goes through for all that
        // are set.
        if (!c || (!visible && !c->activeSelf())) continue;
        VelkStandardExt::UIUtil::SetFadeEnable(*c, visible);
    }
}

void VideoQuestionPlayer::ShowUnplayable(bool visible) {
    if (platform::SceneObject* notice = unplayableNotice.get()) notice->SetActive(visible);
}

void VideoQuestionPlayer::ShowSurface(bool visible) {
    if (platform::RawImage* surface = image.get()) {
        if (visible && texture) surface->SetTexture(&texture->texture());
        surface->SetEnabled(visible);
    }
}

// Both arguments are taken by value because the routine runs on over many frames after its caller
// has moved on.
Task VideoQuestionPlayer::PlayLoaded(std::shared_ptr<const platform::VideoClip> clip,
                                     std::string errorPath) {
    if (!clip) platform::Log::Error(errorPath + ": no such clip in the resource store");
    ShowSurface(false);
    ShowUnplayable(!clip);
    if (texture) {
        texture->SetClip(clip);
        texture->Stop();
        (void)texture->setPlaybackSpeed(StartSpeed());
    }
    // Undoes the lock that ShowEnd put on the bar after the previous clip.
    if (slider) slider->SetInteractable(true);
    FadeControls(false);
    if (texture) texture->Play();

    // Read once, so the label and the end that WatchUntilEnd compares against agree.
    const double length = texture ? texture->length() : 0;
    if (questionTimeLength) questionTimeLength->SetText(LengthText(length));
    SetSliderValue(0);

    bool ready = false;
    co_await WaitUntilPrepared(errorPath, ready);
    if (ready) {
        co_await WaitUntilMoving();
        ShowSurface(true);
        co_await WatchUntilEnd(length);
    }
    ShowEnd();
}

// The result comes back through `ready`, which stays false on a timeout. Both references point
// into PlayLoaded's frame, which stays suspended during the wait.
Task VideoQuestionPlayer::WaitUntilPrepared(const std::string& errorPath, bool& ready) {
    float stall = 0;
    while (!(texture && texture->isPrepared())) {
        co_await NextFrame{};
        // A failure brings up the notice at once, while the loop runs on to its time limit.
        if (texture && texture->hasFailed()) ShowUnplayable(true);
        stall += platform::Time::deltaTime();
        if (stall > kNotReadySeconds) {
            platform::Log::Error(errorPath + " video not ready!");
            ShowUnplayable(true);
            co_return;
        }
    }
    ready = true;
}

Task VideoQuestionPlayer::WaitUntilMoving() {
    if (texture) texture->SetTime(0);
    double last = 0;
    float stall = 0;
    // Running out of time is no error here: the surface is shown anyway, and WatchUntilEnd then
    // decides whether the clip has stalled.
    while (texture && texture->time() == last && stall <= kStartSeconds) {
        stall += platform::Time::deltaTime();
        last = texture->time();
        co_await NextFrame{};
    }
}

Task VideoQuestionPlayer::WatchUntilEnd(double length) {
    float stall = 0;
    // No real position is -1, so the first pass counts as movement.
    double last = -1;
    while (texture && texture->time() < length) {
        const double position = texture->time();
        // Any change counts, so a seek backwards also restarts the stall count.
        if (position != last) {
            stall = 0;
        } else {
            // Counted in clip time, so a still passage of a clip counts the same at every speed.
            stall += platform::Time::deltaTime() * static_cast<float>(texture->playbackSpeed());
            // At speed 0.5 the limit takes 2 s of game time, at speed 2 half a second.
            if (stall > kStallSeconds) co_return;
        }
        last = position;
        co_await NextFrame{};
    }
}

void VideoQuestionPlayer::ShowEnd() {
    // Stopping comes first: Update leaves the bar alone once the player is no longer playing, so
    // it stays at 1.
    if (texture) texture->Stop();
    SetSliderValue(1);
    if (slider) slider->SetInteractable(false);
    FadeControls(true);
    if (timer) timer->Release();
    // Cleared before the hook, so a routine that an override starts and stores here is not wiped.
    playing = {};
    OnPlaybackEnded();
}
