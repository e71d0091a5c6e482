#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/FootWalker.h"
#include "app/autopilot/KeptBody.h"
#include "app/autopilot/KeptList.h"
#include "app/autopilot/RouteDriver.h"
#include "app/autopilot/SawOperator.h"
#include "app/autopilot/Screen.h"
#include "app/autopilot/ShownCamera.h"
#include "gameplay/Saw_Controller.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/FootController.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using haulroute::ground_distance;

namespace {

GameObject& ui_element(GameObject& parent, const std::string& name, math::Vec2 size, math::Vec2 at) {
  GameObject& o = parent.create_child(name);
  auto& rect = o.add_component<UiRect>();
  rect.set_size(size);
  rect.set_anchored_position(at);
  return o;
}

// A full-screen panel that catches every touch.
GameObject& blocker(GameObject& parent, const std::string& name) {
  GameObject& o = ui_element(parent, name, {1920.0f, 1080.0f}, {0.0f, 0.0f});
  o.add_component<Image>();
  return o;
}

}  // namespace

TEST(AutoplayLevelList, ReadsIndicesAndRangesAndRejectsAnythingElse) {
  struct Case {
    const char* text;
    std::vector<int> levels;  // empty: an error
  };
  const std::vector<Case> cases = {
      {"7", {7}},
      {"0-3,12", {0, 1, 2, 3, 12}},
      {" 19 , 18-19 ", {19, 18, 19}},
      {"5-5", {5}},
      {"", {}},
      {"20", {}},
      {"-1", {}},
      {"3-1", {}},
      {"1,,2", {}},
      {"a", {}},
      {"2-x", {}},
      {"1-2-3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const haulroute::LevelList list = haulroute::parse_level_list(c.text);
    EXPECT_EQ(list.levels, c.levels);
    EXPECT_EQ(list.error.empty(), !c.levels.empty()) << list.error;
  }
}

TEST(AutopilotScreen, TapsOnlyWhatIsShownInteractableAndNotCovered) {
  Harness h;
  Engine& e = h.engine();
  GameObject& menu = e.create_object("Menu");
  menu.add_component<Canvas>();
  GameObject& play = ui_element(menu, "Play", {300.0f, 100.0f}, {0.0f, 0.0f});
  auto& button = play.add_component<Button>();
  int clicks = 0;
  button.on_click().add_listener([&] { ++clicks; });
  GameObject& overlay = blocker(menu, "Loading");
  // A second canvas drawn over the first, with a panel that covers the button too.
  GameObject& top = e.create_object("Dialog");
  top.add_component<Canvas>().set_sort_order(5);
  GameObject& dialog = blocker(top, "Shade");
  dialog.set_active(false);
  h.run_frames(1);

  haulroute::Screen screen(e);
  EXPECT_FALSE(screen.tappable(button)) << "under the loading panel";
  EXPECT_FALSE(screen.tap(button));
  overlay.set_active(false);
  EXPECT_TRUE(screen.tappable(button));
  EXPECT_EQ(screen.button_named("Play"), Handle<Button>(button));
  dialog.set_active(true);
  EXPECT_FALSE(screen.tappable(button)) << "under the other canvas";
  dialog.set_active(false);
  button.set_interactable(false);
  EXPECT_FALSE(screen.tap(button));
  EXPECT_EQ(clicks, 0);
  button.set_interactable(true);
  EXPECT_TRUE(screen.tap(button));
  EXPECT_EQ(clicks, 1);
}

// The bot's lists of buttons and trees are kept between frames: the scene is searched again only
// when it changed, and the kept list is always the one a new search would give.
TEST(AutopilotKeptList, SearchesAgainOnlyWhenTheSceneChangedOrAHandleDied) {
  Harness h;
  Engine& e = h.engine();
  GameObject& menu = e.create_object("Menu");
  menu.add_component<Canvas>();
  GameObject& play = ui_element(menu, "Play", {300.0f, 100.0f}, {0.0f, 0.0f});
  play.add_component<Button>();
  h.run_frames(1);

  haulroute::KeptList<Button> kept;
  int searches = 0;
  const auto buttons = [&] {
    return kept.get(e, [&] {
      ++searches;
      return e.find_components<Button>();
    });
  };
  EXPECT_EQ(buttons().size(), 1u);
  h.run_frames(3);
  EXPECT_EQ(buttons().size(), 1u);
  EXPECT_EQ(searches, 1) << "nothing changed";

  GameObject& quit = ui_element(menu, "Quit", {300.0f, 100.0f}, {0.0f, -200.0f});
  auto& quit_button = quit.add_component<Button>();
  EXPECT_EQ(buttons().size(), 2u) << "a button made since is found";
  play.set_active(false);
  EXPECT_EQ(buttons(), std::vector<Handle<Button>>{Handle<Button>(quit_button)})
      << "a hidden one is left out";
  play.set_active(true);
  EXPECT_EQ(buttons().size(), 2u);
  const int before = searches;
  // Destroying a component alone leaves the scene's objects as they were: its dead handle is what tells.
  e.destroy(quit_button);
  h.run_frames(1);
  EXPECT_EQ(buttons().size(), 1u);
  EXPECT_EQ(searches, before + 1);

  // The screen's own lookups see the new button the same way.
  haulroute::Screen screen(e);
  EXPECT_TRUE(screen.button_named("Play"));
  GameObject& shop = ui_element(menu, "Shop", {300.0f, 100.0f}, {0.0f, 200.0f});
  auto& shop_button = shop.add_component<Button>();
  EXPECT_EQ(screen.button_named("Shop"), Handle<Button>(shop_button));

  // A kept list of objects has no handle of its own looked at: an object is gone from it once it is freed.
  GameObject& oak = e.create_object("Oak");
  oak.set_tag("TREE");
  GameObject& pine = e.create_object("Pine");
  pine.set_tag("TREE");
  haulroute::KeptList<GameObject> trees;
  const auto tagged = [&] { return trees.get(e, [&] { return e.find_all_with_tag("TREE"); }); };
  EXPECT_EQ(tagged().size(), 2u);
  e.destroy(oak);
  h.run_frames(1);
  EXPECT_EQ(tagged(), std::vector<Handle<GameObject>>{Handle<GameObject>(pine)});
}

// The vehicle's body is kept between ticks; it must always be the one a look through the components gives,
// or the bot's rays would leave out a body that is no longer the vehicle's, or one on its way out.
TEST(AutopilotKeptBody, IsAlwaysTheBodyTheComponentsGive) {
  Harness h;
  Engine& e = h.engine();
  GameObject& truck = e.create_object("Truck");
  GameObject& other = e.create_object("Other");
  auto& other_body = other.add_component<RigidBody>(500.0f);
  h.run_frames(1);

  haulroute::KeptBody kept;
  const auto same = [&](const char* when) {
    EXPECT_EQ(kept.get(truck), truck.get_component<RigidBody>().get()) << when;
  };
  same("no body yet");
  auto& first = truck.add_component<RigidBody>(1000.0f);
  same("a body added");
  const int searches = kept.searches();
  h.run_frames(3);
  same("nothing changed");
  EXPECT_EQ(kept.searches(), searches) << "a kept body is not looked for again";
  auto& second = truck.add_component<RigidBody>(2000.0f);
  same("a second body behind the first");
  e.destroy(first);
  same("the first on its way out");
  h.run_frames(1);
  same("the first gone");
  EXPECT_EQ(kept.get(other), &other_body) << "another object";
  same("back to the truck");
  e.destroy(second);
  h.run_frames(1);
  same("no body left");
}

// The camera the player looks through is the last full-screen one drawn. The bot keeps the scene's cameras
// between frames; a camera made, destroyed, switched, hidden, re-ordered or shrunk since must show at once,
// or the frames counted with the camera in a collider would be counted for a camera no longer on screen.
TEST(AutopilotShownCamera, FollowsEveryChangeToTheCamerasWithoutSearchingEachFrame) {
  Harness h;
  Engine& e = h.engine();
  auto& main = e.create_object("Main").add_component<Camera>();
  auto& map = e.create_object("Map").add_component<Camera>();
  map.set_depth(5.0f);
  map.set_viewport({0.7f, 0.7f, 0.3f, 0.3f});  // a corner view never counts
  h.run_frames(1);

  haulroute::ShownCamera shown;
  EXPECT_EQ(shown.get(e), &main);
  h.run_frames(3);
  EXPECT_EQ(shown.get(e), &main);
  EXPECT_EQ(shown.searches(), 1) << "nothing changed";

  // A camera added to an object already in the scene leaves the scene's version as it was.
  GameObject& chase_object = e.create_object("Chase");
  h.run_frames(1);
  EXPECT_EQ(shown.get(e), &main);
  auto& chase = chase_object.add_component<Camera>();
  EXPECT_EQ(shown.get(e), &chase) << "a camera made since, at the same depth, draws last";
  chase.set_enabled(false);
  EXPECT_EQ(shown.get(e), &main) << "a switched-off camera";
  chase.set_enabled(true);
  chase_object.set_active(false);
  EXPECT_EQ(shown.get(e), &main) << "a camera on a hidden object";
  chase_object.set_active(true);
  main.set_depth(1.0f);
  EXPECT_EQ(shown.get(e), &main) << "a higher depth draws over a later camera";
  map.set_viewport({0.0f, 0.0f, 1.0f, 1.0f});
  EXPECT_EQ(shown.get(e), &map) << "the corner view made full-screen";
  e.destroy(map.object());
  h.run_frames(1);
  EXPECT_EQ(shown.get(e), &main) << "a destroyed camera";
  const int searches = shown.searches();
  h.run_frames(3);
  EXPECT_EQ(shown.get(e), &main);
  EXPECT_EQ(shown.searches(), searches);
  // A cut scene's camera waits on a hidden set; showing the set puts it on screen.
  GameObject& set = e.create_object("Set");
  set.set_active(false);
  auto& cut = set.create_child("Cut").add_component<Camera>();
  cut.set_depth(3.0f);
  h.run_frames(1);
  EXPECT_EQ(shown.get(e), &main) << "a camera on a hidden set";
  h.run_frames(1);
  set.set_active(true);
  EXPECT_EQ(shown.get(e), &cut) << "the set shown";
  set.set_active(false);
  EXPECT_EQ(shown.get(e), &main) << "the set hidden again";
  e.destroy(set);
  e.destroy(main.object());
  e.destroy(chase_object);
  h.run_frames(1);
  EXPECT_EQ(shown.get(e), nullptr);
}

TEST(FootWalker, WalksToPointsAheadBehindAndAside) {
  for (const math::Vec3 target : {math::Vec3(0.0f, 0.0f, 20.0f), math::Vec3(0.0f, 0.0f, -15.0f),
                                  math::Vec3(12.0f, 0.0f, 3.0f), math::Vec3(-9.0f, 0.0f, -9.0f)}) {
    SCOPED_TRACE(::testing::Message() << target.x << ", " << target.z);
    Harness h;
    Engine& e = h.engine();
    GameObject& ground = e.create_object("Ground");
    ground.add_component<BoxCollider>(math::Vec3(200.0f, 1.0f, 200.0f), math::Vec3(0.0f, -0.5f, 0.0f));
    GameObject& man = e.create_object("Walker");
    auto& feet = man.add_component<FootController>();
    h.run_frames(1);

    haulroute::FootWalker walker;
    const float distance = ground_distance(man.position(), target);
    // Straight there at walking pace, plus a half turn on the spot and a little slack.
    const double allowed = distance / feet.walk_speed + 180.0 / feet.turn_speed + 2.0;
    double seconds = 0.0;
    bool arrived = false;
    while (!arrived && seconds < 3.0 * allowed) {
      arrived = walker.walk_to(feet, target);
      h.run_frames(1);
      seconds += e.config().frame_delta;
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(seconds, allowed);
    EXPECT_LT(ground_distance(man.position(), target), 1.0f);
    EXPECT_EQ(feet.move(), 0.0f) << "stands still once there";
  }
}

// The saw arm of a tree stop, built the way the level builds it: the arm swings about its own z axis and the
// blade hangs two levels below it. The arm buttons are held controls on a canvas. The game hides them once
// the blade is in the tree; here the test does so when the blade reaches the tree.
TEST(SawOperator, FindsTheWayToTheTreeWhicheverWayTheArmStarts) {
  struct Case {
    const char* name;
    float arm_start;  // degrees about z
    float tree_at;    // the arm angle that puts the blade in the tree
    bool needs_other_way;
  };
  const std::vector<Case> cases = {
      {"tree on the back button's side", 0.0f, 25.0f, false},
      {"tree behind the arm's start, forward side", 40.0f, 10.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Engine& e = h.engine();
    GameObject& excavator = e.create_object("Excavator");
    GameObject& arm = excavator.create_child("Arm");
    arm.set_local_position({0.0f, 2.0f, 2.5f});
    arm.set_local_euler_angles({0.0f, 0.0f, c.arm_start});
    GameObject& boom = arm.create_child("Boom");
    boom.set_local_position({0.0f, 0.0f, 1.5f});
    GameObject& blade = boom.create_child("Blade");
    blade.set_local_position({0.0f, -1.8f, 1.0f});
    auto& swing = excavator.add_component<Saw_Controller>();
    swing.rotatedObject = arm.handle();
    swing.rotationSpeed = 30;

    const float a = c.tree_at * math::kDegToRad;
    const math::Vec3 tree(1.8f * std::sin(a), 2.0f - 1.8f * std::cos(a), 5.0f);

    GameObject& canvas = e.create_object("Canvas");
    canvas.add_component<Canvas>();
    GameObject& panel = ui_element(canvas, "Arm_Buttons", {1920.0f, 1080.0f}, {0.0f, 0.0f});
    Saw_Controller* controller = &swing;
    auto hold = [&](const char* name, math::Vec2 at, void (Saw_Controller::*down)(),
                    void (Saw_Controller::*up)()) {
      GameObject& o = ui_element(panel, name, {200.0f, 160.0f}, at);
      auto& trigger = o.add_component<EventTrigger>();
      trigger.add_entry(PointerEventType::PointerDown, [controller, down] { (controller->*down)(); });
      trigger.add_entry(PointerEventType::PointerUp, [controller, up] { (controller->*up)(); });
      return o.handle();
    };
    haulroute::SawControls controls;
    controls.panel = panel.handle();
    controls.forward = hold("Arm_Forward", {-600.0f, 300.0f}, &Saw_Controller::ONTRIGGER_UP,
                            &Saw_Controller::ONTRIGGER_DOWN);
    controls.back = hold("Arm_Back", {-350.0f, 300.0f}, &Saw_Controller::ONTRIGGER_UP_back,
                         &Saw_Controller::ONTRIGGER_DOWN_back);
    controls.blade = blade.handle();
    h.run_frames(1);

    haulroute::Screen screen(e);
    haulroute::SawOperator saw(screen);
    const float dt = e.config().frame_delta;
    double seconds = 0.0;
    while (panel.active_self() && seconds < 20.0) {
      saw.tick(controls, tree, dt);
      h.run_frames(1);
      seconds += dt;
      if (glm::length(blade.position() - tree) < 0.15f) panel.set_active(false);
    }
    EXPECT_FALSE(panel.active_self()) << "the blade reached the tree";
    EXPECT_EQ(saw.direction_changes() > 0, c.needs_other_way);
    EXPECT_EQ(saw.cut_taps(), 0);
    saw.tick(controls, tree, dt);
    EXPECT_FALSE(saw.holding()) << "lets go once the buttons are gone";
  }
}
