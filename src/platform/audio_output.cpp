#include "platform/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/audio_clip.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace platform {
namespace {

// More than this much queued sound means the device lags the clock: drop instead of growing.
constexpr double kMaxQueuedSeconds = 0.25;

struct OutputState {
    SDL_AudioDeviceID device = 0;
    Engine* hooked = nullptr;  // the engine whose render phase sends each frame's mix
    long frame = -1;
    size_t sent = 0;
    std::vector<float> mix, last;
    std::vector<std::int16_t> out;
};

OutputState& State() {
    static OutputState state;
    return state;
}

void Flush(OutputState& s) {
    // Swapping keeps the finished mix readable for LastMix and reuses the older buffer's memory.
    s.last.swap(s.mix);
    s.mix.clear();
    // Counted before the device check, so the count advances the same way with and without a
    // device.
    s.sent += s.last.size() / AudioClip::kChannels;
    if (!s.device || s.last.empty()) return;
    const Uint32 queued = SDL_GetQueuedAudioSize(s.device);
    const auto limit = static_cast<Uint32>(kMaxQueuedSeconds * AudioClip::kRate *
                                           AudioClip::kChannels * sizeof(std::int16_t));
    // The limit is 0.25 * 48000 * 2 * 2 = 48000 bytes. Above it this frame's whole mix is left out
    // and the queue can run down.
    if (queued > limit) return;
    s.out.resize(s.last.size());
    std::transform(s.last.begin(), s.last.end(), s.out.begin(), [](float v) {
        // Several sources together can exceed 16 bits: 30000 + 10000 is held at 32767, where a
        // plain cast would not fit.
        return static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    });
    SDL_QueueAudio(s.device, s.out.data(),
                   static_cast<Uint32>(s.out.size() * sizeof(std::int16_t)));
}

}  // namespace

void AudioOutput::Open(bool silent) {
    OutputState& s = State();
    if (s.device || silent) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("no sound device: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = AudioClip::kChannels;
    want.samples = 1024;
    // Allowing no changes makes SDL convert for the hardware, so the queue takes exactly the
    // format asked for.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!s.device) {
        Log::Info(std::string("no sound device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens devices paused; nothing would be heard without this.
    SDL_PauseAudioDevice(s.device, 0);
}

void AudioOutput::Close() {
    OutputState& s = State();
    if (!s.device) return;
    SDL_CloseAudioDevice(s.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.device = 0;
}

bool AudioOutput::HasDevice() { return State().device != 0; }

// The mix of a frame goes out in that frame's render phase; a frame that is never rendered
// has its mix sent when the next frame's first samples arrive.
static void HookRenderPhase(OutputState& s) {
    Engine* engine = Engine::Current();
    if (!engine || engine == s.hooked) return;
    s.hooked = engine;
    // The hook ends with its engine, and so does `hooked`: a later engine may be given the
    // same address, and it needs a hook of its own. The unsent mix of its frames goes too.
    struct Unhook {
        ~Unhook() {
            OutputState& state = State();
            state.hooked = nullptr;
            state.frame = -1;
            state.mix.clear();
        }
    };
    engine->AddHook(FramePhase::Render, [unhook = std::make_shared<Unhook>()] {
        OutputState& state = State();
        if (state.frame == Time::frameCount() && !state.mix.empty()) Flush(state);
    });
}

void AudioOutput::Mix(const std::int16_t* samples, size_t frames, float gain, size_t offset) {
    OutputState& s = State();
    HookRenderPhase(s);
    if (s.frame != Time::frameCount()) {
        if (!s.mix.empty()) Flush(s);
        s.frame = Time::frameCount();
    }
    const size_t start = offset * AudioClip::kChannels;
    const size_t count = frames * AudioClip::kChannels;
    // The buffer grows to the furthest end of the frame's sources, and new places start at zero so
    // that adding works.
    if (s.mix.size() < start + count) s.mix.resize(start + count, 0.0f);
    for (size_t i = 0; i < count; ++i) s.mix[start + i] += samples[i] * gain;
}

// At 144 frames a second, 333.33 samples are due: 333 are returned and 0.33 is carried, so about
// every third frame gets 334. A negative total returns 0 and stays in the carry as a debt.
size_t AudioOutput::FramesFor(double seconds, double& carry) {
    const double exact = seconds * AudioClip::kRate + carry;
    const double whole = std::floor(std::max(0.0, exact));
    carry = exact - whole;
    return static_cast<size_t>(whole);
}

size_t AudioOutput::SentFrames() { return State().sent; }

const std::vector<float>& AudioOutput::LastMix() {
    OutputState& s = State();
    // Before the flush the current mix is still being built; after it the buffer is empty and the
    // swapped one is the answer.
    return s.frame == Time::frameCount() && !s.mix.empty() ? s.mix : s.last;
}

}  // namespace platform
