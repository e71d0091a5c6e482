// A level played through the window's input as a person plays it: SDL's keyboard, mouse, touch, gamepad and
// window events go through WindowInput into the game's own scenes (no picture is needed for that).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gameplay/GP_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/InputState.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "presenter/WindowInput.h"
#include "tests/support/GameStart.h"

namespace presenter {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Each test gets a fresh engine with level 1 already playing. The helpers build SDL events by hand
// and pass them straight to WindowInput, past SDL's own queue; held controls act on the truck as
// frames run.
class WindowPlay : public ::testing::Test {
 protected:
  // Both sizes are set before the level starts, so its scenes come up at the size that
  // window_point assumes.
  WindowPlay() {
    engine().service<engine::InputState>().set_screen_size(kWidth, kHeight);
    input.set_drawable(kWidth, kHeight, 1.0f, 1.0f);
    game_testing::start_level(h, 1, 1.0);
  }

  engine::Engine& engine() { return h.engine(); }
  void run_seconds(double seconds) { h.run_seconds(seconds); }
  bool send(const SDL_Event& event) { return input.handle(engine(), event); }
  engine::MobileAdsSdk& ads() { return engine().service<engine::MobileAdsSdk>(); }

  void key(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    send(e);
  }
  // A frame runs between press and release, so the game gets to see the key down before it goes up
  // again.
  void tap_key(SDL_Keycode code) {
    key(code, true);
    h.run_frames(1);
    key(code, false);
    h.run_frames(1);
  }

  // The middle of a control, in window pixels.
  glm::vec2 window_point(const std::string& path) {
    // The path is made of object names from a root down. In "/Canvas/Pause_Panel/Resume" the
    // second slash is at index 7, so the root's name is the 6 characters from index 1, "Canvas";
    // the first root that matches is kept.
    engine::GameObject* o = nullptr;
    for (engine::GameObject* root : engine().roots())
      if (!o && root->name() == path.substr(1, path.find('/', 1) - 1)) o = root;
    // Here from is the slash before the next name. With from 7 and to 19 the name has 19 - 7 - 1 =
    // 11 characters, "Pause_Panel". At the last name to is npos, which takes the rest of the path
    // and ends the loop; a child not found ends it too.
    for (std::size_t from = path.find('/', 1); o && from != std::string::npos;) {
      const std::size_t to = path.find('/', from + 1);
      auto child = o->find_child(path.substr(from + 1, to == std::string::npos ? to : to - from - 1));
      o = child ? child.get() : nullptr;
      from = to;
    }
    // ADD_FAILURE marks the test as failed but does not leave it, so callers still send their
    // event, at a point off the window.
    if (!o || !o->get_component<engine::UiRect>()) {
      ADD_FAILURE() << "no control at " << path;
      return glm::vec2(-1.0f);
    }
    const glm::vec2 canvas = o->get_component<engine::UiRect>()->canvas_rect().center();
    // The canvas is laid out as 1920 by 1080, so both axes scale by 2/3: a centre at (960, 540)
    // becomes pixel (640, 360).
    return canvas * glm::vec2(kWidth / 1920.0f, kHeight / 1080.0f);
  }
  void click(const std::string& path) {
    const glm::vec2 at = window_point(path);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    send(e);
    h.run_frames(1);
    e.type = SDL_MOUSEBUTTONUP;
    send(e);
    h.run_frames(1);
  }
  void finger(const std::string& path, Uint32 type) {
    const glm::vec2 at = window_point(path);
    SDL_Event e{};
    e.type = type;
    // Press and lift carry the same finger id, so they belong to one touch. SDL gives touch
    // positions as fractions of the window: pixel 640 of 1280 is 0.5.
    e.tfinger.fingerId = 7;
    e.tfinger.x = at.x / kWidth;
    e.tfinger.y = at.y / kHeight;
    send(e);
  }
  void window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    send(e);
  }
  engine::CarController& truck() { return *engine().service<engine::VehicleRegistry>().player_vehicle(); }
  bool paused_panel() { return GP_Manager::_Instance->Pause_Panel->active_self(); }

  engine::testing::Harness h;
  // Declared after h, so it is destroyed first, while the engine still exists.
  WindowInput input;
};

TEST_F(WindowPlay, KeysDriveThePlayersTruck) {
  key(SDLK_UP, true);
  run_seconds(2.0);
  EXPECT_FLOAT_EQ(truck().throttle(), 1.0f);
  EXPECT_GT(truck().speed(), 5.0f);
  key(SDLK_LEFT, true);
  // The keyboard's steering eases in over a quarter second.
  h.run_frames(2);
  // Two frames are about 0.04 s, so the steering has left zero but is far from full lock.
  EXPECT_GT(truck().steering(), -1.0f);
  EXPECT_LT(truck().steering(), 0.0f);
  run_seconds(0.3);
  EXPECT_FLOAT_EQ(truck().steering(), -1.0f);
  key(SDLK_LEFT, false);
  key(SDLK_UP, false);
  key(SDLK_SPACE, true);
  h.run_frames(2);
  EXPECT_FLOAT_EQ(truck().throttle(), 0.0f);
  EXPECT_FLOAT_EQ(truck().brake(), 1.0f);
  key(SDLK_SPACE, false);
}

// The pause button brings an interstitial with the pause panel: the first Esc closes the ad and nothing else,
// the next one resumes.
TEST_F(WindowPlay, MouseClickPausesEscClosesTheAdThenResumes) {
  click("/Torq_Components/Torq_convas/Pause");
  EXPECT_TRUE(paused_panel());
  ASSERT_TRUE(ads().showing()) << "the pause's interstitial";
  tap_key(SDLK_ESCAPE);
  EXPECT_FALSE(ads().showing());
  EXPECT_TRUE(paused_panel()) << "the Esc that closed the ad did not resume";
  tap_key(SDLK_ESCAPE);
  EXPECT_FALSE(paused_panel());
  EXPECT_FLOAT_EQ(engine::Time::time_scale(), 1.0f);

  // The same with the mouse on the panel's RESUME.
  click("/Torq_Components/Torq_convas/Pause");
  game_testing::close_full_screen_ads(h);
  ASSERT_TRUE(paused_panel());
  click("/Canvas/Pause_Panel/Resume");
  EXPECT_FALSE(paused_panel());
}

TEST_F(WindowPlay, AFingerOnTheGasPedalDrivesUntilItLiftsOff) {
  const std::string gas = "/Torq_Components/Torq_convas/ALL_Buttons_Torq/Buttons_Mode/Gas";
  finger(gas, SDL_FINGERDOWN);
  run_seconds(1.0);
  EXPECT_FLOAT_EQ(truck().throttle(), 1.0f);
  finger(gas, SDL_FINGERUP);
  h.run_frames(2);
  EXPECT_FLOAT_EQ(truck().throttle(), 0.0f);
}

// A gamepad through SDL's game controller API (a virtual one here): A drives, Start pauses, and unplugging it
// lets go of everything it held.
TEST_F(WindowPlay, AGamepadDrivesAndPausesAndLetsGoWhenUnplugged) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_TRUE(stick) << SDL_GetError();
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  // For an added device SDL puts the device index in which; for a removed one, and for button
  // events, it is the instance id.
  added.cdevice.which = device;
  send(added);

  const auto pad_button = [&](SDL_GameControllerButton b, bool down) {
    // The virtual pad's own state changes along with the event, so polling the controller and
    // reading events give the same answer.
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    SDL_GameControllerUpdate();
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = SDL_JoystickInstanceID(stick);
    e.cbutton.button = static_cast<Uint8>(b);
    send(e);
  };
  pad_button(SDL_CONTROLLER_BUTTON_A, true);
  run_seconds(1.0);
  EXPECT_FLOAT_EQ(truck().throttle(), 1.0f) << "A holds the gas";

  // A is still down here, so the throttle can fall to zero only through the removal.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = SDL_JoystickInstanceID(stick);
  send(removed);
  h.run_frames(2);
  EXPECT_FLOAT_EQ(truck().throttle(), 0.0f) << "unplugged while held";

  // The virtual device itself was not detached, only reported as removed, so its index still
  // stands for the same pad.
  send(added);
  pad_button(SDL_CONTROLLER_BUTTON_START, true);
  h.run_frames(1);
  pad_button(SDL_CONTROLLER_BUTTON_START, false);
  h.run_frames(1);
  EXPECT_TRUE(paused_panel()) << "Start pauses";

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(WindowPlay, FocusLossPausesTheAppAndClosingTheWindowQuitsAndSaves) {
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(engine().app_paused());
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(engine().app_paused());

  h.prefs().set_int("Points", 1234);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  EXPECT_FALSE(send(close));
  EXPECT_TRUE(engine().quit_requested());
  // No frame runs between the close event and this read, so the save must happen while the event
  // is handled. A missing file would read as empty text and fail the search.
  std::ifstream file(h.data_dir() / "prefs.json");
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(text.find("1234"), std::string::npos) << "the store is written when the window closes";
}

}  // namespace
}  // namespace presenter
