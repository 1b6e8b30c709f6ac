/*
 * Produces repeatable pseudo-random numbers from four words of state. A seed is stretched into
 * those words, NextBits() steps them, and the integer and floating-point draws shape its output.
 * The global functions share one generator, so each draw shifts what later callers get.
 */
#include "platform/random.h"

#include <algorithm>
#include <random>

namespace platform {
namespace {

// Advances x in place, so repeated calls on one variable yield a sequence.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t SystemSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

Rng::Rng() { Seed(SystemSeed()); }

void Rng::Seed(std::uint64_t seed) {
    // The mixing maps different inputs to different outputs, so at most one word can be zero; an
    // all-zero state would never leave zero.
    for (auto& word : state_) word = SplitMix(seed);
}

std::uint64_t Rng::NextBits() {
    std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

std::uint64_t Rng::Below(std::uint64_t bound) {
    // Rejects the top sliver that would favour small results.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    // For a bound of 1000 the limit ends in 551000, a multiple of 1000, so every remainder is
    // equally likely.
    std::uint64_t bits;
    do bits = NextBits();
    while (bits >= limit);
    return bits % bound;
}

int Rng::Next() { return static_cast<int>(Below(INT32_MAX)); }

int Rng::Next(int max) {
    return max <= 0 ? 0 : static_cast<int>(Below(static_cast<std::uint64_t>(max)));
}

int Rng::Next(int min, int max) {
    if (max <= min) return min;
    // Widened first, because INT32_MAX minus INT32_MIN is 4294967295 and overflows an int.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Below(span)));
}

double Rng::NextDouble() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

Rng& Random::generator() {
    static Rng rng;
    return rng;
}

int Random::Range(int min, int maxExclusive) { return generator().Next(min, maxExclusive); }

float Random::Range(float min, float maxInclusive) {
    float drawn = min + (maxInclusive - min) * value();
    // Rounding may step just past an end.
    return min <= maxInclusive ? std::clamp(drawn, min, maxInclusive)
                               : std::clamp(drawn, maxInclusive, min);
}

float Random::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 − 1 reaches 1 exactly.
    return static_cast<float>(generator().NextBits() >> 40) / 16777215.0f;
}

void Random::InitState(int seed) {
    // Going through 32 bits turns -1 into 4294967295 without sign extension.
    generator().Seed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
}

}  // namespace platform
