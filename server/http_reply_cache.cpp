/*
 * Keeps replies in shards chosen by the hash of the key, each under its own mutex. A caller takes
 * Generation, reads the database and then calls Store, which ignores the reply if Clear has run in
 * between.
 */
#include "http_reply_cache.h"

#include <functional>

namespace kelvora {

ReplyCache::Shard& ReplyCache::ShardOf(const std::string& tokenHash) const {
    return shards_[std::hash<std::string>{}(tokenHash) % shards_.size()];
}

std::optional<Reply> ReplyCache::Find(const std::string& tokenHash, std::int64_t now) const {
    Shard& shard = ShardOf(tokenHash);
    const Steady::time_point steadyNow = Steady::now();
    std::shared_ptr<const Reply> reply;
    {
        std::lock_guard lock(shard.mutex);
        auto found = shard.entries.find(tokenHash);
        if (found == shard.entries.end()) return std::nullopt;
        const Entry& entry = found->second;
        if (now < entry.storedAt || now - entry.storedAt >= ttlMs_ ||
            steadyNow - entry.storedSteady >= std::chrono::milliseconds(ttlMs_)) {
            shard.entries.erase(found);
            return std::nullopt;
        }
        reply = entry.reply;
    }
    return *reply;
}

void ReplyCache::Store(const std::string& tokenHash, const Reply& reply, std::int64_t now,
                       std::uint64_t generation) {
    auto kept = std::make_shared<const Reply>(reply);
    Shard& shard = ShardOf(tokenHash);
    std::lock_guard lock(shard.mutex);
    // Compared under the shard's lock. Clear raises the number before it locks any shard, so a
    // Store that still sees the old number has its entry removed when Clear reaches the shard, and
    // a later one is refused here.
    if (generation != generation_.load(std::memory_order_acquire)) return;
    if (shard.entries.size() >= kMaxPerShard) shard.entries.clear();
    shard.entries.insert_or_assign(tokenHash, Entry{std::move(kept), now, Steady::now()});
}

void ReplyCache::Clear() {
    generation_.fetch_add(1, std::memory_order_acq_rel);
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        shard.entries.clear();
    }
}

}  // namespace kelvora
