// Decoding of video clips with FFmpeg into an RGBA texture, frame by frame or by time.
// The playing side (prepare, play, stop, frame-ready notifications, audio) sits on top and
// asks this for the frame to show. A clip that cannot be opened or decoded is an error
// value with a reason, never a crash.
#pragma once

#include <memory>
#include <string>

#include "platform/result.h"
#include "platform/texture.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace platform {

// What a clip's headers tell without decoding it.
struct VideoInfo {
    double length = 0;  // seconds
    double frameRate = 0;
    int width = 0, height = 0;
    bool hasAudio = false;
};

class VideoDecoder {
  public:
    // Largest frame side accepted, so a damaged header cannot demand gigabytes.
    static constexpr int kMaxSide = 8192;

    // The failure names the path and the decoder's reason.
    static Result<std::unique_ptr<VideoDecoder>> Open(const std::string& path);
    // Reads the headers only; cheap enough for the interface thread with a local file.
    static Result<VideoInfo> Probe(const std::string& path);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    double Length() const { return length_; }        // seconds
    double FrameRate() const { return frameRate_; }  // frames per second, 0 when unknown
    int Width() const { return width_; }
    int Height() const { return height_; }

    // With looping on, reading past the last frame starts again at the first.
    void SetLooping(bool looping) { looping_ = looping; }
    bool Looping() const { return looping_; }

    // Decodes the following frame into Frame(). False at the end of the clip (AtEnd()) or
    // on a decoding error (LastError()).
    bool DecodeNext();
    // Decodes the frame on screen at `seconds` (clamped to the clip) into Frame().
    bool SeekAndDecode(double seconds);
    bool AtEnd() const { return atEnd_; }

    const Texture& Frame() const { return frame_; }
    double FrameTime() const { return frameTime_; }  // presentation time of Frame(), seconds
    const std::string& LastError() const { return error_; }

  private:
    VideoDecoder() = default;
    Status Init(const std::string& path);
    // The next decoded frame into `out`; false at the end or on error.
    bool Receive(AVFrame* out);
    bool ReadPacket();
    double TimeOf(const AVFrame* f) const;
    void Convert(const AVFrame* f);
    bool Fail(const std::string& what, int code);

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* decoded_ = nullptr;
    AVFrame* pending_ = nullptr;  // decoded while seeking, shown by the next DecodeNext
    bool hasPending_ = false;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    double startTime_ = 0;
    double length_ = 0;
    double frameRate_ = 0;
    int width_ = 0, height_ = 0;
    bool looping_ = false;
    bool atEnd_ = false;
    bool flushing_ = false;  // end of input reached, draining the decoder
    int damaged_ = 0;        // damaged frames skipped in a row
    Texture frame_;
    double frameTime_ = 0;
    std::string error_;
};

}  // namespace platform
