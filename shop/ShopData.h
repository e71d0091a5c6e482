#pragma once

#include "platform/core/Array.h"
#include "shop/ShopItem.h"

namespace ShopUpgradeSystem {

// The car catalogue, in browsing order: the index of a car here is its index everywhere in the shop.
class ShopData {
 public:
  engine::Array<ShopItem> shopItems;
};

}  // namespace ShopUpgradeSystem
