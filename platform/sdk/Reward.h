#pragma once

#include <string>

namespace engine {

// What a rewarded ad grants once the user has earned it.
struct Reward {
  std::string type;
  double amount = 0.0;

  // "coins 10"
  std::string to_string() const;

  bool operator==(const Reward&) const = default;
};

}  // namespace engine
