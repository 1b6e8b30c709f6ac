/*
 * Tests VideoPlayer end to end: real clips written by testclips, a real decoder thread and an
 * Engine stepped by hand. The suite setup writes the clips once, and each test gets its own engine
 * and player. Lockstep makes the player wait for the decoder, so a count of steps maps to a known
 * media time and the tests can name the exact frame on screen. StepUntil drives the loop to a
 * condition, and FrameIndexOf reads the frame number, modulo 10, from the texture.
 */
#include "platform/video_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "platform/audio_output.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/temp_folder_test.h"
#include "platform/time.h"
#include "platform/video_test_clips.h"

namespace platform {
namespace {

using testclips::FrameIndexOf;

constexpr double kStep = 1.0 / 60;
// 600 steps are 10 s of game time, well above the longest run here: a 2 s clip at speed 0.5 takes
// 4 s, or 240 steps.
constexpr int kFrameCap = 600;

// Clips written once for the whole suite: ten frames at 10 per second (1 s), twenty (2 s), one
// with sound, twenty frames whose sound ends after 0.5 s, one whose frames stop coming after
// 0.4 s, a truncated one, one damaged in the middle, and a file that is no video at all.
class VideoPlayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new test_support::TempFolder();
        std::filesystem::create_directories(*folder_ / "clips");
        ASSERT_TRUE(testclips::WriteClip(*folder_ / "clips/ten.mkv"));
        testclips::ClipSpec twenty;
        twenty.frames = 20;
        ASSERT_TRUE(testclips::WriteClip(*folder_ / "clips/twenty.mkv", twenty));
        testclips::ClipSpec gap;
        // In units of 1/10 s: the fifth frame is due at 0.4 s, the sixth not before 3.0 s and the
        // last at 3.4 s.
        gap.pts = {0, 1, 2, 3, 4, 30, 31, 32, 33, 34};
        ASSERT_TRUE(testclips::WriteClip(*folder_ / "clips/gap.mkv", gap));
        testclips::ClipSpec voiced;
        voiced.audioLevel = 8000;
        ASSERT_TRUE(testclips::WriteClip(*folder_ / "clips/voiced.mkv", voiced));
        // Copied from voiced to keep its sound level; with a level of 0, WriteClip would add no
        // sound track.
        testclips::ClipSpec shortSound = voiced;
        shortSound.frames = 20;
        shortSound.audioSeconds = 0.5;
        ASSERT_TRUE(testclips::WriteClip(*folder_ / "clips/short-sound.mkv", shortSound));
        folder_->Write("clips/garbage.mp4", "this is not a video at all");
        const std::string whole = folder_->Read("clips/ten.mkv");
        folder_->Write("clips/truncated.mkv", whole.substr(0, 150));
        std::string damaged = whole;
        // Only 64 bytes in the middle change, so the start of the file, which the decoder needs to
        // open it, stays whole.
        for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) damaged[i] = '\x5a';
        folder_->Write("clips/damaged.mkv", damaged);
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override {
        Resources::SetRoot(folder_->path());
        // Lockstep is a static switch shared by all players, so TearDown has to turn it off again
        // for tests outside this fixture.
        VideoPlayer::SetLockstep(true);
        player = SceneObject::Create("player")->AddComponent<VideoPlayer>();
    }
    void TearDown() override {
        VideoPlayer::SetLockstep(false);
        Resources::ClearCacheForTests();
    }

    // Frames until the predicate holds; false when the cap is reached first.
    template <class Pred>
    bool StepUntil(Pred done, int cap = kFrameCap) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last step.
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            engine.Step(kStep);
        }
        return done();
    }

    static test_support::TempFolder* folder_;
    // Built with the fixture, so it exists before SetUp creates the player's scene object.
    Engine engine;
    VideoPlayer* player = nullptr;
};
test_support::TempFolder* VideoPlayerTest::folder_ = nullptr;

TEST_F(VideoPlayerTest, PlaysEveryFrameOnGameTimeAndReportsTheEnd) {
    player->SetClip(VideoClip::Load("clips/ten"));
    ASSERT_NE(player->clip(), nullptr);
    EXPECT_NEAR(player->length(), 1.0, 0.01);
    player->sendFrameReadyEvents = true;
    std::vector<int> shown;
    // The texture already holds the new picture when the event is raised, so it can be read inside
    // the listener.
    player->frameReady.AddListener(
        [&](VideoPlayer& p, long) { shown.push_back(FrameIndexOf(p.texture())); });
    int ends = 0;
    player->loopPointReached.AddListener([&](VideoPlayer&) { ++ends; });

    player->Play();
    // Play only starts the worker; isPrepared can turn true no earlier than the next Update, even
    // in lockstep.
    EXPECT_FALSE(player->isPrepared());
    ASSERT_TRUE(StepUntil([&] { return player->isPrepared(); }));
    EXPECT_EQ(player->texture().Width(), 64);
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(StepUntil([&] { return !player->isPlaying(); }));

    // At 60 steps per second and 10 frames per second each picture stays for about six steps, so
    // none may be skipped or repeated.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ends, 1);
    // Exact, because after the end time() returns length() itself and not the last frame's 0.9.
    EXPECT_DOUBLE_EQ(player->time(), player->length());
}

TEST_F(VideoPlayerTest, TimeScaleZeroHoldsThePicture) {
    player->SetClip(VideoClip::Load("clips/ten"));
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->time() >= 0.3; }));
    Time::SetTimeScale(0);
    const double held = player->time();
    const int frame = FrameIndexOf(player->texture());
    // 90 steps would be 1.5 s at normal scale, more than the 0.7 s left, so a clock that still ran
    // would reach the end.
    for (int i = 0; i < 90; ++i) engine.Step(kStep);
    EXPECT_EQ(player->time(), held);
    EXPECT_EQ(FrameIndexOf(player->texture()), frame);
    EXPECT_TRUE(player->isPlaying());
    // The scale is global, so it is put back for later tests as well as to show that playback
    // resumes.
    Time::SetTimeScale(1);
    ASSERT_TRUE(StepUntil([&] { return player->time() > held; }));
}

TEST_F(VideoPlayerTest, SeekingShowsTheFrameAtThatTime) {
    player->SetClip(VideoClip::Load("clips/ten"));
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->isPrepared(); }));
    player->SetTime(0.55);
    engine.Step(kStep);
    EXPECT_EQ(FrameIndexOf(player->texture()), 5);
    // SetTime reports 0.55 at first; once a step has shown frame 5, the position becomes that
    // frame's own time, 0.5.
    EXPECT_NEAR(player->time(), 0.5, 0.01);
    player->SetTime(0.2);
    engine.Step(kStep);
    EXPECT_EQ(FrameIndexOf(player->texture()), 2);
}

TEST_F(VideoPlayerTest, FramesThatStopComingStopThePosition) {
    player->SetClip(VideoClip::Load("clips/gap"));
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->time() >= 0.4; }));
    for (int i = 0; i < 60; ++i) engine.Step(kStep);  // one second of game time
    // The clock has reached about 1.4 s by now, still short of the frame at 3.0 s, so the position
    // stays with the picture at 0.4.
    EXPECT_NEAR(player->time(), 0.4, 0.01);
    ASSERT_TRUE(StepUntil([&] { return !player->isPlaying(); }));
    EXPECT_EQ(FrameIndexOf(player->texture()), 9);
}

TEST_F(VideoPlayerTest, ClipsThatCannotPlayAreNeverPreparedAndSayWhy) {
    EXPECT_EQ(VideoClip::Load("clips/missing"), nullptr);
    EXPECT_EQ(VideoClip::Load(""), nullptr);
    for (const char* path : {"clips/garbage.mp4", "clips/truncated.mkv"}) {
        LogCapture log;
        // Unlike the missing paths above, an existing file yields a clip even when it cannot be
        // decoded; the failure shows up later, in the player's worker.
        auto clip = VideoClip::Load(path);
        ASSERT_NE(clip, nullptr) << path;
        std::vector<std::string> errors;
        // The listener holds a reference to this round's errors, so the one from the round before
        // must go before it can be called again.
        player->errorReceived.RemoveAllListeners();
        player->errorReceived.AddListener(
            [&](VideoPlayer&, const std::string& why) { errors.push_back(why); });
        player->SetClip(clip);
        player->Play();
        for (int i = 0; i < 120; ++i) engine.Step(kStep);
        EXPECT_FALSE(player->isPrepared()) << path;
        EXPECT_FALSE(player->isPlaying()) << path;
        // 120 steps poll the failed worker again and again, yet the listener may hear of it only
        // once.
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_TRUE(log.Contains(path)) << path;
        EXPECT_TRUE(log.Contains(errors[0])) << path;
    }
}

TEST_F(VideoPlayerTest, ADamagedFrameInTheMiddleDoesNotStopTheClip) {
    LogCapture log;
    player->SetClip(VideoClip::Load("clips/damaged"));
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->isPrepared(); }));
    ASSERT_TRUE(StepUntil([&] { return !player->isPlaying(); }));
    // At the end time() is the clip's length, about 1 s; a player that had been stopped would read
    // 0.
    EXPECT_GT(player->time(), 0.5);
}

TEST_F(VideoPlayerTest, StopReleasesTheDecoderAndKeepsTheLastPicture) {
    player->SetClip(VideoClip::Load("clips/ten"));
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->time() >= 0.3; }));
    // Whoever draws the texture may keep its address, so Stop must leave the same object in place
    // with its picture.
    const Texture* surface = &player->texture();
    player->Stop();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0);
    EXPECT_EQ(&player->texture(), surface);
    EXPECT_EQ(FrameIndexOf(player->texture()), 3);
    player->Play();  // prepares again and starts from the beginning
    ASSERT_TRUE(StepUntil([&] { return player->isPrepared(); }));
    EXPECT_EQ(FrameIndexOf(player->texture()), 0);
}

TEST_F(VideoPlayerTest, ClipRequestsLoadOffTheInterfaceThread) {
    VideoClipRequest found("clips/ten"), missing("clips/none");
    // Waits in real time, at most 500 × 10 ms = 5 s, and steps no engine: the requests have to
    // finish without the frame loop.
    for (int i = 0; i < 500 && !(found.isDone() && missing.isDone()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(found.isDone() && missing.isDone());
    ASSERT_NE(found.clip(), nullptr);
    EXPECT_EQ(found.clip()->path, "clips/ten");
    EXPECT_NEAR(found.clip()->length(), 1.0, 0.01);
    EXPECT_EQ(missing.clip(), nullptr);
}

TEST_F(VideoPlayerTest, TheFirstSoundTrackPlaysThroughTheRoutedSource) {
    auto* speaker = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    // Routed before Play, since Prepare loads the sound only when a source is already set.
    player->SetTargetAudioSource(0, speaker);
    EXPECT_EQ(player->GetTargetAudioSource(0), speaker);
    EXPECT_EQ(player->GetTargetAudioSource(1), nullptr);
    player->SetClip(VideoClip::Load("clips/voiced"));
    ASSERT_TRUE(player->clip()->info.hasAudio);
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->time() >= 0.3; }));
    ASSERT_NE(speaker->clip(), nullptr);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(speaker->clipLength(), 1.0, 0.03);
    // The picture's time moves in jumps of 0.1 s while the sound runs on smoothly, so they may
    // differ by up to one frame.
    EXPECT_NEAR(speaker->time(), player->time(), 0.1);
    const auto& mix = AudioOutput::LastMix();
    ASSERT_FALSE(mix.empty());
    // The track holds one constant level, so a sample from the middle of the mix should read 8000
    // wherever playback is.
    EXPECT_NEAR(mix[mix.size() / 2], 8000, 2);

    player->Pause();
    EXPECT_FALSE(speaker->isPlaying());
    player->Stop();
    EXPECT_EQ(speaker->time(), 0);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Game time on the manual clock: the picture follows start + elapsed × speed.
TEST_F(VideoPlayerTest, TheSpeedScalesThePlayClock) {
    // After 1.5 s of game time the clock is at 1.5 × speed: 0.75 s shows frame 7, 1.125 s frame 11
    // and 1.5 s frame 15. The end comes after 2.0 / speed seconds.
    struct Case {
        double speed;
        int frameAtOneAndAHalf;  // the media frame on screen after 1.5 s of game time
        double secondsToEnd;
    } const cases[] = {{0.5, 7, 4.0}, {0.75, 11, 2.0 / 0.75}, {1, 15, 2.0}};
    for (const Case& c : cases) {
        // SetClip returns early when handed the clip it already has, so an explicit Stop makes
        // each round start from zero.
        player->Stop();
        player->SetClip(VideoClip::Load("clips/twenty"));
        ASSERT_TRUE(player->setPlaybackSpeed(c.speed));
        int ends = 0;
        player->loopPointReached.RemoveAllListeners();
        player->loopPointReached.AddListener([&](VideoPlayer&) { ++ends; });
        player->Play();
        // Counted across both loops, so that steps × kStep is the whole game time from Play to the
        // end.
        int steps = 0;
        for (; steps < 90; ++steps) engine.Step(kStep);
        EXPECT_NEAR(player->time(), c.frameAtOneAndAHalf / 10.0, 1e-3) << c.speed;
        // The grey level repeats every ten frames, so frame 11 reads as 1; the time check above
        // tells the two apart.
        EXPECT_EQ(FrameIndexOf(player->texture()), c.frameAtOneAndAHalf % 10) << c.speed;
        for (; steps < kFrameCap && player->isPlaying(); ++steps) engine.Step(kStep);
        EXPECT_FALSE(player->isPlaying()) << c.speed;
        EXPECT_NEAR(steps * kStep, c.secondsToEnd, 2 * kStep) << c.speed;
        EXPECT_EQ(ends, 1) << c.speed;
        EXPECT_EQ(FrameIndexOf(player->texture()), 9) << c.speed;  // the last frame, 19
    }
}

TEST_F(VideoPlayerTest, ChangingTheSpeedKeepsThePlaceAndSeekingAndLoopingFollowIt) {
    player->SetClip(VideoClip::Load("clips/twenty"));
    player->isLooping = true;
    int loops = 0;
    player->loopPointReached.AddListener([&](VideoPlayer&) { ++loops; });
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->time() >= 0.5; }));
    const double at = player->time();
    ASSERT_TRUE(player->setPlaybackSpeed(0.5));
    // Changing the speed affects only how later steps move the clock, so the position must be
    // identical and not just close.
    EXPECT_EQ(player->time(), at);
    for (int i = 0; i < 24; ++i) engine.Step(kStep);  // 0.4 s of game time: 0.2 s of clip
    EXPECT_NEAR(player->time(), at + 0.2, 0.051);

    player->SetTime(1.5);
    for (int i = 0; i < 12; ++i) engine.Step(kStep);
    // 12 steps at half speed add 12 / 60 × 0.5 = 0.1 s, which lands on frame 16, read as 6.
    EXPECT_NEAR(player->time(), 1.6, 1e-3);
    EXPECT_EQ(FrameIndexOf(player->texture()), 6);

    ASSERT_TRUE(StepUntil([&] { return loops == 1; }));
    EXPECT_TRUE(player->isPlaying());
    for (int i = 0; i < 24; ++i) engine.Step(kStep);
    // The loop put the clock back to 0 and kept the speed: 24 steps at 0.5 give 0.2 s.
    EXPECT_NEAR(player->time(), 0.2, 1e-3);

    for (double refused : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(player->setPlaybackSpeed(refused)) << refused;
    EXPECT_EQ(player->playbackSpeed(), 0.5);
}

// Away from speed 1 the sound pauses; back at 1 it rejoins the picture where it is.
TEST_F(VideoPlayerTest, SoundPlaysOnlyAtSpeedOneAndRejoinsThePicture) {
    auto* speaker = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    player->SetTargetAudioSource(0, speaker);
    player->SetClip(VideoClip::Load("clips/voiced"));
    ASSERT_TRUE(player->setPlaybackSpeed(0.75));
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->time() >= 0.3; }));
    // The source receives its clip at any speed; only playing it waits for speed 1.
    ASSERT_NE(speaker->clip(), nullptr);
    EXPECT_FALSE(speaker->isPlaying());

    ASSERT_TRUE(player->setPlaybackSpeed(1));
    // No step in between: setPlaybackSpeed brings the sound into line itself.
    EXPECT_TRUE(speaker->isPlaying());
    // Tighter than the later check because the source has just been set to the picture's time.
    EXPECT_NEAR(speaker->time(), player->time(), 1e-3);
    for (int i = 0; i < 6; ++i) engine.Step(kStep);
    EXPECT_NEAR(speaker->time(), player->time(), 0.1);

    ASSERT_TRUE(player->setPlaybackSpeed(0.5));
    EXPECT_FALSE(speaker->isPlaying());
}

// A sound track that ends before the picture stays ended instead of starting over.
TEST_F(VideoPlayerTest, AShortSoundTrackPlaysOnce) {
    auto* speaker = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    player->SetTargetAudioSource(0, speaker);
    player->SetClip(VideoClip::Load("clips/short-sound"));
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->time() >= 0.2; }));
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(speaker->clipLength(), 0.5, 0.03);
    ASSERT_TRUE(StepUntil([&] { return player->time() >= 0.8; }));
    EXPECT_TRUE(player->isPlaying());
    // The picture is at 0.8 s and the sound is 0.5 s long, so FollowWithSound must not start the
    // source again although the player is still playing.
    EXPECT_FALSE(speaker->isPlaying());
}

}  // namespace
}  // namespace platform
