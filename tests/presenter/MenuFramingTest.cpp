// The menu's cameras through a player's visit, at three screen shapes with the banners up: the truck on show
// (with its trailer), and the shop's car, drawn alone into a mask, lie whole in the picture and clear of the
// buttons, panels and banners that the console's `layout` reports for the same frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/Main_Menu.h"
#include "platform/ui/UiSnapshot.h"
#include "presenter/Presenter.h"
#include "tests/content/FrontEndRun.h"
#include "tests/presenter/Offscreen.h"
#include "tests/support/GameStart.h"

namespace presenter::testing {
namespace {

using frontend_scenes_test::FrontEndRun;

struct Shape {
  const char* name;
  int width;
  int height;
};

// Where a subject's mask lies against what the screen draws over it.
struct Placement {
  double coverage = 0.0;  // of the picture
  double covered = 0.0;   // of the subject: under a control, a panel or a banner
  int on_edge = 0;        // mask pixels on the picture's border: the subject is cut
};

Placement place(const Pixels& mask, const engine::UiSnapshot& shot) {
  std::vector<engine::CanvasRect> over;
  for (const engine::ScreenCover& banner : shot.banners) over.push_back(banner.rect);
  const float screen_area = shot.window.x * shot.window.y;
  for (const engine::UiSnapshot::Element& e : shot.elements)
    // Full-screen layers hold the screens' controls; what matters is what they hold.
    if ((e.interactive || e.kind == "image") && e.rect.width() * e.rect.height() < 0.5f * screen_area)
      over.push_back(e.rect);
  Placement p;
  double n = 0.0, under = 0.0;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      if (pixel(mask, x, y).r <= 0.5f) continue;
      n += 1.0;
      if (x == 0 || y == 0 || x == mask.width - 1 || y == mask.height - 1) ++p.on_edge;
      const engine::math::Vec2 at{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      for (const engine::CanvasRect& r : over)
        if (r.contains(at)) {
          under += 1.0;
          break;
        }
    }
  p.coverage = n / (static_cast<double>(mask.width) * mask.height);
  p.covered = n > 0.0 ? under / n : 0.0;
  return p;
}

class MenuFraming : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    presenter_ = Presenter::create_offscreen(GetParam().width, GetParam().height, &error);
    if (!presenter_) GTEST_SKIP() << "no offscreen OpenGL ES 3 (EGL/Mesa) on this machine: " << error;
    pin_loaded_libraries();
    AdmobManager::_isInitialized.reset();
    presenter_->attach(run_.engine());
  }
  void TearDown() override { presenter_.reset(); }

  // Runs, then closes whatever full-screen ad came up, as the player would.
  void wait(double seconds) {
    run_.h.run_seconds(seconds);
    game_testing::close_full_screen_ads(run_.h);
    run_.h.run_seconds(0.5);
  }

  // The subject in the frame as it is now. With HR_PRESENTER_SHOTS set to a folder, the frame is saved there.
  void expect_framed(const engine::GameObject& subject, const std::string& moment) {
    SCOPED_TRACE(moment);
    if (const char* dir = std::getenv("HR_PRESENTER_SHOTS"); dir && *dir) {
      presenter_->render(run_.engine());
      presenter_->screenshot(std::string(dir) + "/MenuFraming-" + GetParam().name + "-" + moment + ".png");
    }
    const Pixels mask = presenter_->render_mask(run_.engine(), subject);
    const Placement p = place(mask, engine::UiSnapshot::take(run_.engine()));
    // The showroom's band between its title and its price is short with both banners up: the truck seen
    // end on fills little more than this there.
    EXPECT_GT(p.coverage, 0.004) << "too small to see";
    EXPECT_LT(p.covered, 0.03) << "under the screen's controls";
    EXPECT_EQ(p.on_edge, 0) << "cut by the picture's edge";
  }

  const engine::GameObject& truck_on_show() {
    const Main_Menu& menu = *run_.at("/Menu").get_component<Main_Menu>();
    return *menu.Vehicles.at(static_cast<std::size_t>(menu.Selected_Car_No_Int));
  }

  FrontEndRun run_;

 private:
  std::unique_ptr<Presenter> presenter_;
};

TEST_P(MenuFraming, TheTruckAndTheShopsCarStandClearOfEveryScreensControls) {
  run_.start_at_menu();
  for (const char* save : {"/ProfileCanvas/AgePanel/Save", "/ProfileCanvas/AvatarPanel/Save",
                           "/ProfileCanvas/CountryPanel/Save"}) {
    run_.click(save);
    wait(4.0);
  }
  run_.click("/Canvas/Intro/Start");
  run_.h.run_seconds(2.0);
  ASSERT_TRUE(run_.shown("/Canvas/MainMenu"));
  EXPECT_FALSE(engine::UiSnapshot::take(run_.engine()).banners.empty()) << "framed with the banners up";

  // The opening camera, then the second one twice, the turntable turned a third of the way on.
  expect_framed(truck_on_show(), "menu-opening");
  run_.h.run_seconds(5.0);
  expect_framed(truck_on_show(), "menu-second-camera");
  run_.h.run_seconds(10.0);
  expect_framed(truck_on_show(), "menu-turned");

  run_.click("/Canvas/MainMenu/Play");
  wait(4.0);
  ASSERT_TRUE(run_.shown("/Canvas/TruckSelection"));
  expect_framed(truck_on_show(), "showroom");
  // The longest truck, which tows by a drawbar.
  run_.click("/Canvas/TruckSelection/Next");
  run_.click("/Canvas/TruckSelection/Next");
  run_.click("/Canvas/TruckSelection/Next");
  wait(1.0);
  expect_framed(truck_on_show(), "showroom-last-truck");

  run_.click("/Canvas/TruckSelection/Back");
  wait(4.0);
  run_.click("/Canvas/MainMenu/Shop");
  wait(1.0);
  ASSERT_TRUE(run_.shown("/Shop/Canvas"));
  expect_framed(run_.at("/Shop/Garage/Car1"), "shop");
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuFraming,
                         ::testing::Values(Shape{"Wide16x9", 1280, 720}, Shape{"Classic4x3", 960, 720},
                                           Shape{"Ultrawide21x9", 1680, 720}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace presenter::testing
