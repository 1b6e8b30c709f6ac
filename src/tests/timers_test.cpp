/*
 * Checks the countdown arithmetic directly, then the timer components by stepping an engine
 * through frames of half a second. Half a second is exact in binary, so the summed time lands
 * exactly on limits such as 24 s and 30 s, and the tests can probe the frame on either side of
 * them. Colours and fractions are compared with a small tolerance, label texts exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lib/hud/countdown.h"
#include "lib/hud/timer_gui.h"
#include "lib/utils/color_utiles.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/scrollbar.h"
#include "platform/time.h"
#include "tests/round_timer_bar_gui.h"
#include "tests/timer_gui.h"
#include "tests/timer_hud.h"
#include "tests/timer_new_gui.h"
#include "tests/video_question_player.h"

using namespace platform;
using VelkStandardExt::HUD::CountdownAt;
using VelkStandardExt::HUD::LerpColor;
using VelkStandardExt::HUD::WarningColor;

namespace {

// Counts the end messages a timer sends.
class EndReceiver : public Behaviour {
    // Stands in for the object that the answer timer reports to. It keeps a count rather than a
    // flag, so a message sent twice would show.
    MIRELUNE_COMPONENT(EndReceiver)
  public:
    int ends = 0;
    void OnTimeFinished() { ++ends; }
};

}  // namespace

// The operation carries the same name as the default functionName of TimerNewGUI, so the tests
// need not set one.
MIRELUNE_REGISTER(EndReceiver, "EndReceiver", Behaviour,
                  t.Operation("OnTimeFinished", &EndReceiver::OnTimeFinished);)

namespace {

constexpr Color kRed{1, 0, 0, 1};

// Compares the channels one by one; the text passed in tells which check failed, since several
// checks in one test share this helper.
void ExpectColor(Color got, Color want, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, 1e-4) << where;
    EXPECT_NEAR(got.g, want.g, 1e-4) << where;
    EXPECT_NEAR(got.b, want.b, 1e-4) << where;
    EXPECT_NEAR(got.a, want.a, 1e-4) << where;
}

// The remaining time is rounded to whole seconds before it is split into minutes and seconds,
// while the fraction comes from the unrounded time. With 5.5 s of 30 left the label reads 06, yet
// the fraction is 5.5 / 30 = 0.18333.
TEST(CountdownTest, LabelsFractionAndWarningPhase) {
    const struct {
        double elapsed, duration;
        const char *minutes, *seconds;
        float fraction;
        bool warning;
    } cases[] = {
        {0.02, 30, "00", "30", 0.99933f, false},  // 29.98 left
        {0.4, 90, "01", "30", 0.99556f, false},   // 89.6 left
        {24, 30, "00", "06", 0.2f, false},        // the warning phase starts after this
        {24.5, 30, "00", "06", 0.18333f, true},   // 5.5 rounds to the even 6
        {30, 30, "00", "00", 0, true},
        {45, 30, "00", "00", 0, true},         // never below zero
        {0.3, 60, "01", "00", 0.995f, false},  // 59.7 left reads 01:00, not 00:60
        {1, 0, "00", "00", 0, true},           // no duration: over at once
    };
    for (const auto& c : cases) {
        const auto got = CountdownAt(c.elapsed, c.duration);
        const std::string where = std::to_string(c.elapsed) + " of " + std::to_string(c.duration);
        EXPECT_EQ(got.minutes, c.minutes) << where;
        EXPECT_EQ(got.seconds, c.seconds) << where;
        EXPECT_NEAR(got.fraction, c.fraction, 1e-4) << where;
        EXPECT_EQ(got.warning, c.warning) << where;
    }
}

// The blend covers the last fifth of the time. A fraction of 0.1 is half of 0.2, so red is mixed
// half and half with white and green and blue become 0.5. At exactly 0.2 the colour is still
// white.
TEST(CountdownTest, WarningColourBlendsFromEndColourToWhite) {
    ExpectColor(WarningColor(kRed, 0.5f), Color::White(), "before the phase");
    ExpectColor(WarningColor(kRed, 0.2f), Color::White(), "at its start");
    ExpectColor(WarningColor(kRed, 0.1f), {1, 0.5f, 0.5f, 1}, "half way");
    ExpectColor(WarningColor(kRed, 0), kRed, "at the end");
}

// Clip lengths follow the same rounding: 59.6 becomes 60 and carries into the minutes as 01:00,
// while 2.5 goes to the even 2. A length of 75 splits into one minute and 15 seconds.
TEST(CountdownTest, ClipLengthLabel) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{7, "00:07"}, {40, "00:40"},   {75, "01:15"},
                 {0, "00:00"}, {59.6, "01:00"}, {2.5, "00:02"}};
    for (const auto& c : cases) EXPECT_EQ(VideoQuestionPlayer::LengthText(c.seconds), c.text);
}

class TimerTest : public ::testing::Test {
  protected:
    // Advances the engine by n frames of the given length, so at the default step two frames make
    // one second.
    void Frames(int n, double step = 0.5) {
        for (int i = 0; i < n; ++i) engine.Step(step);
    }
    Text* Label(const char* name) { return SceneObject::Create(name)->AddComponent<Text>(); }

    Engine engine;
};

TEST_F(TimerTest, AnswerTimerWarnsAnnouncesOnceAndRestartsWhenTimeIsReset) {
    auto* receiver = SceneObject::Create("receiver")->AddComponent<EndReceiver>();
    auto* owner = SceneObject::Create("timer");
    // The owner stays inactive while the fields are filled in, so OnEnable runs at SetActive(true)
    // with everything connected.
    owner->SetActive(false);
    auto* timer = owner->AddComponent<TimerNewGUI>();
    timer->minutesLabel.Reset(Label("minutes"));
    timer->secondsLabel.Reset(Label("seconds"));
    timer->slider.Reset(SceneObject::Create("bar")->AddComponent<Scrollbar>());
    timer->eventReceiver.Reset(&receiver->gameObject());
    timer->endColor = kRed;
    owner->SetActive(true);
    EXPECT_TRUE(timer->timerEnabled);

    Frames(48);  // 24 s: the last moment outside the warning phase
    ExpectColor(timer->secondsLabel->color, Color::White(), "at 24 s");
    EXPECT_NEAR(timer->slider->Value(), 0.2f, 1e-4);
    // At 24.5 s the fraction is 0.183, about 0.92 of the way from red to white, so green drops
    // just below 1.
    Frames(1);
    EXPECT_LT(timer->secondsLabel->color.g, 1);
    ExpectColor(timer->minutesLabel->color, timer->secondsLabel->color, "both labels");

    // With the 49 frames before, this makes 60 frames or 30 s, the full duration. The end falls in
    // the last of them.
    Frames(11);  // 30 s
    EXPECT_EQ(receiver->ends, 1);
    EXPECT_FALSE(timer->timerEnabled);
    EXPECT_EQ(timer->minutesLabel->text, "00");
    EXPECT_EQ(timer->secondsLabel->text, "00");
    ExpectColor(timer->secondsLabel->color, kRed, "at the end");
    // Five more seconds must not send the message again, because the stopped timer leaves Update
    // at once.
    Frames(10);
    EXPECT_EQ(receiver->ends, 1);

    // A reset after the end does not bring the timer back...
    timer->time = 0;
    Frames(2);
    EXPECT_FLOAT_EQ(timer->time, 0);
    // ...but restarts a running one from the full duration.
    owner->SetActive(false);
    // Activation sets the flag and zeroes the time, which a plain write to time does not do. Ten
    // seconds then pass before the reset, so the count has something to lose.
    owner->SetActive(true);
    Frames(20);
    timer->time = 0;
    Frames(1);
    EXPECT_EQ(timer->secondsLabel->text, "30");  // 29.5 left, rounded to the even 30
    ExpectColor(timer->secondsLabel->color, Color::White(), "after the restart");
}

// Covers the two ways to have nobody to tell: no receiver, and a receiver with an empty message
// name. Seventy frames are 35 s, five past the default duration, and both timers must still be
// counting.
TEST_F(TimerTest, AnswerTimerWithoutReceiverOrMessageRunsOnSilently) {
    auto* receiver = SceneObject::Create("receiver")->AddComponent<EndReceiver>();
    for (bool withReceiver : {false, true}) {
        auto* timer = SceneObject::Create("timer")->AddComponent<TimerNewGUI>();
        timer->secondsLabel.Reset(Label("seconds"));
        if (withReceiver) {
            timer->eventReceiver.Reset(&receiver->gameObject());
            timer->functionName.clear();
        }
        Frames(70);
        EXPECT_TRUE(timer->timerEnabled) << withReceiver;
        EXPECT_EQ(timer->secondsLabel->text, "00") << withReceiver;
        EXPECT_GT(timer->time, 34) << withReceiver;
        // Removes this round's timer so that it does not run on beside the next one.
        SceneObject::Destroy(&timer->gameObject());
    }
    EXPECT_EQ(receiver->ends, 0);
}

TEST_F(TimerTest, HudTimerBlinksFillsTheRingAndWritesTheDurationLabel) {
    auto* owner = SceneObject::Create("hud");
    owner->SetActive(false);
    auto* timer = owner->AddComponent<TimerHUD>();
    auto* bar = SceneObject::Create("ring")->AddComponent<RoundTimerBarGUI>();
    bar->progressImage.Reset(SceneObject::Create("fill")->AddComponent<Image>());
    timer->slider.Reset(bar);
    timer->timeHintImage.Reset(SceneObject::Create("hint")->AddComponent<Image>());
    Text* label = Label("duration");
    label->text = "Answer within {0} <color={1}>!</color>";
    timer->durationLabel.Reset(label);
    timer->secondString = "sec";
    timer->minuteString = "a minute or more";
    timer->duration = 45;
    timer->endColor = kRed;
    int ends = 0;
    timer->OnTimeFinished.AddListener([&] { ++ends; });
    owner->SetActive(true);
    EXPECT_EQ(TimerHUD::Instance(), timer);
    // Activation alone has already written the label. 45 is under a minute, so secondString and
    // the number fill the first placeholder, and white the second.
    EXPECT_EQ(label->text, "Answer within sec 45 <color=#FFFFFFFF>!</color>");

    Frames(76);  // 38 s: fraction 7/45, in the warning phase
    const float fraction = 7.0f / 45;
    // The expected hint is worked out from the formula: 7 / 45 * 50 is about 7.78 radians, whose
    // sine is about 0.997, so at this moment the hint is almost white.
    const Color hint = LerpColor(kRed, Color::White(), std::fabs(std::sin(fraction * 50)));
    ExpectColor(timer->timeHintImage->color, hint, "hint");
    EXPECT_NEAR(bar->progressImage->fillAmount, fraction, 1e-4);
    // The label must carry the same colour as the image, which shows that both are refreshed from
    // one hint value.
    EXPECT_NE(label->text.find(VelkStandardExt::COLORUTILES::ToGUIHex(hint)), std::string::npos)
        << label->text;

    // Together with the 76 frames before, this makes 90 frames or 45 s, the whole duration.
    Frames(14);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(timer->timerEnabled);
    Frames(4);
    EXPECT_EQ(ends, 1);

    timer->duration = 90;
    timer->StartTimer();
    // The second run still finds its placeholders because the template was saved at the first
    // refresh. From 60 s on the text has no number.
    EXPECT_EQ(label->text, "Answer within a minute or more <color=#FFFFFFFF>!</color>");
    timer->StopTimer();
    Frames(2);
    // StartTimer zeroed the time and StopTimer came before the next frame, so nothing was added.
    EXPECT_FLOAT_EQ(timer->time, 0);
}

TEST_F(TimerTest, RoundBarTurnsTheHandOnScreenAndFillsTheRing) {
    auto* parent = SceneObject::Create("dial")->AddComponent<LayoutRect>();
    parent->rotation = 30;
    auto* hand = SceneObject::Create("hand", &parent->gameObject())->AddComponent<LayoutRect>();
    auto* bar = SceneObject::Create("bar")->AddComponent<RoundTimerBarGUI>();
    bar->tickAnchor.Reset(hand);
    bar->progressImage.Reset(SceneObject::Create("fill")->AddComponent<Image>());
    bar->SetValue(0.25f);
    // A quarter of the ring is a turn of -90 degrees on screen. The parent already adds 30, so the
    // hand's own rotation has to be -120.
    EXPECT_FLOAT_EQ(parent->rotation + hand->rotation, -90);
    EXPECT_FLOAT_EQ(bar->progressImage->fillAmount, 0.25f);
}

// Runs the application's TimerGUI beside the library class of the same name. Both announce the end
// once, but they treat a count that was set while inactive differently.
TEST_F(TimerTest, EventTimersAnnounceOnceAndDifferOnReactivation) {
    auto* appOwner = SceneObject::Create("app");
    auto* app = appOwner->AddComponent<TimerGUI>();
    auto* libOwner = SceneObject::Create("lib");
    auto* lib = libOwner->AddComponent<VelkStandardExt::HUD::TimerGUI>();
    lib->progressImage.Reset(SceneObject::Create("fill")->AddComponent<Image>());
    lib->startColor = {0, 1, 0, 1};
    lib->endColor = kRed;
    int appEnds = 0, libEnds = 0;
    bool appStoppedFirst = false;
    app->OnTimeFinished.AddListener([&] {
        ++appEnds;
        // Read inside the listener, since after the frame the flag would be false whichever of the
        // two steps came first.
        appStoppedFirst = !app->timerEnabled;
    });
    lib->OnTimeFinished.AddListener([&] { ++libEnds; });

    Frames(54);  // 27 s: fraction 0.1
    // A fraction of 0.1 is half way through the last fifth, so green and red are mixed in equal
    // parts.
    ExpectColor(lib->progressImage->color, {0.5f, 0.5f, 0, 1}, "library fill");
    EXPECT_NEAR(lib->progressImage->fillAmount, 0.1f, 1e-4);
    Frames(10);
    EXPECT_EQ(appEnds, 1);
    EXPECT_EQ(libEnds, 1);
    EXPECT_TRUE(appStoppedFirst);

    // Started while off screen: the library timer keeps its count, the application's restarts.
    appOwner->SetActive(false);
    libOwner->SetActive(false);
    // Both timers are given 5 s while their owners are inactive, so the values after activation
    // show which one zeroes its count.
    lib->ResumeTimer(5);
    app->time = 5;
    app->timerEnabled = true;
    appOwner->SetActive(true);
    libOwner->SetActive(true);
    EXPECT_DOUBLE_EQ(lib->time, 5);
    EXPECT_FLOAT_EQ(app->time, 0);
    // Off screen the library timer stops; on game time at scale 0 neither moves.
    Time::SetTimeScale(0);
    Frames(4);
    EXPECT_DOUBLE_EQ(lib->time, 5);
    EXPECT_FLOAT_EQ(app->time, 0);
    Time::SetTimeScale(1);
    libOwner->SetActive(false);
    EXPECT_FALSE(lib->timerEnabled);
}

}  // namespace
