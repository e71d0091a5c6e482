#pragma once
// The shop's preference keys. The strings are the names the store keeps them under; stored data depends on
// them.

namespace ShopUpgradeSystem::ShopKeys {

// 1 once the shop's save file has been written for the first time.
inline constexpr char kFirstTime[] = "GameStartFirstTime";
// The car the shop screen shows.
inline constexpr char kSelectedItem[] = "SelectedItem";

}  // namespace ShopUpgradeSystem::ShopKeys
