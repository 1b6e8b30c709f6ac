/*
 * Wraps FFmpeg's demuxer, decoder and scaler to produce one RGBA frame at a time. Init opens the
 * file and sets up everything the later calls use; Probe opens it separately and reads only the
 * headers. Receive feeds packets to the codec until a frame comes out, and Convert scales that
 * frame into the texture and records its time. A seek lands at or before the wanted time and
 * decodes forward, which can leave one frame too many; that frame is held for the next DecodeNext.
 * Times given out are in seconds from the stream's start.
 */
#include "platform/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace platform {
namespace {

// A damaged frame is skipped; this many in a row mean the stream itself is broken.
constexpr int kMaxDamagedInARow = 16;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's own chatter goes to stderr; the reasons that matter come back as errors.
void QuietLibraryLog() {
    // A local static is initialised once, even when several threads open clips together.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
}

}  // namespace

Result<std::unique_ptr<VideoDecoder>> VideoDecoder::Open(const std::string& path) {
    QuietLibraryLog();
    // The constructor is private, so make_unique cannot reach it. If Init fails, the destructor
    // releases whatever was already created.
    std::unique_ptr<VideoDecoder> d(new VideoDecoder());
    if (Status opened = d->Init(path); !opened) return Failure{opened.error()};
    return d;
}

Result<VideoInfo> VideoDecoder::Probe(const std::string& path) {
    QuietLibraryLog();
    AVFormatContext* format = nullptr;
    int rc = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (rc < 0) return Failure{path + ": cannot open: " + AvError(rc)};
    // Closes the input on each return below. It is declared after the open succeeds, since a
    // failed open frees the context itself.
    struct Closer {
        AVFormatContext** f;
        ~Closer() { avformat_close_input(f); }
    } closer{&format};
    if ((rc = avformat_find_stream_info(format, nullptr)) < 0)
        return Failure{path + ": unreadable: " + AvError(rc)};
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return Failure{path + ": no video stream"};
    const AVStream* stream = format->streams[index];
    VideoInfo info;
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    // Stream durations count time-base ticks: 90000 ticks of 1/30000 s are 3 s. The container's
    // duration, used as the fallback, counts in units of AV_TIME_BASE.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        info.length = stream->duration * av_q2d(stream->time_base);
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        info.length = static_cast<double>(format->duration) / AV_TIME_BASE;
    const AVRational rate = av_guess_frame_rate(format, const_cast<AVStream*>(stream), nullptr);
    info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    info.hasAudio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    return info;
}

Status VideoDecoder::Init(const std::string& path) {
    auto fail = [&](const std::string& why) { return Failure{path + ": " + why}; };
    int rc = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
    if (rc < 0) return fail("cannot open: " + AvError(rc));
    if ((rc = avformat_find_stream_info(format_, nullptr)) < 0)
        return fail("unreadable: " + AvError(rc));
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) return fail("no decodable video stream");
    AVStream* stream = format_->streams[stream_];
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_) return fail("out of memory");
    if ((rc = avcodec_parameters_to_context(codec_, stream->codecpar)) < 0)
        return fail(AvError(rc));
    if ((rc = avcodec_open2(codec_, decoder, nullptr)) < 0)
        return fail("cannot open the decoder: " + AvError(rc));
    width_ = codec_->width;
    height_ = codec_->height;
    // This must come before the texture is created. At the limit, 8192 x 8192 pixels of four bytes
    // already take 256 MiB.
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide)
        return fail("frame size " + std::to_string(width_) + "x" + std::to_string(height_) +
                    " is out of range");
    timeBase_ = av_q2d(stream->time_base);
    // Some streams do not start at zero. The offset is taken off frame times and added back when
    // seeking.
    startTime_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * timeBase_ : 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        length_ = stream->duration * timeBase_;
    else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        length_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
    const AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
    frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    packet_ = av_packet_alloc();
    decoded_ = av_frame_alloc();
    pending_ = av_frame_alloc();
    if (!packet_ || !decoded_ || !pending_) return fail("out of memory");
    frame_ = Texture(width_, height_);
    return {};
}

// Init can stop at any step, so some pointers may still be null; these free functions accept that.
VideoDecoder::~VideoDecoder() {
    sws_freeContext(sws_);
    av_frame_free(&pending_);
    av_frame_free(&decoded_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

bool VideoDecoder::Fail(const std::string& what, int code) {
    error_ = what + ": " + AvError(code);
    return false;
}

bool VideoDecoder::ReadPacket() {
    while (true) {
        // The packet is reused, so its previous data must be released before each read.
        av_packet_unref(packet_);
        const int rc = av_read_frame(format_, packet_);
        if (rc < 0) return false;  // end of file, or a damaged tail: drain what is decoded
        if (packet_->stream_index == stream_) return true;
    }
}

bool VideoDecoder::Receive(AVFrame* out) {
    while (true) {
        const int rc = avcodec_receive_frame(codec_, out);
        if (rc == 0) {
            // One good frame resets the count, so scattered damage never adds up to a failure.
            damaged_ = 0;
            return true;
        }
        if (rc == AVERROR_EOF) return false;
        // EAGAIN only means that the codec wants more input. Other errors count as damage: sixteen
        // in a row are passed over and the next one fails.
        if (rc != AVERROR(EAGAIN) && ++damaged_ > kMaxDamagedInARow)
            return Fail("decoding failed", rc);
        if (flushing_) return false;
        if (ReadPacket()) {
            const int sent = avcodec_send_packet(codec_, packet_);
            // A packet with invalid data is skipped, and decoding goes on with the following one.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                return Fail("decoding failed", sent);
        } else {
            // The null packet puts the codec into draining, so frames it still holds back come
            // out. The flag stops further reads.
            flushing_ = true;
            avcodec_send_packet(codec_, nullptr);
        }
    }
}

double VideoDecoder::TimeOf(const AVFrame* f) const {
    const int64_t pts =
        f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    // A frame without a timestamp takes the time of the frame before it. Otherwise, 6000 ticks of
    // 1/30000 s with a start of 0.1 s give 0.1 s.
    return pts == AV_NOPTS_VALUE ? frameTime_ : pts * timeBase_ - startTime_;
}

void VideoDecoder::Convert(const AVFrame* f) {
    // The context is reused while size and format stay the same and rebuilt when they change, so
    // the output keeps the texture's size even if the stream's frames change theirs.
    sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                width_, height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                nullptr);
    if (!sws_) return;
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(frame_.MutablePixels()), nullptr, nullptr,
                       nullptr};
    const int stride[4] = {width_ * 4, 0, 0, 0};
    sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, stride);
    frameTime_ = TimeOf(f);
}

bool VideoDecoder::DecodeNext() {
    // The codec is already past this frame, so it must be shown before decoding goes on, or it
    // would be lost.
    if (hasPending_) {
        hasPending_ = false;
        Convert(pending_);
        av_frame_unref(pending_);
        return true;
    }
    if (!atEnd_ && Receive(decoded_)) {
        Convert(decoded_);
        av_frame_unref(decoded_);
        return true;
    }
    atEnd_ = true;
    // A clip that stopped on an error is not restarted. SeekAndDecode does not call back here, so
    // a clip without frames cannot loop endlessly.
    if (looping_ && error_.empty()) return SeekAndDecode(0);
    return false;
}

bool VideoDecoder::SeekAndDecode(double seconds) {
    seconds = std::clamp(seconds, 0.0, std::max(0.0, length_));
    // Seconds become stream ticks: 2 s with a start of 0.1 s and ticks of 1/30000 s give 63000.
    const auto target = static_cast<int64_t>((seconds + startTime_) / timeBase_);
    // The backward flag picks a keyframe at or before the target, from which the frames up to it
    // can be decoded.
    const int rc = av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) return Fail("seeking failed", rc);
    // Drops frames of the old position and ends draining; without it, a codec that had reached the
    // end would accept no more packets.
    avcodec_flush_buffers(codec_);
    av_frame_unref(pending_);
    hasPending_ = false;
    flushing_ = false;
    atEnd_ = false;
    error_.clear();
    // The frame on screen at `seconds` is the last one starting no later than it; a little
    // slack absorbs rounding in the container's timestamps.
    const double slack = frameRate_ > 0 ? std::min(0.001, 0.1 / frameRate_) : 0.001;
    bool shown = false;
    // Seeking to 0.05 s at 25 frames per second converts the frames at 0 and 0.04, then holds back
    // the one at 0.08. The slack there is 0.001 s; at 200 frames per second it shrinks to 0.0005
    // s.
    while (Receive(decoded_)) {
        // The first frame is shown even if it starts after the wanted time, so there is a picture
        // whenever anything decodes.
        if (shown && TimeOf(decoded_) > seconds + slack) {
            // Moves the frame's buffers without copying. The target must be blank, which the unref
            // above ensures.
            av_frame_move_ref(pending_, decoded_);
            hasPending_ = true;
            return true;
        }
        Convert(decoded_);
        av_frame_unref(decoded_);
        shown = true;
    }
    // If frames ran out after one was shown, atEnd_ stays false; the next DecodeNext finds the
    // end.
    if (!shown) atEnd_ = true;
    return shown;
}

}  // namespace platform
