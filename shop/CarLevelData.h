#pragma once

#include <cstdint>

namespace ShopUpgradeSystem {

// One upgrade level of a car.
class CarLevelData {
 public:
  // Coins to upgrade from the previous level to this one.
  std::int32_t unlockCost = 0;
  // Figures shown while the car is at this level.
  std::int32_t speed = 0;
  std::int32_t acceleration = 0;
};

}  // namespace ShopUpgradeSystem
