/*
 * Runs a decoder on its own thread and passes its frames through a queue guarded by one mutex. The
 * worker opens the file, then sleeps until there is room, a seek or a stop, and decodes without
 * holding the lock. The interface side takes due frames, which frees room and wakes it. Each seek
 * raises a generation number, by which the worker recognises frames begun before it. Pixel buffers
 * circulate between the queue and a spare list.
 */
#include "platform/video_decode_worker.h"

#include <algorithm>
#include <cstring>

namespace platform {

VideoDecodeWorker::VideoDecodeWorker(std::string file) : file_(std::move(file)) {
    thread_ = std::thread([this] { Run(); });
}

VideoDecodeWorker::~VideoDecodeWorker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep. The join still waits for a decode already under way.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

VideoDecodeWorker::State VideoDecodeWorker::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string VideoDecodeWorker::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

VideoInfo VideoDecodeWorker::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

bool VideoDecodeWorker::HasFirstFrame() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Ready && (firstFrame_ || atEnd_);
}

bool VideoDecodeWorker::Open() {
    // Opening happens before the lock is taken, so state() and the other getters do not wait on
    // the file.
    auto opened = VideoDecoder::Open(file_);
    std::lock_guard lock(mutex_);
    if (!opened) {
        state_ = State::Failed;
        error_ = opened.error();
    } else {
        decoder_ = std::move(*opened);
        info_ = {decoder_->Length(), decoder_->FrameRate(), decoder_->Width(), decoder_->Height(),
                 false};
        state_ = State::Ready;
    }
    decoded_.notify_all();
    return state_ == State::Ready;
}

void VideoDecodeWorker::DecodeInto(Frame& frame, bool seek, double seekTo) {
    const bool ok = seek ? decoder_->SeekAndDecode(seekTo) : decoder_->DecodeNext();
    if (!ok) {
        // Empty pixels are the sign to Run that no frame came, whether from the end or an error.
        frame.pixels.clear();
        return;
    }
    const Texture& t = decoder_->Frame();
    frame.pixels.resize(t.Pixels().size());
    std::memcpy(frame.pixels.data(), t.Pixels().data(), t.Pixels().size() * sizeof(Color32));
    frame.time = decoder_->FrameTime();
}

void VideoDecodeWorker::Run() {
    if (!Open()) return;
    while (true) {
        Frame frame;
        bool seek = false;
        double seekTo = 0;
        {
            std::unique_lock lock(mutex_);
            // At the end of the clip the worker sleeps even with an empty queue, until a seek
            // clears atEnd_.
            wake_.wait(lock, [&] {
                return stop_ || seekRequested_ || (!atEnd_ && queue_.size() < kQueueFrames);
            });
            if (stop_) return;
            // The request, its time and the generation are read under one lock, so they belong to
            // the same seek.
            seek = std::exchange(seekRequested_, false);
            seekTo = seekTo_;
            frame.generation = generation_;
            if (!spare_.empty()) {
                frame.pixels = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        DecodeInto(frame, seek, seekTo);  // the slow part, outside the lock
        std::lock_guard lock(mutex_);
        // If decoding began in generation 3 and Seek made it 4, the result is dropped. Otherwise
        // an old frame would enter the new queue, or an old end would set atEnd_.
        if (frame.generation != generation_) continue;  // a seek came in meanwhile
        if (frame.pixels.empty()) {
            atEnd_ = true;
        } else {
            queue_.push_back(std::move(frame));
            firstFrame_ = true;
        }
        decoded_.notify_all();
    }
}

bool VideoDecodeWorker::TakeFrameAt(double position, Texture& target, double& frameTime) {
    std::lock_guard lock(mutex_);
    // Half a millisecond of slack absorbs rounding in the container's timestamps.
    auto due = [&](const Frame& f) { return f.time <= position + 0.0005; };
    if (queue_.empty() || !due(queue_.front())) return false;
    // With frames at 0.00, 0.04, 0.08 and 0.12 and a position of 0.09, the first two are dropped
    // and 0.08 is shown.
    while (queue_.size() > 1 && due(queue_[1])) {
        spare_.push_back(std::move(queue_.front().pixels));
        queue_.pop_front();
    }
    Frame& f = queue_.front();
    // The smaller size limits the copy, so a target of another size is not overrun.
    const size_t bytes = std::min(f.pixels.size(), target.Pixels().size()) * sizeof(Color32);
    std::memcpy(target.MutablePixels(), f.pixels.data(), bytes);
    frameTime = f.time;
    spare_.push_back(std::move(f.pixels));
    queue_.pop_front();
    wake_.notify_all();
    return true;
}

void VideoDecodeWorker::Seek(double seconds) {
    {
        std::lock_guard lock(mutex_);
        // Several seeks before the worker wakes merge into one, and the last time wins.
        ++generation_;
        for (auto& f : queue_) spare_.push_back(std::move(f.pixels));
        queue_.clear();
        seekRequested_ = true;
        seekTo_ = seconds;
        atEnd_ = false;
    }
    wake_.notify_all();
}

bool VideoDecodeWorker::Drained() const {
    std::lock_guard lock(mutex_);
    return atEnd_ && queue_.empty() && !seekRequested_;
}

// The caller must hold mutex_; locking it again here would be undefined.
bool VideoDecodeWorker::QueueHasFrameAfter(double position) const {
    return std::any_of(queue_.begin(), queue_.end(),
                       [&](const Frame& f) { return f.time > position + 0.0005; });
}

void VideoDecodeWorker::WaitUntilOpened(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The wait also ends on timeout, so returning does not prove that the clip opened.
    decoded_.wait_for(lock, timeout, [&] {
        return state_ == State::Failed || (state_ == State::Ready && (firstFrame_ || atEnd_));
    });
}

void VideoDecodeWorker::WaitForFrameAfter(double position, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // A full queue ends the wait too: the worker adds nothing until a frame is taken, so waiting
    // longer could not help.
    decoded_.wait_for(lock, timeout, [&] {
        return state_ != State::Opening &&
               (state_ == State::Failed || atEnd_ || queue_.size() >= kQueueFrames ||
                (!seekRequested_ && QueueHasFrameAfter(position)));
    });
}

}  // namespace platform
