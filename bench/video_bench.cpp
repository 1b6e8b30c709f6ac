// Video playback of a 480p H.264 clip: time from Play to the first frame on screen, decoding
// speed on one core beside the ffmpeg command line on the same clip, how late shown frames
// are while the interface runs at 60 frames per second, and the memory one playing clip
// takes. The clip is made at start with the ffmpeg command line (Debian's ffmpeg package).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/video_decoder.h"
#include "platform/video_player.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr double kClipSeconds = 10;
constexpr int kClipRate = 30;

const std::string& Folder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("mirelune-video-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "clips");
        return dir.string();
    }();
    return folder;
}

// testsrc2 moves and carries fine detail, so the decoder does real work on every frame.
const std::string& Clip480p() {
    static const std::string clip = [] {
        const std::string path = Folder() + "/clips/bench480.mp4";
        const std::string command =
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=854x480:rate=" +
            std::to_string(kClipRate) + " -t " + std::to_string(kClipSeconds) +
            " -c:v libx264 -preset medium -pix_fmt yuv420p -movflags +faststart " + path;
        if (std::system(command.c_str()) != 0) return std::string();
        return path;
    }();
    return clip;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool NeedClip(benchmark::State& state) {
    if (!Clip480p().empty()) return true;
    state.SkipWithError("no ffmpeg command line to make the clip (apt-get install ffmpeg)");
    return false;
}

// Our decoder on one thread: demux, decode and convert every frame to RGBA.
void BM_DecodeOneCore(benchmark::State& state) {
    if (!NeedClip(state)) return;
    long frames = 0;
    for (auto _ : state) {
        auto decoder = VideoDecoder::Open(Clip480p());
        if (!decoder) {
            state.SkipWithError(decoder.error().c_str());
            return;
        }
        while ((*decoder)->DecodeNext()) ++frames;
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x real time"] =
        benchmark::Counter(static_cast<double>(frames) / kClipRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The reference: ffmpeg's own decoder on one thread into the null muxer (no conversion).
void BM_FfmpegCliOneCore(benchmark::State& state) {
    if (!NeedClip(state)) return;
    const std::string command =
        "ffmpeg -nostdin -loglevel error -threads 1 -i " + Clip480p() + " -f null -";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kClipSeconds * kClipRate,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegCliOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

struct PlayerScene {
    Engine engine;
    VideoPlayer* player = nullptr;
    PlayerScene() {
        Resources::SetRoot(Folder());
        VideoPlayer::SetLockstep(false);
        player = SceneObject::Create("player")->AddComponent<VideoPlayer>();
        player->SetClip(VideoClip::Load("clips/bench480"));
    }
};

// From Play to the first frame in the target texture, frames stepped as fast as they come.
void BM_FirstFrameAfterPlay(benchmark::State& state) {
    if (!NeedClip(state)) return;
    for (auto _ : state) {
        PlayerScene scene;
        const auto start = Clock::now();
        scene.player->Play();
        while (scene.player->frame() < 0 && Clock::now() - start < std::chrono::seconds(2)) {
            scene.engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
}
BENCHMARK(BM_FirstFrameAfterPlay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Three seconds of playback with the frame loop paced at 60 per second in real time: how far
// the frame on screen falls behind the one that is due, and how many frames fall more than
// one frame interval behind. Memory is the growth of the resident set while the clip plays.
void BM_PlaybackAt60fps(benchmark::State& state) {
    if (!NeedClip(state)) return;
    const double interval = 1.0 / kClipRate;
    double worst = 0;
    long late = 0, shown = 0;
    long grownKiB = 0;
    for (auto _ : state) {
        const long idle = ResidentKiB();
        PlayerScene scene;
        scene.player->Play();
        auto next = Clock::now();
        auto last = next;
        double clock = -1;  // the play clock as the player keeps it
        for (int frame = 0; frame < 180 + 30; ++frame) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            const auto now = Clock::now();
            const double dt = Seconds(now - last);
            scene.engine.Step(dt);
            last = now;
            if (!scene.player->isPrepared()) continue;
            // The player's clock starts with the frame that prepared it.
            clock = clock < 0 ? dt : clock + dt;
            if (!scene.player->isPlaying()) break;
            const double behind = clock - scene.player->time();
            worst = std::max(worst, behind);
            if (behind > interval + 1.0 / 60) ++late;
            ++shown;
            if (frame == 90) grownKiB = std::max(grownKiB, ResidentKiB() - idle);
        }
    }
    state.counters["worst behind ms"] = worst * 1000;
    state.counters["frames late"] = static_cast<double>(late);
    state.counters["frames"] = static_cast<double>(shown);
    state.counters["MB above idle"] = grownKiB / 1024.0;
}
BENCHMARK(BM_PlaybackAt60fps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
