#include "content/Scenes.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "content/GameplayScene.h"
#include "content/LoadingScene.h"
#include "content/MenuScene.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/UiScreen.h"

namespace content {

void register_scenes(engine::Engine& engine, SceneOptions options) {
  // The game's screens keep clear of the ad banners on screen. Asked every frame: the banners are looked at
  // again only when the SDK says their layout may have changed or the window has another size, and their
  // texts are made again only when a banner shows, hides, moves or changes size.
  struct BannerCovers {
    const engine::MobileAdsSdk* sdk = nullptr;
    std::uint64_t layout_version = 0;
    engine::math::Vec2 window{0.0f};
    std::vector<engine::MobileAdsSdk::BannerRect> rects;
    std::vector<engine::MobileAdsSdk::BannerRect> seen;
  };
  engine::Engine* owner = &engine;
  engine.service<engine::UiScreen>().set_cover_updates(
      [owner, kept = std::make_shared<BannerCovers>()](const engine::math::Vec2& window,
                                                       std::vector<engine::ScreenCover>& covers) {
        const auto* sdk = owner->find_service<engine::MobileAdsSdk>();
        if (!sdk) {
          kept->sdk = nullptr;
          if (covers.empty()) return false;
          covers.clear();
          kept->seen.clear();
          return true;
        }
        if (sdk == kept->sdk && sdk->banner_layout_version() == kept->layout_version &&
            window == kept->window && covers.size() == kept->seen.size())
          return false;
        kept->sdk = sdk;
        kept->layout_version = sdk->banner_layout_version();
        kept->window = window;
        sdk->banner_rects(window.x, window.y, kept->rects);
        if (kept->rects == kept->seen && covers.size() == kept->rects.size()) return false;
        covers.clear();
        for (const auto& frame : sdk->banner_frames(window.x, window.y))
          covers.push_back({frame.label, {{frame.x, frame.y}, {frame.width, frame.height}}});
        kept->seen = kept->rects;
        return true;
      });
  auto& scenes = engine.scenes();
  scenes.add(kLoadingSceneIndex, kLoadingSceneName,
             [options](engine::Engine& e) { build_loading_scene(e, options); });
  scenes.add(kMenuSceneIndex, kMenuSceneName, [options](engine::Engine& e) { build_menu_scene(e, options); });
  scenes.add(kGameplaySceneIndex, kGameplaySceneName, [](engine::Engine& e) { build_gameplay_scene(e); });
}

}  // namespace content
