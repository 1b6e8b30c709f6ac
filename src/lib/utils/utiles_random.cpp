#include "lib/utils/utiles_random.h"

#include <random>
#include <utility>

namespace VelkStandardExt::UTILES {
namespace {

RandomIndexSource& Source() {
  static RandomIndexSource source;
  return source;
}

size_t BuiltIn(size_t count) {
  static std::mt19937_64 generator{std::random_device{}()};
  return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
}

}  // namespace

void SetRandomIndexSource(RandomIndexSource source) { Source() = std::move(source); }

size_t RandomIndex(size_t count) { return Source() ? Source()(count) : BuiltIn(count); }

}  // namespace VelkStandardExt::UTILES
