// Offscreen frames of the game's own scenes: the menu after a cold start, a day and the night level, and the
// completion panel once a level is won.

#include <gtest/gtest.h>

#include <string>

#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "tests/presenter/Offscreen.h"
#include "tests/support/GameStart.h"

namespace presenter::testing {
namespace {

using namespace game_testing;

constexpr int kNightLevel = 3;
constexpr int kDayLevel = 1;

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
