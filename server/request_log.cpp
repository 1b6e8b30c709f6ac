#include "request_log.h"

#include <chrono>
#include <cstdio>

namespace kelvora {
namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;
constexpr auto kFlushInterval = std::chrono::milliseconds(200);

}  // namespace

RequestLog::RequestLog() {
    writer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            wake_.wait_for(lock, kFlushInterval);
            Flush(lock);
        }
        Flush(lock);
    });
}

RequestLog::~RequestLog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void RequestLog::Add(const std::string& line) {
    std::lock_guard lock(mutex_);
    bool below = pending_.size() < kFlushBytes;
    pending_ += line;
    pending_ += '\n';
    // Wake the writer once as the buffer fills, not on every line after that.
    if (below && pending_.size() >= kFlushBytes) wake_.notify_one();
}

void RequestLog::Flush(std::unique_lock<std::mutex>& lock) {
    if (pending_.empty()) return;
    std::string text;
    text.swap(pending_);
    lock.unlock();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    lock.lock();
}

}  // namespace kelvora
