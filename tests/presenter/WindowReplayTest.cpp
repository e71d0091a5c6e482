// A level played through the window's input (SDL keys, mouse, gamepad) and recorded, then replayed on a
// fresh game without any window: every digest matches.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/input/InputState.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/ui/UiRect.h"
#include "presenter/WindowInput.h"
#include "tests/support/GameStart.h"

namespace presenter {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The same start for both runs: level 1 loaded and playing, the screen the size of the window.
void start(engine::testing::Harness& h) {
  h.engine().service<engine::InputState>().set_screen_size(kWidth, kHeight);
  game_testing::start_level(h, 1, 1.0);
}

// Plays about six seconds with SDL events made by hand and returns the recording by value, since
// the harness that made it ends with this function. The recorder starts only once the level is
// running, which is also where the replay begins.
engine::ReplayFile record_window_play() {
  engine::testing::Harness h;
  WindowInput input;
  input.set_drawable(kWidth, kHeight, 1.0f, 1.0f);
  start(h);
  engine::ReplayHeader header;
  header.build = "test";
  header.fps = 50;
  header.mode = "window";
  header.window_width = kWidth;
  header.window_height = kHeight;
  h.engine().service<engine::ReplayRecorder>().start(header);

  const auto send = [&](const SDL_Event& e) { input.handle(h.engine(), e); };
  const auto key = [&](SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    send(e);
  };
  const auto mouse = [&](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and button and motion events both have an x and y; filling both lets
    // one lambda serve presses, releases and moves.
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.motion.x = x;
    e.motion.y = y;
    send(e);
  };

  // The gas is held for 60 + 17 + 23 = 100 frames, two seconds at 50 a second, and the left key
  // for the 17 in the middle.
  key(SDLK_UP, true);
  h.run_frames(60);
  key(SDLK_LEFT, true);
  h.run_frames(17);
  key(SDLK_LEFT, false);
  h.run_frames(23);
  key(SDLK_UP, false);
  // The pause button, with the mouse, and Esc for the ad and the panel.
  mouse(SDL_MOUSEBUTTONDOWN, kWidth - 60, 60);
  mouse(SDL_MOUSEMOTION, kWidth - 58, 61);
  h.run_frames(1);
  mouse(SDL_MOUSEBUTTONUP, kWidth - 58, 61);
  h.run_frames(30);
  key(SDLK_ESCAPE, true);
  h.run_frames(1);
  key(SDLK_ESCAPE, false);
  h.run_frames(19);

  // A virtual gamepad's A holds the gas.
  EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  // This function returns a value, so gtest's ASSERT macros cannot be used in it; a failed attach
  // gives a null stick, and the gamepad part is skipped.
  SDL_Joystick* stick = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
  EXPECT_TRUE(stick) << SDL_GetError();
  if (stick) {
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = device;
    send(added);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_GameControllerUpdate();
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.which = SDL_JoystickInstanceID(stick);
    press.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    send(press);
    h.run_frames(80);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_GameControllerUpdate();
    press.type = SDL_CONTROLLERBUTTONUP;
    send(press);
    h.run_frames(20);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  h.run_frames(50);
  return h.engine().service<engine::ReplayRecorder>().replay();
}

TEST(WindowReplay, AWindowRecordingReplaysWithoutTheWindow) {
  const engine::ReplayFile file = record_window_play();
  // The window run sends twelve events when the gamepad opens: four for the driving keys, three
  // from the mouse, two for Esc and three from the gamepad.
  std::size_t events = 0;
  for (const auto& f : file.frames) events += f.events.size();
  ASSERT_GT(events, 8u) << "keys, mouse and gamepad reached the recording";

  engine::testing::Harness h;
  start(h);
  auto& player = h.engine().service<engine::ReplayPlayer>();
  // The recording goes through its text form and back, so format and parse are covered too.
  player.play(engine::ReplayFile::parse(file.format(), "test"), nullptr);
  while (player.step()) {
  }
  // The message is evaluated only when the check fails, so mismatch() is dereferenced only when
  // there is one.
  EXPECT_FALSE(player.mismatch()) << player.mismatch()->frame << ": " << player.mismatch()->what;
  EXPECT_EQ(player.frames_run(), file.end_frame);
  // Without a minimum the test would also pass if no digest had been compared.
  EXPECT_GE(player.digests_checked(), 6u);
}

}  // namespace
}  // namespace presenter
