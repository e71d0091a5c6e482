#pragma once
// The menu scene ("Main_Menu", build index 1): the intro and main menu panels, the truck showroom with its
// purchase and paint controls, mode and level selection, the settings, exit and loading panels, the profile
// screens, the shop screen, the alert dialog, the ad test screen and the 3D scenery behind them.

#include "content/SceneOptions.h"
#include "platform/core/Engine.h"
#include "shop/ShopData.h"

namespace content {

// Where the main menu's link buttons lead.
inline constexpr const char* kRateUrl = "https://haulroute.example/rate";
inline constexpr const char* kPrivacyUrl = "https://haulroute.example/privacy";
inline constexpr const char* kMoreGamesUrl = "https://haulroute.example/games";

// Coins the shop screen starts with each time it opens.
inline constexpr int kShopStartingCoins = 5000;

// The shop's catalogue as the scene authors it; the save file replaces it once written.
ShopUpgradeSystem::ShopData authored_shop_catalogue();

void build_menu_scene(engine::Engine& engine, const SceneOptions& options);

}  // namespace content
