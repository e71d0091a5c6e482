#pragma once
// The front end's own preference keys (the sound settings' keys are AudioManager_BG's). The strings are the
// names the store keeps them under; stored data depends on them.

namespace FrontendKeys {

// 1 when the menu is entered from the loading scene, so the profile screens come first; the menu clears it.
inline constexpr char kFromSplash[] = "IsFromSplash";
// The truck last confirmed in the showroom.
inline constexpr char kSelectedCar[] = "Carno";

}  // namespace FrontendKeys
