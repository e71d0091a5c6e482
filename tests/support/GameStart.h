#pragma once
// The whole game started in a harness as the program starts it (the real scenes, no browser, no analytics
// file), and the ways into a level that the tests of the bot, the presenter and the render benchmark share.
// Header only: whoever includes it links the scenes (game_content).

#include "ads/AdmobManager.h"
#include "content/Scenes.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/sdk/PlatformServices.h"
#include "tests/support/Harness.h"

namespace game_testing {

// A cold start: the loading scene is loaded and its first frame has not run yet.
inline void start_game(engine::testing::Harness& h) {
  // The ads SDK's start-up is shared by the process: each harness is a new start of the game.
  AdmobManager::_isInitialized.reset();
  engine::Engine& e = h.engine();
  e.service<engine::PlatformServices>().set_dry_run(true);
  e.service<engine::AnalyticsSdk>().set_file_enabled(false);
  content::register_scenes(e);
  e.load_scene_now(content::kLoadingSceneIndex);
}

// Whatever full-screen ad is up is closed, as the player would.
inline void close_full_screen_ads(engine::testing::Harness& h) {
  auto& ads = h.engine().service<engine::MobileAdsSdk>();
  for (int i = 0; i < 5 && ads.showing(); ++i) {
    ads.close_current();
    h.run_frames(2);
  }
}

// Loads "Game_Play" with `level` and the first truck, as the menu leaves the store, and plays `seconds` of
// it.
inline void load_level(engine::testing::Harness& h, int level, double seconds) {
  h.prefs().set_int("level", level);
  h.prefs().set_int("Vehicle_no", 0);
  h.engine().load_scene_now(content::kGameplaySceneIndex);
  h.run_seconds(seconds);
}

// From a cold start past the loading scene into a level, then `seconds` of it with any full-screen ad closed.
inline void start_level(engine::testing::Harness& h, int level, double seconds) {
  start_game(h);
  h.run_seconds(5.5);
  load_level(h, level, seconds);
  close_full_screen_ads(h);
}

}  // namespace game_testing
