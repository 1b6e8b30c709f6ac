/*
 * Draws random indices from a replaceable global source, falling back to the platform's generator
 * while that source is empty.
 */
#include "lib/utils/utiles_random.h"

#include <limits>
#include <utility>

#include "platform/random.h"

namespace VelkStandardExt::UTILES {
namespace {

// Built on first use, so it is ready even for a caller running during static initialisation.
RandomIndexSource& Source() {
    static RandomIndexSource source;
    return source;
}

size_t FromPlatform(size_t count) {
    // Capped because a larger count could turn negative in the cast to int.
    constexpr size_t kMax = static_cast<size_t>(std::numeric_limits<int>::max());
    return static_cast<size_t>(
        platform::Random::Range(0, static_cast<int>(count < kMax ? count : kMax)));
}

}  // namespace

void SetRandomIndexSource(RandomIndexSource source) { Source() = std::move(source); }

size_t RandomIndex(size_t count) { return Source() ? Source()(count) : FromPlatform(count); }

}  // namespace VelkStandardExt::UTILES
