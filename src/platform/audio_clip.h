// A sound decoded into memory: 16-bit interleaved stereo at the output rate, ready to mix.
// WAV and Ogg files load from the resource store; a video clip's first audio track is
// decoded the same way. Sign clips are seconds long, so whole-clip decoding is affordable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

class AudioClip {
  public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    std::string name;
    std::vector<std::int16_t> samples;  // interleaved, kChannels per frame

    size_t frames() const { return samples.size() / kChannels; }
    double length() const { return static_cast<double>(frames()) / kRate; }

    // The first audio stream of a media file. The failure names the file and the reason.
    static Result<std::shared_ptr<const AudioClip>> Decode(const std::string& file,
                                                           std::string name = {});
    // A sound under a resource path, with or without its extension (.wav, .ogg).
    static Result<std::shared_ptr<const AudioClip>> Load(std::string_view path);
};

}  // namespace platform
