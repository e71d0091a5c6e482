// Offscreen frames of the game's own scenes: the menu after a cold start, a day and the night level, and the
// completion panel once a level is won.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/LevelData.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FootController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "tests/presenter/Offscreen.h"
#include "tests/support/GameStart.h"

namespace presenter::testing {
namespace {

using namespace game_testing;

constexpr int kNightLevel = 3;
constexpr int kDayLevel = 1;
constexpr int kSnowLevel = 4;

class GameScenesRender : public Offscreen {
 protected:
  void SetUp() override {
    Offscreen::SetUp();
    if (!IsSkipped()) start_game(h);
  }
};

// The completion panel's deep green, not the paler green of grass.
bool panel_green(const glm::vec3& c) { return c.g > 0.3f && c.g > 2.5f * c.r && c.g > 1.6f * c.b; }
const Region kMiddle{kWidth * 3 / 10, kHeight / 4, kWidth * 7 / 10, kHeight * 3 / 4};
float share(const Pixels& p, Region r, bool (*test)(const glm::vec3&)) {
  return static_cast<float>(count_pixels(p, r, test)) / static_cast<float>((r.x1 - r.x0) * (r.y1 - r.y0));
}

TEST_F(GameScenesRender, TheMenuAfterAColdStartIsAPictureNotABlank) {
  h.run_seconds(5.5);
  ASSERT_EQ(engine().active_scene_name(), content::kMenuSceneName);
  close_full_screen_ads(h);
  const Pixels menu = draw(engine());
  EXPECT_GT(mean_luminance(menu), 0.05f);
  EXPECT_GT(luminance_variance(menu), 0.002f) << "a flat picture";
}

TEST_F(GameScenesRender, TheNightLevelIsDarkerThanADayLevel) {
  h.run_seconds(5.5);
  load_level(h, kDayLevel, 1.5);
  close_full_screen_ads(h);
  const Pixels day = draw(engine());
  EXPECT_GT(luminance_variance(day), 0.002f) << "a flat picture";

  load_level(h, kNightLevel, 1.5);  // the same scene again, with the night level
  ASSERT_EQ(Game_Manager::_Instance->Level_Number, kNightLevel);
  close_full_screen_ads(h);
  const Pixels night = draw(engine());
  EXPECT_GT(luminance_variance(night), 0.0005f) << "a flat picture";
  EXPECT_LT(mean_luminance(night), 0.75f * mean_luminance(day))
      << "day " << mean_luminance(day) << ", night " << mean_luminance(night);
}

// The first frame of every level, through its main camera, has the player's vehicle (or the walker, on
// foot) in the middle: the subject drawn alone into a mask is big enough to see and centred.
TEST_F(GameScenesRender, EveryLevelsFirstFrameHasItsVehicleInTheMiddle) {
  h.run_seconds(5.5);
  int cut_scenes = 0;
  for (int level = 0; level < content::kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    load_level(h, level, 0.0);
    h.run_frames(1);
    if (level >= 3 && level <= 7) {
      // These open with a cut scene (Game_Manager starts one for each): its camera frames the scene's own
      // subject, and the player's vehicle is put away or out of the picture until it ends.
      ++cut_scenes;
      continue;
    }
    const engine::GameObject* subject = nullptr;
    if (auto vehicle = engine().service<engine::VehicleRegistry>().player_vehicle();
        vehicle && vehicle->object().active_in_hierarchy())
      subject = &vehicle->object();
    else if (auto walker = engine().find_component<engine::FootController>();
             walker && walker->object().active_in_hierarchy())
      subject = &walker->object();
    ASSERT_NE(subject, nullptr) << "no vehicle and no walker";
    const Pixels mask = presenter().render_mask(engine(), *subject);
    double n = 0.0, sx = 0.0, sy = 0.0;
    for (int y = 0; y < mask.height; ++y)
      for (int x = 0; x < mask.width; ++x)
        if (pixel(mask, x, y).r > 0.5f) {
          n += 1.0;
          sx += x;
          sy += y;
        }
    const double coverage = n / (mask.width * mask.height);
    EXPECT_GT(coverage, 0.005) << "the subject fills too little of the picture to be seen";
    if (n == 0.0) continue;
    EXPECT_NEAR(sx / n / mask.width, 0.5, 0.15) << "across";
    EXPECT_NEAR(sy / n / mask.height, 0.5, 0.2) << "up and down";
  }
  EXPECT_EQ(cut_scenes, 5);
}

// Snow and the night's rain, in their own levels, against a dry day: the snow level's ground is white, and
// once the rain falls at night (the night's storm sets it off as here, after its thunder) the picture is dark
// and the streaks change it from the dry night.
TEST_F(GameScenesRender, SnowAndNightRainDifferFromADryDay) {
  h.run_seconds(5.5);
  load_level(h, kDayLevel, 1.5);
  close_full_screen_ads(h);
  const Pixels day = draw(engine());
  // Land left of the road, below the horizon and above the driving controls.
  const Region ground{0, kHeight * 7 / 20, kWidth * 7 / 20, kHeight / 2};
  const auto white = [](const glm::vec3& c) { return std::min({c.r, c.g, c.b}) > 0.75f; };

  load_level(h, kSnowLevel, 6.0);
  close_full_screen_ads(h);
  const Pixels snow = draw(engine());
  EXPECT_GT(count_pixels(snow, ground, white), 3 * count_pixels(day, ground, white) + 400)
      << "white ground in the snow";
  EXPECT_GT(changed_share(day, snow), 0.3f);

  load_level(h, kNightLevel, 1.5);
  close_full_screen_ads(h);
  const Pixels dry_night = draw(engine());
  Game_Manager& gm = *Game_Manager::_Instance;
  gm.Rain->set_active(true);
  h.run_seconds(1.5);
  close_full_screen_ads(h);
  const Pixels rain = draw(engine());
  EXPECT_LT(mean_luminance(rain), 0.75f * mean_luminance(day));
  EXPECT_GT(changed_share(dry_night, rain), 0.05f) << "rain streaks over the night";
}

TEST_F(GameScenesRender, TheCompletionPanelShowsOnceTheLevelIsWon) {
  h.run_seconds(5.5);
  load_level(h, kDayLevel, 1.5);
  close_full_screen_ads(h);
  const float before = share(draw(engine()), kMiddle, panel_green);

  // The truck is put on the finish; the panel follows the finish effects.
  Game_Manager& gm = *Game_Manager::_Instance;
  auto vehicle = engine().service<engine::VehicleRegistry>().player_vehicle();
  ASSERT_TRUE(vehicle);
  engine::GameObject& finish = *gm.Levels[kDayLevel]->find_child("Finish");
  auto& body = *vehicle->object().get_component<engine::RigidBody>();
  body.set_velocity(glm::vec3(0.0f));
  body.set_rotation(finish.rotation());
  body.set_position(glm::vec3(finish.position().x, 0.45f, finish.position().z));
  for (int i = 0; i < 600 && !GP_Manager::_Instance->Complete_Panel->active_self(); ++i) h.run_frames(1);
  ASSERT_TRUE(GP_Manager::_Instance->Complete_Panel->active_self());
  close_full_screen_ads(h);
  const Pixels won = draw(engine());
  EXPECT_GT(share(won, kMiddle, panel_green), 0.6f) << "the panel fills the middle of the picture";
  EXPECT_LT(before, 0.2f) << "and it was not there before";
}

}  // namespace
}  // namespace presenter::testing
