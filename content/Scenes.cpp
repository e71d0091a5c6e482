#include "content/Scenes.h"

#include "content/GameplayScene.h"
#include "content/LoadingScene.h"
#include "content/MenuScene.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/UiScreen.h"

namespace content {

void register_scenes(engine::Engine& engine, SceneOptions options) {
  // The game's screens keep clear of the ad banners on screen.
  engine::Engine* owner = &engine;
  engine.service<engine::UiScreen>().set_cover_source([owner](const engine::math::Vec2& window) {
    std::vector<engine::ScreenCover> covers;
    if (const auto* sdk = owner->find_service<engine::MobileAdsSdk>())
      for (const auto& frame : sdk->banner_frames(window.x, window.y))
        covers.push_back({frame.label, {{frame.x, frame.y}, {frame.width, frame.height}}});
    return covers;
  });
  auto& scenes = engine.scenes();
  scenes.add(kLoadingSceneIndex, kLoadingSceneName,
             [options](engine::Engine& e) { build_loading_scene(e, options); });
  scenes.add(kMenuSceneIndex, kMenuSceneName, [options](engine::Engine& e) { build_menu_scene(e, options); });
  scenes.add(kGameplaySceneIndex, kGameplaySceneName, [](engine::Engine& e) { build_gameplay_scene(e); });
}

}  // namespace content
