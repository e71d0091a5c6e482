// The real window on a display (CTest runs this on a virtual X server when one is installed): it opens with a
// GLES 3 context and sound, draws the game's menu, and closing it quits the game and writes the store.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "presenter/Presenter.h"
#include "tests/presenter/Offscreen.h"
#include "tests/support/GameStart.h"

namespace presenter::testing {
namespace {

bool have_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

TEST(WindowMode, OpensDrawsTheMenuAndClosingItQuitsAndSaves) {
  if (!have_display()) GTEST_SKIP() << "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
  ::unsetenv("SDL_VIDEODRIVER");            // the display's own, not the offscreen driver of other tests
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // a display may come without a sound card
  engine::testing::Harness h;
  game_testing::start_game(h);
  std::string error;
  auto window = Presenter::create_window({"Haul Route window test", 640, 360, false, true}, &error);
  ASSERT_TRUE(window) << error;
  pin_loaded_libraries();
  EXPECT_FALSE(window->offscreen());
  window->attach(h.engine());

  // The loading scene, then the menu.
  for (int i = 0; i < 300 && window->poll_events(h.engine()); ++i) {
    h.run_frames(1);
    window->render(h.engine());
  }
  ASSERT_EQ(h.engine().active_scene_name(), content::kMenuSceneName);
  const Pixels menu = window->read_pixels();
  ASSERT_GT(menu.width, 0);
  EXPECT_GT(mean_luminance(menu), 0.05f);
  EXPECT_GT(luminance_variance(menu), 0.002f) << "a flat picture";
  EXPECT_GT(window->stats().draw_calls, 0);

  h.prefs().set_int("Points", 4321);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  EXPECT_FALSE(window->poll_events(h.engine())) << "the window is closed";
  EXPECT_TRUE(h.engine().quit_requested());
  std::ifstream file(h.data_dir() / "prefs.json");
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(text.find("4321"), std::string::npos) << "the store is written when the window closes";
}

}  // namespace
}  // namespace presenter::testing
