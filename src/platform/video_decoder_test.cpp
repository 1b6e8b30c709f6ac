/*
 * Checks VideoDecoder against a generated clip whose right frame at each time is known. The suite
 * setup writes clip.avi once into its own folder, the tests read or copy it, and the teardown
 * removes the folder. FrameIndexOf turns a decoded picture back into its frame number, which is
 * how order, seeking and looping are checked.
 */
#include "platform/video_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/video_test_clips.h"

namespace platform {
namespace {

// These repeat the defaults of ClipSpec, which MakeClip uses by passing {}; changing one side
// alone breaks the expected size, rate and length (10 frames at 10 per second = 1.0 s).
constexpr int kFrames = 10;
constexpr int kRate = 10;
constexpr int kWidth = 64, kHeight = 48;

using testclips::FrameIndexOf;

// Ten flat grey frames (each a different shade) as MPEG-4 part 2 in AVI; a key frame every
// four, so seeking has to decode forward from one.
bool MakeClip(const std::string& path) { return testclips::WriteClip(path, {}); }

class VideoDecoderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ =
            std::filesystem::temp_directory_path() / ("mirelune_video_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(MakeClip((dir_ / "clip.avi").string()));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    static std::filesystem::path dir_;
};
std::filesystem::path VideoDecoderTest::dir_;

TEST_F(VideoDecoderTest, ReportsTheClipAndDecodesEveryFrameInOrder) {
    auto opened = VideoDecoder::Open((dir_ / "clip.avi").string());
    ASSERT_TRUE(opened) << opened.error();
    auto& video = *opened;
    EXPECT_EQ(video->Width(), kWidth);
    EXPECT_EQ(video->Height(), kHeight);
    EXPECT_NEAR(video->FrameRate(), kRate, 0.01);
    EXPECT_NEAR(video->Length(), 1.0, 0.01);
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(video->DecodeNext()) << i << " " << video->LastError();
        EXPECT_EQ(FrameIndexOf(video->Frame()), i);
        EXPECT_NEAR(video->FrameTime(), i / double(kRate), 0.01);
    }
    EXPECT_FALSE(video->DecodeNext());
    EXPECT_TRUE(video->AtEnd());
    // The empty error shows that the false above meant the end of the clip and not a failure.
    EXPECT_TRUE(video->LastError().empty());
}

TEST_F(VideoDecoderTest, SeeksByTimeAndLoops) {
    auto opened = VideoDecoder::Open((dir_ / "clip.avi").string());
    ASSERT_TRUE(opened);
    auto& video = *opened;
    // The frame wanted is the last one starting at or before t: 0.55 gives 5, 0.29 gives 2. Times
    // outside the clip land on its first or last frame, and the order jumps backwards as well as
    // forwards.
    const struct {
        double t;
        int frame;
    } cases[] = {{0.55, 5}, {0.0, 0}, {0.7, 7}, {0.29, 2}, {5.0, 9}, {-1.0, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(video->SeekAndDecode(c.t)) << c.t;
        EXPECT_EQ(FrameIndexOf(video->Frame()), c.frame) << c.t;
    }
    ASSERT_TRUE(video->SeekAndDecode(0.55));
    ASSERT_TRUE(video->DecodeNext());  // continues after the sought frame
    EXPECT_EQ(FrameIndexOf(video->Frame()), 6);

    video->SetLooping(true);
    // 0.9 is where the last frame starts, so the next decode has to wrap to frame 0.
    ASSERT_TRUE(video->SeekAndDecode(0.9));
    ASSERT_TRUE(video->DecodeNext());
    EXPECT_EQ(FrameIndexOf(video->Frame()), 0);
    EXPECT_FALSE(video->AtEnd());
}

TEST_F(VideoDecoderTest, BadFilesAreErrors) {
    const auto garbage = dir_ / "garbage.avi";
    std::ofstream(garbage) << "this is not a video at all";
    const std::string clip = (dir_ / "clip.avi").string();
    const auto truncated = dir_ / "truncated.avi";
    std::filesystem::copy_file(clip, truncated);
    std::filesystem::resize_file(truncated, 200);
    for (const std::filesystem::path& p : {dir_ / "missing.avi", garbage, truncated, dir_}) {
        auto opened = VideoDecoder::Open(p.string());
        EXPECT_FALSE(opened) << p;
        EXPECT_TRUE(opened.error().starts_with(p.string() + ": ")) << opened.error();
    }
}

}  // namespace
}  // namespace platform
