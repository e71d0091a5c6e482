// Two hundred scene loads of the full game, the menu and a level in turn, each level and truck picked through
// the keys the menu writes. Once the first round of levels has warmed everything up, every live registry
// holds exactly what it held at the same point of a round before, and resident memory stays put.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "content/Scenes.h"
#include "content/TruckCatalog.h"
#include "gameplay/Game_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/UiInput.h"
#include "tests/support/GameStart.h"

#if defined(__SANITIZE_ADDRESS__)
#define HR_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HR_SOAK_ASAN 1
#endif
#endif

namespace {

constexpr int kLevels = 20;
constexpr int kRounds = 5;  // 100 gameplay loads, each followed by a menu load
constexpr int kFramesPerScene = 10;
constexpr long kRssGrowthBudget = 2L * 1024 * 1024;

// What the engine and its services hold alive at one moment.
struct Census {
  std::size_t objects = 0;
  std::size_t live_ids = 0;  // objects and components with a handle slot
  int sequences = 0;
  int delayed_calls = 0;
  int tweens = 0;
  int collision_objects = 0;
  int constraints = 0;
  int audio_sources = 0;
  std::size_t canvases = 0;
  std::size_t banners = 0;
  int ad_work = 0;
  int analytics_checks = 0;
  bool operator==(const Census&) const = default;
};

void PrintTo(const Census& c, std::ostream* out) {
  *out << fmt::format(
      "{{objects {}, live ids {}, sequences {}, delayed calls {}, tweens {}, collision objects {}, "
      "constraints {}, audio sources {}, canvases {}, banners {}, ad work {}, analytics checks {}}}",
      c.objects, c.live_ids, c.sequences, c.delayed_calls, c.tweens, c.collision_objects, c.constraints,
      c.audio_sources, c.canvases, c.banners, c.ad_work, c.analytics_checks);
}

Census take_census(engine::Engine& e) {
  Census c;
  c.objects = e.object_count();
  c.live_ids = engine::ObjectRegistry::instance().live_count();
  c.sequences = e.running_sequence_count();
  c.delayed_calls = e.pending_call_count();
  c.tweens = e.tweens().running_count();
  btDiscreteDynamicsWorld& world = e.service<engine::PhysicsWorld>().bullet_world();
  c.collision_objects = world.getNumCollisionObjects();
  c.constraints = world.getNumConstraints();
  c.audio_sources = e.service<engine::AudioSystem>().source_count();
  c.canvases = e.service<engine::UiInput>().canvases().size();
  c.banners = e.service<engine::MobileAdsSdk>().banner_views().size();
  c.ad_work = e.service<engine::MobileAdsSdk>().pending();
  c.analytics_checks = e.service<engine::AnalyticsSdk>().pending_checks();
  return c;
}

// Under AddressSanitizer freed memory waits in a quarantine and stays resident; CTest runs this test with
// the quarantine off, and only then does resident memory say anything about leaks.
bool resident_memory_meaningful(std::string& why_not) {
#ifdef HR_SOAK_ASAN
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string text = options ? options : "";
  const std::string off = "quarantine_size_mb=0";
  const auto at = text.find(off);
  const auto after = at == std::string::npos ? at : at + off.size();
  if (at == std::string::npos || (after < text.size() && text[after] != ':' && text[after] != ' ')) {
    why_not =
        "AddressSanitizer keeps freed memory in its quarantine; set ASAN_OPTIONS=quarantine_size_mb=0 "
        "(as CTest does) to check resident memory";
    return false;
  }
#else
  (void)why_not;
#endif
  return true;
}

long resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

class Soak {
 public:
  Soak() {
    // A cold start: the loading scene hands over to the menu by itself.
    game_testing::start_game(h);
    for (int i = 0; i < 1000 && h.engine().active_scene_index() != content::kMenuSceneIndex; ++i)
      h.run_frames(1);
  }

  // Loads the scene at the end of the next frame, as the game's buttons do, and lets it run its first frames.
  void visit(int scene) {
    h.engine().load_scene(scene);
    h.run_frames(kFramesPerScene);
  }

  // A level through the menu's keys: the level, and a truck going round the catalogue.
  void play(int level) {
    h.prefs().set_int("level", level);
    h.prefs().set_int("Vehicle_no", level % static_cast<int>(content::truck_catalog().size()));
    visit(content::kGameplaySceneIndex);
  }

  engine::testing::Harness h;
};

}  // namespace

TEST(AutopilotSoak, TwoHundredSceneLoadsLeaveNoObjectsOrMemoryBehind) {
  Soak game;
  ASSERT_EQ(game.h.engine().active_scene_index(), content::kMenuSceneIndex) << "the loading scene hands over";

  // Per position in a round of levels: the census in the level and in the menu after it.
  std::map<int, std::pair<Census, Census>> warm, last;
  long rss_warm = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int level = 0; level < kLevels; ++level) {
      game.play(level);
      ASSERT_EQ(game.h.engine().active_scene_index(), content::kGameplaySceneIndex) << "level " << level;
      ASSERT_TRUE(Game_Manager::_Instance) << "the level's first frame ran";
      ASSERT_EQ(Game_Manager::_Instance->Level_Number, level);
      const Census in_level = take_census(game.h.engine());
      game.visit(content::kMenuSceneIndex);
      ASSERT_EQ(game.h.engine().active_scene_index(), content::kMenuSceneIndex);
      const Census in_menu = take_census(game.h.engine());
      if (round == 1) warm[level] = {in_level, in_menu};
      if (round == kRounds - 1) last[level] = {in_level, in_menu};
    }
    if (round == 0) rss_warm = resident_bytes();
  }
  const long rss_end = resident_bytes();

  for (int level = 0; level < kLevels; ++level) {
    EXPECT_EQ(last[level].first, warm[level].first) << "in level " << level;
    EXPECT_EQ(last[level].second, warm[level].second) << "in the menu after level " << level;
  }
  EXPECT_GT(warm[0].first.objects, warm[0].second.objects) << "a level is a bigger scene than the menu";
  EXPECT_TRUE(game.h.log().error_lines().empty()) << game.h.log().error_lines().front();

  const long growth = rss_end - rss_warm;
  const std::string figures = fmt::format(
      "resident memory {:.1f} MB after the first round of levels, {:.1f} MB after the last "
      "({:+.2f} MB; budget +{:.0f} MB); {} objects in level 0, {} in the menu",
      rss_warm / 1048576.0, rss_end / 1048576.0, growth / 1048576.0, kRssGrowthBudget / 1048576.0,
      warm[0].first.objects, warm[0].second.objects);
  std::cout << figures << '\n';
  std::string why_not;
  if (!resident_memory_meaningful(why_not)) {
    std::cout << "resident memory not checked: " << why_not << '\n';
    return;
  }
  EXPECT_LE(growth, kRssGrowthBudget) << figures;
}
