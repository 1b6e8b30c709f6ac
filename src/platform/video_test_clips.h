// Writes small clips of known length, frame rate and content for tests, with FFmpeg's own
// encoders, so no video file has to live in the repository. Frame i is a flat grey whose level
// tells which frame is on screen (FrameIndexOf).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/texture.h"

namespace platform::testclips {

struct ClipSpec {
    int width = 64, height = 48;
    int rate = 10;    // frames per second
    int frames = 10;  // length = frames / rate
    // Presentation times in frames; empty: 0, 1, 2, ... A gap makes a clip that stalls.
    std::vector<int64_t> pts;
    AVCodecID codec = AV_CODEC_ID_MPEG4;
    int gop = 4;
    // Non-zero: a stereo 48 kHz sound track of this constant level, as long as the video.
    int16_t audioLevel = 0;
    double audioSeconds = 0;  // the sound track's length; 0: as long as the video
};

inline int LumaOf(int frame) { return 40 + (frame % 10) * 18; }

// Which frame (modulo 10) a decoded picture is, from its grey level.
inline int FrameIndexOf(const Texture& t) {
    const int grey = t.GetPixel(t.Width() / 2, t.Height() / 2).g;
    const int luma = 16 + grey * 219 / 255;
    return static_cast<int>(std::lround((luma - LumaOf(0)) / 18.0));
}

namespace detail {

inline bool Drain(AVFormatContext* out, AVCodecContext* enc, AVStream* st, AVFrame* frame) {
    if (avcodec_send_frame(enc, frame) < 0) return false;
    AVPacket* pkt = av_packet_alloc();
    while (avcodec_receive_packet(enc, pkt) == 0) {
        if (pkt->duration <= 0) pkt->duration = 1;  // so the container knows the last frame's end
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        if (av_interleaved_write_frame(out, pkt) < 0) break;
    }
    av_packet_free(&pkt);
    return true;
}

// A stereo 48 kHz track of 16-bit samples (PCM, or FLAC for Ogg files).
inline bool AddSound(AVFormatContext* out, AVCodecContext*& enc, AVStream*& st,
                     AVCodecID id = AV_CODEC_ID_PCM_S16LE) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return false;
    st = avformat_new_stream(out, nullptr);
    enc = avcodec_alloc_context3(codec);
    enc->sample_fmt = AV_SAMPLE_FMT_S16;
    enc->sample_rate = 48000;
    enc->time_base = {1, 48000};
    av_channel_layout_default(&enc->ch_layout, 2);
    if (avcodec_open2(enc, codec, nullptr) < 0) return false;
    st->time_base = enc->time_base;
    return avcodec_parameters_from_context(st->codecpar, enc) >= 0;
}

inline bool WriteSound(AVFormatContext* out, AVCodecContext* enc, AVStream* st, double seconds,
                       int16_t level) {
    AVFrame* frame = av_frame_alloc();
    frame->format = enc->sample_fmt;
    frame->sample_rate = enc->sample_rate;
    frame->nb_samples = enc->frame_size > 0 ? enc->frame_size : 1024;
    av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
    bool ok = av_frame_get_buffer(frame, 0) >= 0;
    const int64_t total = static_cast<int64_t>(seconds * enc->sample_rate);
    const int whole = frame->nb_samples;
    for (int64_t at = 0; ok && at < total; at += frame->nb_samples) {
        ok = av_frame_make_writable(frame) >= 0;
        frame->nb_samples = static_cast<int>(std::min<int64_t>(whole, total - at));
        auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples * 2; ++i) samples[i] = level;
        frame->pts = at;
        ok = ok && Drain(out, enc, st, frame);
    }
    ok = ok && Drain(out, enc, st, nullptr);
    av_frame_free(&frame);
    return ok;
}

}  // namespace detail

// A sound file of a constant level: FLAC in an Ogg file, PCM in WAV or Matroska.
inline bool WriteSound(const std::string& path, double seconds, int16_t level) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()) < 0) return false;
    const bool ogg = path.ends_with(".ogg");
    AVCodecContext* enc = nullptr;
    AVStream* st = nullptr;
    bool ok = detail::AddSound(out, enc, st, ogg ? AV_CODEC_ID_FLAC : AV_CODEC_ID_PCM_S16LE) &&
              avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
              avformat_write_header(out, nullptr) >= 0;
    ok = ok && detail::WriteSound(out, enc, st, seconds, level) && av_write_trailer(out) >= 0;
    avcodec_free_context(&enc);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// False when the encoder or the container cannot be had.
inline bool WriteClip(const std::string& path, const ClipSpec& clip = {}) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(clip.codec);
    if (!codec) {
        avformat_free_context(out);
        return false;
    }
    AVStream* st = avformat_new_stream(out, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = clip.width;
    enc->height = clip.height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, clip.rate};
    enc->framerate = {clip.rate, 1};
    enc->gop_size = clip.gop;
    enc->max_b_frames = 0;
    enc->thread_count = 1;
    if (clip.codec == AV_CODEC_ID_MPEG4) {
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality = FF_QP2LAMBDA * 2;
    }
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(enc, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(st->codecpar, enc) >= 0;
    st->time_base = enc->time_base;
    AVCodecContext* soundEnc = nullptr;
    AVStream* soundSt = nullptr;
    if (clip.audioLevel != 0) ok = ok && detail::AddSound(out, soundEnc, soundSt);
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(out, nullptr) >= 0;
    if (soundEnc)
        ok = ok && detail::WriteSound(out, soundEnc, soundSt,
                                      clip.audioSeconds > 0
                                          ? clip.audioSeconds
                                          : static_cast<double>(clip.frames) / clip.rate,
                                      clip.audioLevel);
    AVFrame* frame = av_frame_alloc();
    frame->format = enc->pix_fmt;
    frame->width = clip.width;
    frame->height = clip.height;
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    for (int i = 0; ok && i < clip.frames; ++i) {
        ok = av_frame_make_writable(frame) >= 0;
        for (int y = 0; y < clip.height; ++y)
            memset(frame->data[0] + y * frame->linesize[0], LumaOf(i), clip.width);
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < clip.height / 2; ++y)
                memset(frame->data[p] + y * frame->linesize[p], 128, clip.width / 2);
        frame->pts = clip.pts.empty() ? i : clip.pts[i];
        frame->quality = enc->global_quality;
        ok = ok && detail::Drain(out, enc, st, frame);
    }
    ok = ok && detail::Drain(out, enc, st, nullptr) && av_write_trailer(out) >= 0;
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    avcodec_free_context(&soundEnc);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

}  // namespace platform::testclips
