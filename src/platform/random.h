// Random numbers. `Rng` is a seedable generator (xoshiro256**, seeded through splitmix64), so
// a seed gives the same sequence on every machine; `Random` is the one global source of the
// application, seeded from the system at start and reseedable with InitState.
#pragma once

#include <cstdint>

namespace platform {

class Rng {
  public:
    // Seeded from the system's entropy source.
    Rng();
    explicit Rng(std::uint64_t seed) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // A whole number in [0, 2^31 − 1).
    int Next();
    // [0, max); 0 when max ≤ 0.
    int Next(int max);
    // [min, max); min when max ≤ min.
    int Next(int min, int max);
    // [0, 1).
    double NextDouble();
    std::uint64_t NextBits();

  private:
    // Uniform in [0, bound) without modulo bias.
    std::uint64_t Below(std::uint64_t bound);
    std::uint64_t state_[4];
};

class Random {
  public:
    // [min, maxExclusive); min when maxExclusive ≤ min.
    static int Range(int min, int maxExclusive);
    // [min, maxInclusive].
    static float Range(float min, float maxInclusive);
    // [0, 1], both ends included.
    static float value();
    static void InitState(int seed);
    // The generator behind the global source, for helpers that take one (e.g. shuffles).
    static Rng& generator();
};

}  // namespace platform
