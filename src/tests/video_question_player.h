// What the test player and the browsing player share: the seek bar that is both display and
// control, the clip length label, the video surface, the controls shown when a clip has
// ended, and the playback routine from loading on.
//
// Playback routine, frame by frame (a wait is one frame):
//   load      the clip becomes the player's clip; the surface is cleared (it would still
//             show the previous sign); controls fade out; playback starts
//   prepare   waits until the player is prepared; after 10 s of game time without it, the
//             error line is logged and the routine goes to the end. A clip that cannot be
//             played shows the unplayable notice in the surface's place
//   start     waits until the position moves (at most 10 s), then shows the surface
//   watch     follows the clip to its length; no movement for 1 s of clip time (game time
//             × the player's speed) counts as its end
//   end       player stopped, seek bar at the end and locked, controls faded in, answer
//             timer restarted
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/raw_image.h"
#include "platform/scene_object.h"
#include "platform/slider.h"
#include "platform/text.h"
#include "platform/video_clip.h"
#include "platform/video_player.h"
#include "tests/timer_new_gui.h"

class VideoQuestionPlayer : public platform::Behaviour {
    MIRELUNE_COMPONENT(VideoQuestionPlayer)
  public:
    static constexpr float kNotReadySeconds = 10;
    static constexpr float kStartSeconds = 10;
    static constexpr float kStallSeconds = 1;

    platform::Ref<platform::VideoPlayer> texture;
    platform::Ref<platform::Slider> slider;
    platform::Ref<TimerNewGUI> timer;
    platform::Ref<platform::Text> questionTimeLength;
    platform::Ref<platform::RawImage> image;
    std::vector<platform::Ref<platform::SceneObject>> controls;
    // Shown in the surface's place while the clip cannot be played (missing, damaged, never
    // prepared); its text is the screen's (a localized label).
    platform::Ref<platform::SceneObject> unplayableNotice;
    platform::CoroutineHandle playing;
    bool localChange = false;

    // Moves the seek bar without seeking.
    void SetSliderValue(float value);
    // A change of the seek bar: a user seek unless the code itself is moving it.
    void sliderMoved(float value);

    // "00:07", "01:15": a clip length as minutes and seconds.
    static std::string LengthText(double seconds);

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Steps from loading on, for a clip already found (or none); `errorPath` names the clip
    // in the not-ready line.
    platform::Task PlayLoaded(std::shared_ptr<const platform::VideoClip> clip,
                              std::string errorPath);
    // The end state's extra for a kind of player.
    virtual void OnPlaybackEnded() {}
    // The speed each clip starts at; exams play as recorded.
    virtual double StartSpeed() const { return 1; }
    void StopPlaying();

  private:
    platform::Task WaitUntilPrepared(const std::string& errorPath, bool& ready);
    platform::Task WaitUntilMoving();
    platform::Task WatchUntilEnd(double length);
    void ShowEnd();
    void HideControls();
    void FadeControls(bool visible);
    void ShowSurface(bool visible);
    void ShowUnplayable(bool visible);
};
