/*
 * Tests the video players, the answer timer, the speed choice, the frame copier, the image scaling
 * and the browsing list by stepping an engine in fixed frames of game time. PlayerTest writes a
 * handful of small clips and wires players to them; SpeedTest adds preferences of its own and
 * BrowsingListTest a list over two subjects. A typical test starts a clip, steps until the
 * player's routine has ended and then compares the frame on screen, the widgets and the timer.
 * Time bounds are in game seconds, so they do not depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/layout_rect.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/raw_image.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/slider.h"
#include "platform/temp_folder_test.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/toggle.h"
#include "platform/video_player.h"
#include "platform/video_test_clips.h"
#include "signs/videos_locations.h"
#include "tests/image_aspect_ratio_fix.h"
#include "tests/movie_question_new_gui.h"
#include "tests/movie_questions_list_new_gui.h"
#include "tests/playback_speed.h"
#include "tests/playback_speed_choice.h"
#include "tests/sign_video_question.h"
#include "tests/timer_new_gui.h"
#include "tests/video_censor.h"

using namespace platform;
using platform::testclips::FrameIndexOf;

namespace {

// Records the sign captions the browsing player asks for.
class CaptionRecorder : public Behaviour {
    MIRELUNE_COMPONENT(CaptionRecorder)
  public:
    std::vector<std::string> paths;
    // Reached by its registered name as a message, so the player needs no knowledge of this type.
    void SetItemIndex(const std::string& path) { paths.push_back(path); }
};

// Counts the answer timer's end messages, as the test run would receive them.
class TimesUpRecorder : public Behaviour {
    MIRELUNE_COMPONENT(TimesUpRecorder)
  public:
    int count = 0;
    void OnTimesUp() { ++count; }
};

// Stands in for the sign strip: asked to "MakeSignsList", it selects the subject's first sign.
class FirstSignStrip : public Behaviour {
    MIRELUNE_COMPONENT(FirstSignStrip)
  public:
    MovieQuestionsListNewGUI* list = nullptr;
    void MakeSignsList() {
        // The old selection is dropped first, so that choosing sign 0 starts from no sign,
        // whatever index the previous subject left in the group.
        list->signsGroup->SetIndex(-1);
        list->setQuestionIndex(0);
    }
};

}  // namespace

// The registrations stand at file scope, between the two blocks of the unnamed namespace that
// holds the classes. The operation names are what messages are addressed to: "OnTimesUp" has to
// match the functionName that a test gives the timer.
MIRELUNE_REGISTER(CaptionRecorder, "CaptionRecorder", Behaviour,
                  t.Operation("SetItemIndex", &CaptionRecorder::SetItemIndex);)
MIRELUNE_REGISTER(TimesUpRecorder, "TimesUpRecorder", Behaviour,
                  t.Operation("OnTimesUp", &TimesUpRecorder::OnTimesUp);)
MIRELUNE_REGISTER(FirstSignStrip, "FirstSignStrip", Behaviour,
                  t.Operation("MakeSignsList", &FirstSignStrip::MakeSignsList);)

namespace {

// Sixty steps make one second of game time, so Frames(30) is half a second and Frames(180) three
// seconds.
constexpr double kStep = 1.0 / 60;
constexpr int kFrameCap = 900;  // 15 s of game time: beyond every wait of the routine

// Clips written once: one second of ten frames; one whose frames stop after 0.4 s of 3.5;
// one still for 0.8 s in its middle; a truncated one; a file that is no video.
class PlayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Made anew for each suite that inherits this function, SpeedTest and BrowsingListTest
        // included; TearDownTestSuite deletes the folder before the next suite overwrites the
        // pointer.
        folder_ = new test_support::TempFolder();
        std::filesystem::create_directories(*folder_ / "clips");
        ASSERT_TRUE(testclips::WriteClip(*folder_ / "clips/ten.mkv"));
        testclips::ClipSpec gap;
        // The times are in tenths of a second: the fifth frame comes at 0.4 s and the sixth only
        // at 3.0 s. The last one starts at 3.4 s and lasts a tenth, which gives the length of 3.5
        // s.
        gap.pts = {0, 1, 2, 3, 4, 30, 31, 32, 33, 34};
        ASSERT_TRUE(testclips::WriteClip(*folder_ / "clips/gap.mkv", gap));
        testclips::ClipSpec still;  // as clips whose encoder dropped repeated frames
        // The frame at 0.4 s stands until 1.2 s, a pause of 0.8 s. That is just under the one
        // second without movement after which a clip counts as ended.
        still.pts = {0, 1, 2, 3, 4, 12, 13, 14, 15, 16};
        ASSERT_TRUE(testclips::WriteClip(*folder_ / "clips/still.mkv", still));
        folder_->Write("clips/garbage.mp4", "this is not a video at all");
        // The first 150 bytes of a good clip: the file exists and starts like a video, but it
        // cannot be played.
        folder_->Write("clips/truncated.mkv", folder_->Read("clips/ten.mkv").substr(0, 150));
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override {
        Resources::SetRoot(folder_->path());
        // A static setting, like the resource root, so it outlives the fixture; TearDown switches
        // it back for whatever test comes next.
        VideoPlayer::SetLockstep(true);
        timer = SceneObject::Create("timer")->AddComponent<TimerNewGUI>();
        // Longer than the 15 s that one StepUntil may take by default, so the count does not reach
        // its end by itself in the tests that keep this value.
        timer->duration = 100;
    }
    void TearDown() override {
        VideoPlayer::SetLockstep(false);
        Resources::ClearCacheForTests();
    }

    // A player with its video, seek bar, length label, surface and one control, wired as a
    // screen would wire it.
    template <class Player>
    Player* MakePlayer(bool active = true) {
        auto* root = SceneObject::Create("player");
        // Inactive while it is put together, so that the player's first activation finds its
        // references set. With active = false it stays that way, for tests of a Play that has to
        // wait.
        root->SetActive(false);
        auto* p = root->AddComponent<Player>();
        SceneObject::Create("video", root)->AddComponent<VideoPlayer>();
        // These members point at the parts of the player made last. A test that makes two players
        // reaches the first one's video through VideoOf and not through them.
        seek = SceneObject::Create("seek", root)->AddComponent<Slider>();
        length = SceneObject::Create("length", root)->AddComponent<Text>();
        surface = SceneObject::Create("surface", root)->AddComponent<RawImage>();
        replay = SceneObject::Create("replay", root);
        notice = SceneObject::Create("notice", root);
        notice->SetActive(false);
        p->unplayableNotice.Reset(notice);
        p->slider.Reset(seek);
        p->questionTimeLength.Reset(length);
        p->image.Reset(surface);
        p->controls = {Ref<SceneObject>(replay)};
        p->timer.Reset(timer);
        root->SetActive(active);
        return p;
    }

    template <class Pred>
    bool StepUntil(Pred done, int cap = kFrameCap) {
        // The condition is tested before each step, so one that already holds costs no game time,
        // and once more after the last step. Since it runs once per frame, a condition may also
        // record values on the way.
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            engine.Step(kStep);
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kStep);
    }
    static VideoPlayer* VideoOf(VideoQuestionPlayer* p) {
        return p->gameObject().GetComponentInChildren<VideoPlayer>(true);
    }

    static test_support::TempFolder* folder_;
    // A member, so each test gets an engine of its own that exists before SetUp creates the first
    // object and is still there during TearDown. The pointers below refer to scene objects and own
    // nothing.
    Engine engine;
    TimerNewGUI* timer = nullptr;
    Slider* seek = nullptr;
    Text* length = nullptr;
    RawImage* surface = nullptr;
    SceneObject* replay = nullptr;
    SceneObject* notice = nullptr;
};
test_support::TempFolder* PlayerTest::folder_ = nullptr;

TEST_F(PlayerTest, AClipPlaysToItsEndAndRestartsTheAnswerTimer) {
    LogCapture log;
    auto* player = MakePlayer<SignVideoQuestion>();
    Frames(30);
    // Shows that the timer really runs before the clip starts. Otherwise the 0 expected at the end
    // would also be met by a timer that had never counted.
    ASSERT_GT(timer->time, 0.4f);
    player->Play("clips/ten");
    // The routine waits one frame before it loads the clip, so the length label is read only after
    // the second.
    Frames(2);
    EXPECT_EQ(length->text, "00:01");
    EXPECT_FALSE(replay->activeSelf());
    EXPECT_FALSE(surface->enabled());  // hidden until the clip runs
    EXPECT_TRUE(seek->interactable);

    ASSERT_TRUE(StepUntil([&] { return !player->playing; }));
    // Read straight after the step in which the routine ended. With the hold released, the
    // following step would already add 1/60 s.
    EXPECT_EQ(timer->time, 0);
    // The ten frames are numbered from 0, so 9 is the last one.
    EXPECT_EQ(FrameIndexOf(VideoOf(player)->texture()), 9);
    EXPECT_FALSE(VideoOf(player)->isPlaying());
    EXPECT_TRUE(surface->enabled());
    EXPECT_EQ(surface->texture(), &VideoOf(player)->texture());
    EXPECT_FLOAT_EQ(seek->Value(), 1);
    EXPECT_FALSE(seek->interactable);
    EXPECT_TRUE(replay->activeSelf());
    EXPECT_EQ(player->lastViewedSign, "clips/ten");
    EXPECT_FALSE(log.Contains("not ready"));
    // Half a second plus one second of clip makes about 1.5 s. An end found only by the one-second
    // stall watch would come at about 2.5 s and fail here.
    EXPECT_LT(Time::time(), 2.0);  // game time: half a second before, one second of clip
}

TEST_F(PlayerTest, AClipThatStopsMovingEndsAfterOneSecondStill) {
    auto* player = MakePlayer<SignVideoQuestion>();
    player->Play("clips/gap");
    Frames(20);
    EXPECT_EQ(length->text, "00:04");  // 3.5 s, the even neighbour
    double position = 0;
    ASSERT_TRUE(StepUntil([&] {
        // Taken only while the routine runs, so the value left over is the position just before
        // the end, whatever the player does with its video afterwards.
        if (player->playing) position = VideoOf(player)->time();
        return !player->playing;
    }));
    EXPECT_NEAR(position, 0.4, 0.01);
    // The last movement is at 0.4 s and one still second follows, which makes 1.4 s. The upper
    // bound leaves 0.3 s for loading and for noticing the stall, and lies far below the 3.5 s the
    // clip claims to last.
    EXPECT_GT(Time::time(), 1.4);  // still from 0.4 s, one second allowed
    EXPECT_LT(Time::time(), 1.7);
    EXPECT_EQ(timer->time, 0);
    EXPECT_TRUE(replay->activeSelf());
}

TEST_F(PlayerTest, AClipThatIsNeverPreparedEndsAfterTenSecondsWithTheErrorLine) {
    const struct {
        const char* path;
        const char* reason;  // besides the not-ready line
    } cases[] = {{"clips/garbage.mp4", "cannot play"},
                 {"clips/truncated.mkv", "cannot play"},
                 {"clips/none", "no such clip"}};
    auto* player = MakePlayer<SignVideoQuestion>();
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged for the previous path cannot satisfy the
        // checks for this one.
        LogCapture log;
        timer->time = 5;
        // The engine clock runs on through all the cases, so each wait is measured from its own
        // start.
        const double start = Time::time();
        player->Play(c.path);
        ASSERT_TRUE(StepUntil([&] { return !player->playing; })) << c.path;
        EXPECT_TRUE(log.Contains(std::string(c.path) + " video not ready!")) << c.path;
        EXPECT_TRUE(log.Contains(c.reason)) << c.path;
        // The wait has to last more than ten seconds but still end within the 900 steps, or 15 s,
        // that StepUntil allows.
        EXPECT_GT(Time::time() - start, 10.0) << c.path;
        EXPECT_EQ(timer->time, 0) << c.path;
        EXPECT_FALSE(surface->enabled()) << c.path;
        EXPECT_TRUE(notice->activeSelf()) << c.path;
        EXPECT_TRUE(replay->activeSelf()) << c.path;
        EXPECT_FALSE(seek->interactable) << c.path;
    }
}

TEST_F(PlayerTest, TheNextClipNeverShowsThePreviousSign) {
    auto* player = MakePlayer<SignVideoQuestion>();
    player->Play("clips/ten");
    ASSERT_TRUE(StepUntil([&] { return !player->playing; }));
    // The last frame of a finished clip is on screen at this point. Without it, the checks that
    // the surface is hidden would prove nothing about an old sign.
    ASSERT_TRUE(surface->enabled());

    // A clip that cannot be played: the notice stands in the surface's place at once and
    // for the whole question.
    for (const char* path : {"clips/none", "clips/garbage.mp4"}) {
        player->Play(path);
        Frames(3);
        EXPECT_FALSE(surface->enabled()) << path;
        EXPECT_TRUE(notice->activeSelf()) << path;
        ASSERT_TRUE(StepUntil([&] { return !player->playing; })) << path;
        EXPECT_FALSE(surface->enabled()) << path;
        EXPECT_TRUE(notice->activeSelf()) << path;
    }

    // A playable one: no notice, and no surface until its own frames are in it.
    player->Play("clips/ten");
    Frames(2);
    EXPECT_FALSE(notice->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return surface->enabled(); }));
    // The finished clip left frame 9 behind, so an index below 3 can only come from the new run,
    // within its first 0.3 s.
    EXPECT_LT(FrameIndexOf(VideoOf(player)->texture()), 3);  // its start, not the old end
    ASSERT_TRUE(StepUntil([&] { return !player->playing; }));
    EXPECT_FALSE(notice->activeSelf());

    // The next question: the last frame of this sign goes as soon as the next clip is set.
    player->Play("clips/gap");
    Frames(2);
    EXPECT_FALSE(surface->enabled());
}

TEST_F(PlayerTest, TheTimeToAnswerNeverRunsOutWhileTheSignIsShown) {
    auto* timesUp = SceneObject::Create("quiz")->AddComponent<TimesUpRecorder>();
    timer->duration = 30;
    // Without a receiver the timer would announce nothing and a count of 0 would pass for the
    // wrong reason. The last wait of this test shows that the message does arrive.
    timer->eventReceiver.Reset(&timesUp->gameObject());
    timer->functionName = "OnTimesUp";
    auto* player = MakePlayer<SignVideoQuestion>();
    Frames(1);
    const struct {
        const char* what;
        void (*start)(SignVideoQuestion&);
    } cases[] = {
        {"the next question's sign", [](SignVideoQuestion& p) { p.Play("clips/ten"); }},
        {"a replay", [](SignVideoQuestion& p) { p.Replay(); }},
        {"a sign that cannot be played", [](SignVideoQuestion& p) { p.Play("clips/none"); }},
    };
    // The order matters: the replay needs the lastViewedSign that the first case leaves behind.
    // With an empty one Replay would do nothing and the check of `playing` would fail.
    for (const auto& c : cases) {
        // Each case shows its sign for longer than the half second left, one second for the clip
        // and over ten for the missing one, so a count that went on running would send its message
        // midway.
        timer->time = 29.5f;  // half a second left of the last question's time
        c.start(*player);
        ASSERT_TRUE(player->playing) << c.what;
        ASSERT_TRUE(StepUntil([&] { return !player->playing; })) << c.what;
        EXPECT_EQ(timesUp->count, 0) << c.what;
        EXPECT_EQ(timer->time, 0) << c.what;
        Frames(3);  // the full time to answer runs from the end of the clip
        EXPECT_GT(timer->time, 0) << c.what;
        EXPECT_EQ(timesUp->count, 0) << c.what;
    }
    // The full 30 s exceed the usual cap of 15 s, so this wait is allowed 40 s.
    ASSERT_TRUE(StepUntil([&] { return timesUp->count > 0; }, 40 * 60));
    EXPECT_EQ(timesUp->count, 1);
}

TEST_F(PlayerTest, BrowsingPlayerFallsBackToTheOriginalPath) {
    LogCapture log;
    auto* player = MakePlayer<MovieQuestionNewGUI>();
    auto* caption = SceneObject::Create("browser")->AddComponent<CaptionRecorder>();
    player->progrssSlider.Reset(&caption->gameObject());
    EXPECT_EQ(MovieQuestionNewGUI::Instance(), player);
    // The first path does not exist, so the clip has to come from the second. This counts as an
    // ordinary play: frame 9 is reached, the length is shown and no not-ready line is logged.
    player->Play("clips/none", "clips/ten");
    ASSERT_TRUE(StepUntil([&] { return !player->playing; }));
    // The caption is asked for once and by the first path, even though the frames come from the
    // other clip.
    EXPECT_EQ(caption->paths, std::vector<std::string>{"clips/none"});
    EXPECT_EQ(FrameIndexOf(VideoOf(player)->texture()), 9);
    EXPECT_EQ(length->text, "00:01");
    EXPECT_FALSE(log.Contains("not ready"));
    EXPECT_EQ(timer->time, 0);
}

TEST_F(PlayerTest, PlayWhileInactiveWaitsForActivationAndTheLastCallWins) {
    auto* player = MakePlayer<SignVideoQuestion>(false);
    // Nothing has been viewed and the player is inactive, so this must leave no request behind.
    player->Replay();
    player->Play("clips/gap");
    player->Play("clips/ten");
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(player->signToPlay, "clips/ten");
    // An inactive player ignores Replay, so the path kept by the last Play must survive it.
    player->Replay();
    EXPECT_EQ(player->signToPlay, "clips/ten");

    player->gameObject().SetActive(true);
    // Checked without a step in between: activation itself takes the kept path out of signToPlay
    // and starts the routine. lastViewedSign is set as well, because DoPlay writes it before its
    // first wait.
    EXPECT_TRUE(player->signToPlay.empty());
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(player->lastViewedSign, "clips/ten");
    ASSERT_TRUE(StepUntil([&] { return !player->playing; }));
    // Tells the two requests apart: the clip asked for first would show "00:04".
    EXPECT_EQ(length->text, "00:01");

    player->Replay();
    EXPECT_TRUE(player->playing);
    player->gameObject().SetActive(false);
    // Going off screen forgets the viewed sign as well as the kept one, so the Replay that follows
    // has nothing to repeat and must not queue a path for the next activation.
    EXPECT_TRUE(player->lastViewedSign.empty());
    player->Replay();
    EXPECT_TRUE(player->signToPlay.empty());
}

TEST_F(PlayerTest, ReplayBeforeAnyClipDoesNothing) {
    auto* player = MakePlayer<SignVideoQuestion>();
    Frames(1);
    // The player is active here, so it is the empty lastViewedSign alone that stops the replay.
    player->Replay();
    EXPECT_FALSE(player->playing);
    EXPECT_TRUE(player->lastViewedSign.empty());
}

TEST_F(PlayerTest, TheSeekBarSeeksOnlyWhenTheUserMovesIt) {
    auto* player = MakePlayer<SignVideoQuestion>();
    player->Play("clips/ten");
    VideoPlayer* video = nullptr;
    // The condition also stores the video for the checks below; the && keeps a null pointer from
    // being used.
    ASSERT_TRUE(StepUntil([&] { return (video = VideoOf(player)) && video->time() >= 0.2; }));
    Frames(1);
    // The bar shows the share of the clip that has been played, from 0 to 1, so 0.2 s of a
    // one-second clip stands at 0.2.
    EXPECT_FLOAT_EQ(seek->Value(), static_cast<float>(video->time() / video->length()));

    // Taken for a user's move, this would send the clip to 0.9 s. It is at little more than 0.2 s
    // now, so staying below 0.5 s shows that no seek took place.
    player->SetSliderValue(0.9f);  // the code's own move
    Frames(1);
    EXPECT_LT(video->time(), 0.5);
    seek->SetValue(0.5f);  // a user's drag
    Frames(1);
    // Half of a one-second clip is 0.5 s; the tolerance of 0.02 s covers the one step of about
    // 0.017 s that has passed. Frame 5 is the one shown from 0.5 to 0.6 s.
    EXPECT_NEAR(video->time(), 0.5, 0.02);
    EXPECT_EQ(FrameIndexOf(video->texture()), 5);
}

TEST_F(PlayerTest, TimeScaleZeroPausesTheClipWithoutEndingIt) {
    auto* player = MakePlayer<SignVideoQuestion>();
    player->Play("clips/ten");
    VideoPlayer* video = VideoOf(player);
    ASSERT_TRUE(StepUntil([&] { return video->time() >= 0.3; }));
    Time::SetTimeScale(0);
    const double held = video->time();
    // Three seconds' worth of steps, well past the one still second that ends a clip, so a stall
    // watch that ignored the time scale would end the routine here.
    Frames(180);
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(video->time(), held);
    Time::SetTimeScale(1);
    ASSERT_TRUE(StepUntil([&] { return !player->playing; }));
    EXPECT_EQ(FrameIndexOf(video->texture()), 9);
    EXPECT_EQ(timer->time, 0);
}

TEST_F(PlayerTest, CensorCopiesEveryShownFrameIntoItsTargets) {
    auto* player = MakePlayer<SignVideoQuestion>();
    Frames(1);
    auto* censor = SceneObject::Create("censor")->AddComponent<VideoCensor>();
    // Adding the component to an active object has already enabled it without a player or targets.
    // It is switched off while they are set, so that the activation below starts with both.
    censor->gameObject().SetActive(false);
    censor->videoPlayer.Reset(VideoOf(player));
    auto* a = SceneObject::Create("a")->AddComponent<RawImage>();
    auto* b = SceneObject::Create("b")->AddComponent<RawImage>();
    censor->renderTextures = {Ref<RawImage>(a), Ref<RawImage>(b)};
    censor->gameObject().SetActive(true);
    player->Play("clips/ten");
    ASSERT_TRUE(StepUntil([&] { return VideoOf(player)->time() >= 0.5; }));
    for (RawImage* target : {a, b}) {
        ASSERT_NE(target->texture(), nullptr);
        // Compares whole images rather than frame numbers, and for both targets, as each is filled
        // with a copy of its own.
        EXPECT_EQ(target->texture()->Pixels(), VideoOf(player)->texture().Pixels());
    }
    censor->gameObject().SetActive(false);
    const int copied = FrameIndexOf(*a->texture());
    // Twelve steps are 0.2 s, two frames of this clip. The player has moved on from about 0.5 s to
    // 0.7 s, so an unchanged frame in the target shows that the copying has stopped.
    Frames(12);
    EXPECT_EQ(FrameIndexOf(*a->texture()), copied);
}

// The learner's speed lives in the preferences of a data folder of the test's own.
class SpeedTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The path has to change before Reload, which then reads from this test's empty folder.
        // TearDown goes the same way back, so no speed chosen here reaches another test.
        Files::SetDataPath(data.path());
        Prefs::Reload();
    }
    void TearDown() override {
        Files::SetDataPath("");
        Prefs::Reload();
        PlayerTest::TearDown();
    }
    // Three toggles in the order of the speeds, for `player`.
    PlaybackSpeedChoice* MakeChoice(MovieQuestionNewGUI* player) {
        auto* o = SceneObject::Create("speed");
        // Inactive until the toggles are in place, so that the choice finds the player and its
        // full list of toggles when it is activated.
        o->SetActive(false);
        auto* choice = o->AddComponent<PlaybackSpeedChoice>();
        choice->player.Reset(player);
        // The position in `toggles` selects the speed, so toggles[0] is half speed; the strings
        // only name the objects.
        for (const char* name : {"0.5", "0.75", "1"})
            choice->toggles.emplace_back(SceneObject::Create(name, o)->AddComponent<Toggle>());
        o->SetActive(true);
        Frames(1);
        return choice;
    }
    static std::vector<bool> OnStates(const PlaybackSpeedChoice* choice) {
        std::vector<bool> on;
        for (const auto& t : choice->toggles) on.push_back(t->isOn);
        return on;
    }

    test_support::TempFolder data;
};

TEST_F(SpeedTest, TheBrowsingPlayerPlaysAtTheKeptSpeedAndTheTestPlayerAlwaysAtOne) {
    LogCapture log;
    // The preference holds a whole percentage: 50 stands for a speed of 0.5 and 75 for 0.75.
    Prefs::SetInt(playback_speed::kPreference, 50);
    auto* browsing = MakePlayer<MovieQuestionNewGUI>();
    browsing->Play("clips/ten", "");
    Frames(3);
    EXPECT_EQ(VideoOf(browsing)->playbackSpeed(), 0.5);
    const double start = Time::time();
    // Frames come half as often; the stall watch must not take that for the end.
    ASSERT_TRUE(StepUntil([&] { return !browsing->playing; }));
    EXPECT_EQ(FrameIndexOf(VideoOf(browsing)->texture()), 9);
    // One second of clip takes two seconds at half speed. About 0.05 s had passed before the start
    // was taken, hence the lower bound of 1.8 s.
    EXPECT_GT(Time::time() - start, 1.8);
    EXPECT_FALSE(log.Contains("not ready"));

    // A still passage of 0.8 s lasts 1.6 s of game time at half speed and is still no end.
    browsing->Play("clips/still", "");
    ASSERT_TRUE(StepUntil([&] { return !browsing->playing; }));
    // An end declared during the pause would have left frame 4 on screen.
    EXPECT_EQ(FrameIndexOf(VideoOf(browsing)->texture()), 9);

    auto* exam = MakePlayer<SignVideoQuestion>();
    exam->Play("clips/ten");
    Frames(3);
    EXPECT_EQ(VideoOf(exam)->playbackSpeed(), 1);
    // The test player neither follows the kept speed nor resets it, so the learner's choice is
    // still there for browsing.
    EXPECT_EQ(Prefs::GetInt(playback_speed::kPreference), 50);
}

TEST_F(SpeedTest, ChoosingASpeedChangesTheClipOnScreenAndIsKept) {
    Prefs::SetString(playback_speed::kPreference, "fast");  // not a speed: plays at 1
    auto* player = MakePlayer<MovieQuestionNewGUI>();
    PlaybackSpeedChoice* choice = MakeChoice(player);
    // A preference that cannot be read as a speed selects the toggle for 1, in agreement with what
    // the player does.
    EXPECT_EQ(OnStates(choice), (std::vector<bool>{false, false, true}));

    player->Play("clips/ten", "");
    ASSERT_TRUE(StepUntil([&] { return VideoOf(player)->time() >= 0.3; }));
    const double at = VideoOf(player)->time();
    choice->toggles[0]->OnSubmit();  // Return on the focused toggle
    EXPECT_EQ(VideoOf(player)->playbackSpeed(), 0.5);
    // No step lies between the two readings, so they must be equal: the new speed applies to the
    // running clip without a restart or a seek.
    EXPECT_EQ(VideoOf(player)->time(), at);
    EXPECT_EQ(OnStates(choice), (std::vector<bool>{true, false, false}));
    choice->toggles[0]->OnSubmit();  // the speed that is on stays on
    EXPECT_EQ(OnStates(choice), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(VideoOf(player)->playbackSpeed(), 0.5);

    choice->toggles[1]->OnSubmit();
    EXPECT_EQ(Prefs::GetInt(playback_speed::kPreference), 75);
    // Drops the values held in memory, so the toggle states below can only come from what the
    // choice has stored. The old choice is destroyed for the same reason, and a new one has to
    // read the preference.
    Prefs::Reload();  // as the next run reads it
    SceneObject::Destroy(&choice->gameObject());
    EXPECT_EQ(OnStates(MakeChoice(player)), (std::vector<bool>{false, true, false}));
    player->Play("clips/ten", "");
    Frames(3);
    EXPECT_EQ(VideoOf(player)->playbackSpeed(), 0.75);
}

TEST(ImageAspectRatioFixTest, KeepsTheLongerSideAndShrinksTheShorter) {
    Engine engine;
    const struct {
        int width, height;
        Vector3 scale;
    } cases[] = {{1920, 1080, {1, 0.5625f, 1}},
                 {1080, 1920, {0.5625f, 1, 1}},
                 {500, 500, {1, 1, 1}},
                 {0, 0, {1, 1, 1}}};
    for (const auto& c : cases) {
        auto* fix = SceneObject::Create("fix")->AddComponent<ImageAspectRatioFix>();
        auto* image = SceneObject::Create("image")->AddComponent<RawImage>();
        fix->image.Reset(image);
        Texture texture(c.width, c.height);
        // The 0 x 0 case sets no texture at all and checks that the scale then stays at 1.
        if (c.width > 0) fix->SetTexture(&texture);
        engine.Step(kStep);
        const Vector3 s = image->rectTransform()->localScale;
        EXPECT_FLOAT_EQ(s.x, c.scale.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.y, c.scale.y) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.z, 1);
        SceneObject::Destroy(&fix->gameObject());
        SceneObject::Destroy(&image->gameObject());
        // One more step after the two Destroy calls, while `texture` still exists, because the
        // objects were given its address and it goes out of scope at the end of this pass.
        engine.Step(kStep);
    }
}

// The browsing list over two subjects of 3 and 12 signs, with a stand-in for the sign strip.
class BrowsingListTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        subjects_.assign(2, {});
        subjects_[0].category = "A";
        subjects_[1].category = "B";
        for (int i = 0; i < 3; ++i) subjects_[0].videos.push_back({"", "a", "clips/ten", ""});
        for (int i = 0; i < 12; ++i) subjects_[1].videos.push_back({"", "b", "clips/ten", ""});
        // The source hands out a reference to subjects_ and captures this fixture, so it must not
        // outlive the test; TearDown replaces it with an empty one.
        VideosLocations::SetVisibleSubjectsSource(
            [this]() -> const std::vector<VideosSubject>& { return subjects_; });
        auto* root = SceneObject::Create("viewer");
        // Left inactive on purpose: each test activates the list itself and can look at the state
        // before that.
        root->SetActive(false);
        list = root->AddComponent<MovieQuestionsListNewGUI>();
        list->questionGUI.Reset(MakePlayer<MovieQuestionNewGUI>());
        list->categoriesGroup.Reset(SceneObject::Create("categories", root)
                                        ->AddComponent<VelkStandardExt::HUD::TabButtonsGroup>());
        list->signsGroup.Reset(SceneObject::Create("signs", root)
                                   ->AddComponent<VelkStandardExt::HUD::TabButtonsGroup>());
        list->NextButton.Reset(SceneObject::Create("next", root)->AddComponent<Button>());
        list->SignIndex.Reset(SceneObject::Create("index", root)->AddComponent<Text>());
        strip = SceneObject::Create("strip", root)->AddComponent<FirstSignStrip>();
        strip->list = list;
        list->signsList.Reset(&strip->gameObject());
        list->OnQuestionsFinished.AddListener([this] { ++finished; });
    }
    void TearDown() override {
        VideosLocations::SetVisibleSubjectsSource({});
        PlayerTest::TearDown();
    }
    // The chosen subject and the sign within it, both counted from 0; -1 means that nothing is
    // chosen.
    std::pair<int, int> At() const { return {list->categoryIndex(), list->questionIndex()}; }

    std::vector<VideosSubject> subjects_;
    MovieQuestionsListNewGUI* list = nullptr;
    FirstSignStrip* strip = nullptr;
    int finished = 0;
};

TEST_F(BrowsingListTest, WalksSignBySignAndSubjectBySubject) {
    EXPECT_EQ(At(), std::make_pair(-1, -1));
    list->gameObject().SetActive(true);
    Frames(1);
    // Activation alone leads here: the list takes the first subject, and the strip, asked for its
    // signs, takes the first of them.
    EXPECT_EQ(At(), std::make_pair(0, 0));
    EXPECT_EQ(list->SignIndex->text, "1 / 3");
    EXPECT_EQ(list->categoriesCount(), 2);
    EXPECT_EQ(list->currentVideoClip(), "clips/ten");
    EXPECT_TRUE(list->questionGUI->playing);

    list->NextQuestion();
    // The button is off while the sign plays, but NextQuestion called directly still moves on.
    // That lets the test walk through the signs without waiting for each clip.
    EXPECT_FALSE(list->NextButton->interactable);
    list->NextQuestion();
    EXPECT_EQ(list->SignIndex->text, "3 / 3");
    list->NextQuestion();  // the last sign of a subject: the first of the next one
    EXPECT_EQ(At(), std::make_pair(1, 0));
    EXPECT_EQ(list->SignIndex->text, "1 / 12");
    EXPECT_EQ(list->signsCount(), 12);

    list->setQuestionIndex(2);
    EXPECT_EQ(list->SignIndex->text, "3 / 12");
    // For the signs, 12 is one past the last index of 11; for the two subjects it is far outside.
    // Neither value may move the position, which stays at subject 1, sign 2.
    for (int bad : {12, -1}) {
        list->setQuestionIndex(bad);
        list->setCategoryIndex(bad);
    }
    EXPECT_EQ(At(), std::make_pair(1, 2));

    list->setCategoryIndex(1);
    list->setQuestionIndex(11);
    list->NextQuestion();  // the last sign of the last subject
    // With no subject left to go to, the event is raised and the position stays on the last sign
    // instead of wrapping round.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(At(), std::make_pair(1, 11));

    // The button comes back when the clip is over, which sets up the second case: Next pressed at
    // the very end with nothing playing.
    ASSERT_TRUE(StepUntil([&] { return list->NextButton->interactable; }));
    list->NextQuestion();  // again, with the last clip over: Next stays usable
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(At(), std::make_pair(1, 11));
    // No new clip starts at the end of the list, so nothing would switch the button on again had
    // this press turned it off.
    EXPECT_TRUE(list->NextButton->interactable);

    list->gameObject().SetActive(false);
    // Deactivation clears both indices, so the next activation begins again at the first subject
    // and sign rather than where the user left off.
    EXPECT_EQ(At(), std::make_pair(-1, -1));
    list->gameObject().SetActive(true);
    EXPECT_EQ(At(), std::make_pair(0, 0));
}

}  // namespace
