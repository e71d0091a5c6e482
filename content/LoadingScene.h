#pragma once
// The loading scene (build index 0): the logo and its progress bar for the five seconds before the menu,
// and the objects that live for the whole run: the ad facade with its ad manager, the analytics initializer
// and handler, and the holders of the other platform services.

#include "content/SceneOptions.h"
#include "platform/core/Engine.h"

namespace content {

// Names of the objects that survive every scene load.
inline constexpr const char* kAdsObject = "AdsManager";
inline constexpr const char* kAnalyticsObject = "Firebase";
inline constexpr const char* kServicesObject = "Services";
inline constexpr const char* kReviewObject = "ReviewDialog";

void build_loading_scene(engine::Engine& engine, const SceneOptions& options);

}  // namespace content
