// The global uniform random source that UTILES draws from when the caller passes none.
#pragma once

#include <cstddef>
#include <functional>

namespace VelkStandardExt::UTILES {

// A function returning an index drawn uniformly from [0, count), count > 0.
using RandomIndexSource = std::function<size_t(size_t count)>;

// Replaces the source; an empty function restores the default, the platform's global random
// source (which tests seed).
void SetRandomIndexSource(RandomIndexSource source);

size_t RandomIndex(size_t count);

}  // namespace VelkStandardExt::UTILES
