// Replies that depend on nothing but a login token, kept for a moment so that a device asking
// again is answered on the event thread, without a database call. An entry lasts ttlMs on the
// server's clock and on the steady clock alike, so a clock that stands still still lets it go.
// A change of password or a reset drops every entry (Clear), and a reply read from the
// database before such a change is not stored after it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "endpoints.h"

namespace kelvora {

class ReplyCache {
  public:
    explicit ReplyCache(int ttlMs) : ttlMs_(ttlMs) {}

    // Taken before the database is read; Store keeps the reply only while it is unchanged.
    std::uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
    std::optional<Reply> Find(const std::string& tokenHash, std::int64_t now) const;
    void Store(const std::string& tokenHash, const Reply& reply, std::int64_t now,
               std::uint64_t generation);
    void Clear();

  private:
    using Steady = std::chrono::steady_clock;
    struct Entry {
        std::shared_ptr<const Reply> reply;  // copied outside the lock
        std::int64_t storedAt = 0;
        Steady::time_point storedSteady;
    };
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };
    // Past this many tokens in one shard it starts again, so the memory stays bounded.
    static constexpr std::size_t kMaxPerShard = 4096;

    Shard& ShardOf(const std::string& tokenHash) const;

    const int ttlMs_;
    std::atomic<std::uint64_t> generation_{0};
    mutable std::array<Shard, 16> shards_;
};

}  // namespace kelvora
