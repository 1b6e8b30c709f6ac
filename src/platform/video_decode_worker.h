// Decodes one clip on a thread of its own, a few frames ahead of the play position, into a
// small bounded queue. The interface thread only takes the frame that is due and never waits
// for the decoder, except in lockstep runs (headless, fixed step), where it waits a bounded
// time so that the same frames are shown at the same play position on every run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/texture.h"
#include "platform/video_decoder.h"

namespace platform {

class VideoDecodeWorker {
  public:
    static constexpr size_t kQueueFrames = 4;
    enum class State { Opening, Ready, Failed };

    // Starts the thread, which opens the file and begins decoding at once.
    explicit VideoDecodeWorker(std::string file);
    ~VideoDecodeWorker();
    VideoDecodeWorker(const VideoDecodeWorker&) = delete;
    VideoDecodeWorker& operator=(const VideoDecodeWorker&) = delete;

    State state() const;
    // The decoder's reason once Failed.
    std::string error() const;
    // The clip's size, rate and length once Ready.
    VideoInfo info() const;
    // Whether the first frame is decoded (or the clip has none), so a player may show it.
    bool HasFirstFrame() const;

    // Moves the latest decoded frame presented no later than `position` into `target` and
    // drops the older ones. False when no such frame is waiting.
    bool TakeFrameAt(double position, Texture& target, double& frameTime);
    // Restarts decoding at the frame on screen at `seconds`; queued frames are dropped.
    void Seek(double seconds);
    // The decoder has passed the last frame and every decoded frame has been taken.
    bool Drained() const;

    // Lockstep: waits until the clip is open (or failed) and its first frame decoded.
    void WaitUntilOpened(std::chrono::milliseconds timeout);
    // Lockstep: waits until a frame presented after `position` is queued, or the end.
    void WaitForFrameAfter(double position, std::chrono::milliseconds timeout);

  private:
    struct Frame {
        double time;
        long generation;
        std::vector<Color32> pixels;
    };
    void Run();
    bool Open();
    void DecodeInto(Frame& frame, bool seek, double seekTo);
    bool QueueHasFrameAfter(double position) const;

    const std::string file_;
    std::unique_ptr<VideoDecoder> decoder_;  // used by the thread only

    mutable std::mutex mutex_;
    std::condition_variable wake_;     // the worker: room in the queue, a seek, or stop
    std::condition_variable decoded_;  // lockstep waiters: a frame, the end, or a state change
    State state_ = State::Opening;
    std::string error_;
    VideoInfo info_;
    std::deque<Frame> queue_;
    std::vector<std::vector<Color32>> spare_;  // pixel buffers of taken frames, reused
    long generation_ = 0;
    bool seekRequested_ = false;
    double seekTo_ = 0;
    bool atEnd_ = false;
    bool firstFrame_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform
