// Screen capture on the immediate-mode pass: each frame runs a layout pass, then a repaint.
#include "app/screenshot_taker.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/engine.h"

namespace {

// The reader is static and captures `this`, so the destructor clears it before a later test could
// call into a dead fixture. `engine` is a member, and so exists before the constructor body asks
// for the instance.
struct ScreenshotTakerTest : ::testing::Test {
    ScreenshotTakerTest() {
        platform::Device::Reset();
        platform::Device::SetAntiAliasing(4);
        ScreenshotTaker::screenReader = [this](const platform::Rect& r) {
            ++reads;
            // The casts truncate where Capture rounds, so a fractional rectangle comes back from
            // here smaller than the size Capture wants.
            return platform::Texture(static_cast<int>(r.width), static_cast<int>(r.height),
                                     {9, 9, 9, 255});
        };
        taker = ScreenshotTaker::instance();
        taker->ScreenReadyEvent.AddListener([this] {
            ++ready;
            // Sampled inside the event, which shows whether the setting was restored before
            // listeners ran; -1 would mean that the event never fired.
            aaDuringCapture = platform::Device::antiAliasing();
        });
    }
    ~ScreenshotTakerTest() override { ScreenshotTaker::screenReader = nullptr; }

    platform::Engine engine;
    ScreenshotTaker* taker = nullptr;
    int reads = 0, ready = 0, aaDuringCapture = -1;
};

}  // namespace

TEST_F(ScreenshotTakerTest, InstanceIsCreatedOnceOnItsOwnObject) {
    EXPECT_EQ(ScreenshotTaker::instance(), taker);
    EXPECT_EQ(taker->gameObject().name(), "ScreenshotTaker");
}

TEST_F(ScreenshotTakerTest, CapturesOnTheRepaintPassOnceTheCountdownIsOver) {
    taker->TakeScreenshot(10, 20, 110.4f, 70.6f);
    EXPECT_EQ(platform::Device::antiAliasing(), 0);
    EXPECT_TRUE(taker->capturing);
    EXPECT_EQ(taker->noAACountdown, 2);
    engine.Step(1.0 / 60);  // layout: 2 → 1; repaint: 1 → 0, capture
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(taker->capturing);
    ASSERT_TRUE(taker->screenshot());
    EXPECT_EQ(taker->screenshot()->Width(), 100);
    // 70.6 - 20 gives 50.6: the reader returns 50 rows and Capture resizes them to 51.
    EXPECT_EQ(taker->screenshot()->Height(), 51);
    EXPECT_EQ(platform::Device::antiAliasing(), 4) << "restored after the capture";
    EXPECT_EQ(aaDuringCapture, 4);
    engine.Step(1.0 / 60);
    EXPECT_EQ(ready, 1);
}

TEST_F(ScreenshotTakerTest, ArmingTwiceTakesOneCaptureAndRestoresTheFirstSetting) {
    taker->TakeFullScreenshot();
    // Anti-aliasing already reads 0 here; storing it again would leave 0 instead of 4 at the end.
    taker->TakeFullScreenshot();
    engine.Step(1.0 / 60);
    // The first step already captures; this one would expose a second capture.
    engine.Step(1.0 / 60);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(platform::Device::antiAliasing(), 4);
    EXPECT_EQ(taker->captureRect.width, static_cast<float>(platform::Device::screenWidth()));
}
