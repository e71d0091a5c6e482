#include "content/Scenes.h"

#include "content/GameplayScene.h"
#include "content/LoadingScene.h"
#include "content/MenuScene.h"

namespace content {

void register_scenes(engine::Engine& engine, SceneOptions options) {
  auto& scenes = engine.scenes();
  scenes.add(kLoadingSceneIndex, kLoadingSceneName,
             [options](engine::Engine& e) { build_loading_scene(e, options); });
  scenes.add(kMenuSceneIndex, kMenuSceneName, [options](engine::Engine& e) { build_menu_scene(e, options); });
  scenes.add(kGameplaySceneIndex, kGameplaySceneName, [](engine::Engine& e) { build_gameplay_scene(e); });
}

}  // namespace content
