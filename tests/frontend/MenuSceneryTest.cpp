/*
 * Checks the showcase scenery behind the menu: the timed cycle of cameras and weather, and the
 * buttons that repaint trucks. The cycle test condenses the whole scene into one line of text and
 * compares it just before and right at each change. The paint test selects a truck through the
 * store, lets a frame pass and then compares all three body materials.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/Main_Menu_SEASONS.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "tests/frontend/MenuScene.h"

namespace {

using frontend_test::MenuScene;

constexpr int kFramesPerSecond = 50;

// What the player sees of the scenery, as one line so a failure shows the whole picture.
std::string view(MenuScene& s) {
  const auto& scenery = s.scenery();
  const auto& render = engine::RenderSettings::current();
  std::ostringstream out;
  // Exactly one camera should be active; the extra note makes a line with both or neither differ
  // from any expected one.
  out << (scenery.CAMERA2->active_self() ? "camera 2" : "camera 1")
      << (scenery.CAMERA1->active_self() == scenery.CAMERA2->active_self() ? " (both or neither!)" : "")
      << ", sky " << (render.skybox() ? render.skybox()->name() : "none") << ", sun "
      << scenery.directionl_l8t->get_component<engine::Light>()->intensity()
      << (scenery.rain->active_self() ? ", rain" : "") << (scenery.snow->active_self() ? ", snow" : "")
      << (render.fog() ? ", fog" : "") << ", truck '" << s.truck_body->main_texture().name() << "', trailer '"
      << s.trailer->main_texture().name() << "'";
  return out.str();
}

// The camera changes 5 s after call_fun(), then the weather changes every 7 s in the order rain,
// snow, clear. A full round takes 21 s, so the rain seen at 12 s returns at 33 s.
TEST(MenuScenery, CycleRunsFromCallFunOnAtItsTimings) {
  MenuScene s;
  s.load_menu();
  s.h.run_frames(1);
  const std::string authored = "camera 1, sky Original, sun 0.8, fog, truck '', trailer ''";
  EXPECT_EQ(view(s), authored) << "the first frame switches to the opening camera";

  // Nothing moves until the menu panel opens.
  s.h.run_frames(2 * kFramesPerSecond);
  EXPECT_EQ(view(s), authored);
  s.scenery().call_fun();

  struct Step {
    int at;  // seconds after call_fun
    std::string seen;
  };
  // The clear step removes the fog and leaves the sun at 1 instead of going back to the authored
  // 0.8; snow turns the fog on again.
  const Step steps[] = {
      {5, "camera 2, sky Original, sun 0.8, fog, truck '', trailer ''"},
      // The first rain keeps the fog as authored.
      {12, "camera 2, sky Cloudy, sun 0.3, rain, fog, truck 'truck plain', trailer 'trailer plain'"},
      {19, "camera 2, sky White, sun 1, snow, fog, truck 'truck snow', trailer 'trailer snow'"},
      {26, "camera 2, sky Original, sun 1, truck 'truck plain', trailer 'trailer plain'"},
      // From now on rain follows a clear step, so it comes without fog.
      {33, "camera 2, sky Cloudy, sun 0.3, rain, truck 'truck plain', trailer 'trailer plain'"},
      {40, "camera 2, sky White, sun 1, snow, fog, truck 'truck snow', trailer 'trailer snow'"},
      {47, "camera 2, sky Original, sun 1, truck 'truck plain', trailer 'trailer plain'"},
  };
  std::string before = authored;
  int elapsed = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "t + " << step.at << " s");
    // From 5 s to 12 s this runs 7 * 50 - 1 = 349 frames, and the single frame after it must bring
    // the change.
    s.h.run_frames((step.at - elapsed) * kFramesPerSecond - 1);
    EXPECT_EQ(view(s), before) << "one frame early";
    s.h.run_frames(1);
    EXPECT_EQ(view(s), step.seen);
    before = step.seen;
    elapsed = step.at;
  }
  EXPECT_TRUE(s.h.log().error_lines().empty());
}

TEST(MenuScenery, PaintButtonsRepaintOnlyTheFirstThreeTrucks) {
  struct Case {
    int vehicle_no;
    int paint;
    std::optional<int> repainted;  // truck whose body material changes
  };
  // Numbers outside 0 to 2 belong to no paintable truck and must leave all materials alone without
  // logging an error.
  for (const Case& c :
       {Case{0, 1, 0}, Case{1, 2, 1}, Case{2, 0, 2}, Case{3, 2, std::nullopt}, Case{-1, 0, std::nullopt}}) {
    SCOPED_TRACE(testing::Message() << "Vehicle_no " << c.vehicle_no << ", paint " << c.paint);
    MenuScene s;
    s.load_menu();
    s.h.run_frames(1);
    s.prefs().set_int("Vehicle_no", c.vehicle_no);
    // The scenery copies "Vehicle_no" into TRUCKNUM during a frame, so without this one it would
    // still hold the earlier number.
    s.h.run_frames(1);
    EXPECT_EQ(s.scenery().TRUCKNUM, c.vehicle_no);

    s.scenery().TEXTURES_FUN(c.paint);
    for (int truck = 0; truck < 3; ++truck) {
      // An empty optional equals no index, so those rows expect the empty texture on all three
      // trucks. For truck 1 with paint 2, only material 1 is expected to carry paints[1][2].
      const engine::Texture expected = c.repainted == truck ? s.paints[truck][c.paint] : engine::Texture{};
      EXPECT_EQ(s.truck_materials[truck]->main_texture(), expected) << "truck " << truck;
    }
    EXPECT_TRUE(s.h.log().error_lines().empty());
  }
}

}  // namespace
