#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Array.h"
#include "shop/CarLevelData.h"

namespace ShopUpgradeSystem {

// One car of the catalogue.
class ShopItem {
 public:
  std::string carName;
  // The player owns the car.
  bool isUnlocked = false;
  // Coins to unlock it.
  std::int32_t unlockCost = 0;
  // Index into carLevelsData of the current upgrade level; players see it counted from 1.
  std::int32_t unlockedLevel = 1;
  // Upgrade levels, lowest first; the last one is the top level.
  engine::Array<CarLevelData> carLevelsData;
};

}  // namespace ShopUpgradeSystem
