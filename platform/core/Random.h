#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace engine {

// The one seeded random source of the engine. Tests and replays set the seed.
class Random {
 public:
  static void set_seed(std::uint32_t seed);
  static std::uint32_t seed();
  // Integer in [min, max); returns min when max <= min.
  static int range(int min, int max);
  // Float in [min, max].
  static float range(float min, float max);
  // Float in [0, 1].
  static float value();
  // The generator's whole state as text: two sources with the same state draw the same numbers.
  static std::string state();

 private:
  static std::mt19937& generator();
  static std::uint32_t& stored_seed();
};

}  // namespace engine
