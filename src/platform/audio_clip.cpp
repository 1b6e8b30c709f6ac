/*
 * Decodes the best audio stream of a media file through FFmpeg and converts it to the one sample
 * format the mixer takes. The reader must be opened before it reads; packets then pass through the
 * decoder and the resampler into one growing buffer. Both stages hold samples back, so both are
 * flushed at the end.
 */
#include "platform/audio_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "platform/resources.h"

namespace platform {
namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Owns the FFmpeg objects of one decoding run.
struct AudioReader {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;

    // Runs after a failed Open too: members not reached are still null, which these FFmpeg
    // functions accept.
    ~AudioReader() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    Status Open(const std::string& file) {
        int rc = avformat_open_input(&format, file.c_str(), nullptr, nullptr);
        if (rc < 0) return Failure{"cannot open: " + AvError(rc)};
        if ((rc = avformat_find_stream_info(format, nullptr)) < 0)
            return Failure{"unreadable: " + AvError(rc)};
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) return Failure{"no decodable audio stream"};
        codec = avcodec_alloc_context3(decoder);
        // The packet and frame were allocated when the reader was constructed; this is where a
        // failure of that shows.
        if (!codec || !packet || !frame) return Failure{"out of memory"};
        if ((rc = avcodec_parameters_to_context(codec, format->streams[stream]->codecpar)) < 0)
            return Failure{AvError(rc)};
        if ((rc = avcodec_open2(codec, decoder, nullptr)) < 0)
            return Failure{"cannot open the decoder: " + AvError(rc)};
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // The resampler needs an input layout, so a stream that reports no channels is taken as
        // mono.
        if (codec->ch_layout.nb_channels == 0) av_channel_layout_default(&codec->ch_layout, 1);
        rc = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, AudioClip::kRate,
                                 &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0,
                                 nullptr);
        if (rc < 0 || (rc = swr_init(swr)) < 0) return Failure{"cannot resample: " + AvError(rc)};
        return {};
    }

    void Append(std::vector<std::int16_t>& out, const AVFrame* in) {
        // An upper bound, not the exact count: the buffer grows by this much and is cut back to
        // what the conversion delivered. A null input asks for the samples the resampler still
        // holds.
        const int room = swr_get_out_samples(swr, in ? in->nb_samples : 0);
        if (room <= 0) return;
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(room) * AudioClip::kChannels);
        // Taken after the resize, which may have moved the buffer.
        auto* dst = reinterpret_cast<uint8_t*>(out.data() + at);
        const int got =
            swr_convert(swr, &dst, room, in ? const_cast<const uint8_t**>(in->data) : nullptr,
                        in ? in->nb_samples : 0);
        // A failed conversion returns a negative count, which is treated as zero, so the output
        // goes back to its former size.
        out.resize(at + static_cast<size_t>(std::max(got, 0)) * AudioClip::kChannels);
    }

    // Decodes every packet; a damaged packet is skipped.
    void ReadAll(std::vector<std::int16_t>& out) {
        // One packet can yield several frames or none, so frames are taken until the decoder has
        // no more to give.
        auto drain = [&] {
            while (avcodec_receive_frame(codec, frame) == 0) {
                Append(out, frame);
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) drain();
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input is over and releases its delayed frames.
        // They must go through the resampler before its own tail is fetched, or the end would be
        // out of order.
        avcodec_send_packet(codec, nullptr);
        drain();
        Append(out, nullptr);
    }
};

}  // namespace

Result<std::shared_ptr<const AudioClip>> AudioClip::Decode(const std::string& file,
                                                           std::string name) {
    AudioReader reader;
    if (Status opened = reader.Open(file); !opened) return Failure{file + ": " + opened.error()};
    auto clip = std::make_shared<AudioClip>();
    clip->name = name.empty() ? file : std::move(name);
    // Decoding errors are not reported from here, so a file that opens but yields no frames gives
    // an empty clip, not a failure.
    reader.ReadAll(clip->samples);
    return std::shared_ptr<const AudioClip>(std::move(clip));
}

Result<std::shared_ptr<const AudioClip>> AudioClip::Load(std::string_view path) {
    auto file = Resources::ResolvePath(path, {".wav", ".ogg", ".oga"});
    if (!file) return Failure{file.error()};
    // The clip is named after the path that was asked for, not the file it resolved to.
    return Decode(*file, std::string(path));
}

}  // namespace platform
