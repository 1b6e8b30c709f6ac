// The sound device. Sources add their samples for each frame into one mix; the mix of a
// frame goes to the device in that frame's render phase. Without a device
// (headless, tests, or no sound hardware) the same mixing happens and the result is dropped,
// so timing is the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class AudioOutput {
  public:
    // Opens SDL's default device; with `silent`, or when that fails, runs without one.
    static void Open(bool silent);
    static void Close();
    static bool HasDevice();

    // Adds `frames` stereo frames, scaled by `gain`, to the mix of the current frame,
    // starting `offset` frames into it.
    static void Mix(const std::int16_t* samples, size_t frames, float gain, size_t offset = 0);
    // Samples a source should add for a frame of `seconds`, carrying the rounding remainder in
    // `carry` so that the count never drifts from the clock.
    static size_t FramesFor(double seconds, double& carry);

    // The mix of the last frame that received samples (what went or would go to the device).
    static const std::vector<float>& LastMix();
    // Stereo frames handed to the device (or dropped for the lack of one) since start.
    static size_t SentFrames();
};

}  // namespace platform
