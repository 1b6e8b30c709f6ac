// The global uniform random source that UTILES draws from when the caller passes none.
#pragma once

#include <cstddef>
#include <functional>

namespace VelkStandardExt::UTILES {

// A function returning an index drawn uniformly from [0, count), count > 0.
using RandomIndexSource = std::function<size_t(size_t count)>;

// FIXME: route through platform::Random (the global source tests seed) once the engine layer
// is linked in. An empty function restores the built-in generator.
void SetRandomIndexSource(RandomIndexSource source);

size_t RandomIndex(size_t count);

}  // namespace VelkStandardExt::UTILES
