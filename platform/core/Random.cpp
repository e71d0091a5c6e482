#include "platform/core/Random.h"

#include <sstream>

namespace engine {

std::uint32_t& Random::stored_seed() {
  static std::uint32_t s = 1;
  return s;
}

std::mt19937& Random::generator() {
  static std::mt19937 g(stored_seed());
  return g;
}

void Random::set_seed(std::uint32_t seed) {
  stored_seed() = seed;
  generator().seed(seed);
}

std::uint32_t Random::seed() { return stored_seed(); }

// The distributions of the standard library differ between implementations; map the raw 32-bit draws
// ourselves so a seed gives the same game everywhere.
int Random::range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  const std::uint64_t draw = generator()();
  return static_cast<int>(min + static_cast<std::int64_t>((draw * span) >> 32));
}

float Random::value() { return static_cast<float>(generator()() / 4294967295.0); }

std::string Random::state() {
  std::ostringstream out;
  out << generator();
  return out.str();
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
