#include "platform/video_decoder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

constexpr int kFrames = 10;
constexpr int kRate = 10;
constexpr int kWidth = 64, kHeight = 48;

int LumaOf(int frame) { return 40 + frame * 18; }

bool Write(AVFormatContext* out, AVCodecContext* enc, AVStream* st, AVFrame* frame) {
    if (avcodec_send_frame(enc, frame) < 0) return false;
    AVPacket* pkt = av_packet_alloc();
    while (avcodec_receive_packet(enc, pkt) == 0) {
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        if (av_interleaved_write_frame(out, pkt) < 0) break;
    }
    av_packet_free(&pkt);
    return true;
}

// Encodes kFrames flat grey frames (each a different shade) as MPEG-4 part 2 in AVI.
bool MakeClip(const std::string& path) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* st = avformat_new_stream(out, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = kWidth;
    enc->height = kHeight;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, kRate};
    enc->framerate = {kRate, 1};
    enc->gop_size = 4;  // seeking has to decode forward from a key frame
    enc->max_b_frames = 0;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * 2;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(enc, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(st->codecpar, enc) >= 0;
    st->time_base = enc->time_base;
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(out, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    frame->format = enc->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    for (int i = 0; ok && i < kFrames; ++i) {
        ok = av_frame_make_writable(frame) >= 0;
        for (int y = 0; y < kHeight; ++y)
            memset(frame->data[0] + y * frame->linesize[0], LumaOf(i), kWidth);
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < kHeight / 2; ++y)
                memset(frame->data[p] + y * frame->linesize[p], 128, kWidth / 2);
        frame->pts = i;
        frame->quality = enc->global_quality;
        ok = ok && Write(out, enc, st, frame);
    }
    ok = ok && Write(out, enc, st, nullptr) && av_write_trailer(out) >= 0;
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// Which frame a decoded picture is, from its grey level.
int FrameIndexOf(const Texture& t) {
    const int grey = t.GetPixel(kWidth / 2, kHeight / 2).g;
    const int luma = 16 + grey * 219 / 255;
    return static_cast<int>(std::lround((luma - LumaOf(0)) / 18.0));
}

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
    std::string error;
    auto video = VideoDecoder::Open((dir_ / "clip.avi").string(), &error);
    ASSERT_TRUE(video) << error;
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
    EXPECT_TRUE(video->LastError().empty());
}

TEST_F(VideoDecoderTest, SeeksByTimeAndLoops) {
    auto video = VideoDecoder::Open((dir_ / "clip.avi").string());
    ASSERT_TRUE(video);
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
        std::string error;
        EXPECT_FALSE(VideoDecoder::Open(p.string(), &error)) << p;
        EXPECT_FALSE(error.empty()) << p;
    }
}

}  // namespace
}  // namespace platform
