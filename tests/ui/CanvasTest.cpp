/*
 * Checks how canvas elements are placed, which one a point hits and where pointer input goes. The
 * interactive tests build a UiScene, add elements and then drive either one canvas or the engine's
 * UiInput service with points in canvas pixels, y growing downwards. Listeners on buttons and
 * triggers write to the scene's journal, so comparing it in order shows both that a click fired
 * and which element received it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "tests/ui/UiScene.h"

using namespace engine;
using engine::testing::UiScene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The name is read once, when the button is added. The journal is held by reference, so it must
// outlive every click.
Button& add_button(GameObject& o, std::vector<std::string>& journal) {
  Button& b = o.add_component<Button>();
  b.on_click().add_listener([&journal, name = o.name()] { journal.push_back(name); });
  return b;
}

}  // namespace

TEST(UiRectLayout, PlacesByAnchorPivotAndOffset) {
  const CanvasRect parent{{100.0f, 50.0f}, {400.0f, 200.0f}};
  struct Case {
    math::Vec2 anchor, pivot, position;
    math::Vec2 expected_min;
  };
  // The expected corner is parent min + anchor * parent size + position - pivot * own size. For
  // the bottom-right case, x is 100 + 400 - 10 - 100 = 390 and y is 50 + 200 - 10 - 40 = 200.
  for (const Case& c : {
           Case{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {250.0f, 130.0f}},      // centred on the parent
           Case{{0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 20.0f}, {110.0f, 70.0f}},     // from the top-left corner
           Case{{1.0f, 1.0f}, {1.0f, 1.0f}, {-10.0f, -10.0f}, {390.0f, 200.0f}},  // from the bottom-right
           Case{{0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {250.0f, 10.0f}},  // hanging above the top edge
       }) {
    UiRect rect;
    rect.set_size({100.0f, 40.0f});
    rect.set_anchor(c.anchor);
    rect.set_pivot(c.pivot);
    rect.set_anchored_position(c.position);
    EXPECT_EQ(rect.rect_in(parent), (CanvasRect{c.expected_min, {100.0f, 40.0f}}));
  }

  UiRect bad;
  // A negative extent is clamped to zero on its own axis; the other axis keeps its value.
  bad.set_size({-5.0f, 30.0f});
  EXPECT_EQ(bad.size(), math::Vec2(0.0f, 30.0f));
}

TEST(UiRectLayout, CanvasRectFollowsTheHierarchyAndTheCanvasSize) {
  UiScene s;
  UiRect& canvas_rect = *s.canvas_object.get_component<UiRect>();
  EXPECT_EQ(canvas_rect.size(), Canvas::kDefaultSize) << "the canvas gives its object a rect of its size";
  s.canvas().set_size({1280.0f, 720.0f});
  EXPECT_FLOAT_EQ(canvas_rect.width(), 1280.0f);

  GameObject& panel = s.canvas_object.create_child("Panel");
  UiRect& panel_rect = panel.add_component<UiRect>();
  panel_rect.set_size({800.0f, 600.0f});
  // No anchor or pivot was set, so the panel sits centred: (1280 - 800) / 2 = 240 and (720 - 600)
  // / 2 = 60. These numbers also need the resize above to have reached the canvas object's rect.
  EXPECT_EQ(panel_rect.canvas_rect(), (CanvasRect{{240.0f, 60.0f}, {800.0f, 600.0f}}));

  // An object without a rect in between passes its parent's rectangle on.
  GameObject& group = panel.create_child("Group");
  // The offset counts from the panel's top-left corner, as the group adds nothing: 240 + 10 = 250
  // and 60 + 20 = 80.
  GameObject& item = s.element(group, "Item", {10.0f, 20.0f}, {50.0f, 50.0f});
  EXPECT_EQ(item.get_component<UiRect>()->canvas_rect(), (CanvasRect{{250.0f, 80.0f}, {50.0f, 50.0f}}));
}

TEST(UiCanvas, HitTestPicksTheTopmostActiveElement) {
  UiScene s;
  // Back covers x 100 to 300 and y 100 to 200, Front x 150 to 350 and y 120 to 220. So (200, 150)
  // lies in both and (120, 150) in Back alone.
  GameObject& back = s.element("Back", {100.0f, 100.0f}, {200.0f, 100.0f});
  GameObject& front = s.element("Front", {150.0f, 120.0f}, {200.0f, 100.0f});
  add_button(back, s.journal);
  add_button(front, s.journal);
  Canvas& canvas = s.canvas();

  EXPECT_EQ(canvas.hit_test({200.0f, 150.0f}).handler, &front) << "the later sibling is on top";
  EXPECT_EQ(canvas.hit_test({120.0f, 150.0f}).handler, &back);
  EXPECT_FALSE(canvas.hit_test({50.0f, 50.0f}));
  // Front ends at 150 + 200 = 350. With the far edge excluded, two elements side by side do not
  // both claim the line they share.
  EXPECT_FALSE(canvas.hit_test({350.0f, 150.0f})) << "right edge is outside";

  // An inactive object is passed over, so the same point now falls through to Back.
  front.set_active(false);
  EXPECT_EQ(canvas.hit_test({200.0f, 150.0f}).button, back.get_component<Button>().get());
  front.set_active(true);

  // A label image on the button takes the hit for its button.
  Image& label = s.element(front, "Label", {0.0f, 0.0f}, {50.0f, 20.0f}).add_component<Image>();
  // The label covers x 150 to 200 and y 120 to 140. The target is the element under the point,
  // while the handler is the object above it in the hierarchy that carries the button.
  UiHit hit = canvas.hit_test({160.0f, 130.0f});
  EXPECT_EQ(hit.target, &label.object());
  EXPECT_EQ(hit.handler, &front);

  // A full-screen panel with an image on top blocks both buttons; without a raycast target it lets them be.
  Image& cover = s.element("Cover", {0.0f, 0.0f}, {1920.0f, 1080.0f}).add_component<Image>();
  hit = canvas.hit_test({200.0f, 150.0f});
  EXPECT_EQ(hit.target, &cover.object());
  // The cover has no button on itself or above it, so the hit has a target but nothing to handle
  // it. It still stops the search from going on to the buttons below.
  EXPECT_FALSE(hit.handler);
  EXPECT_FALSE(hit.button);
  cover.set_raycast_target(false);
  EXPECT_EQ(canvas.hit_test({200.0f, 150.0f}).handler, &front);

  // A button on the back element that reaches out past its parent's edge: hit out there, and under the later
  // sibling where that covers it.
  GameObject& tab = s.element(back, "Tab", {-60.0f, 10.0f}, {300.0f, 30.0f});
  add_button(tab, s.journal);
  EXPECT_EQ(canvas.hit_test({60.0f, 120.0f}).handler, &tab) << "outside its parent's rectangle";
  EXPECT_EQ(canvas.hit_test({250.0f, 130.0f}).handler, &front) << "the later sibling covers the child";

  s.canvas_object.set_active(false);
  EXPECT_FALSE(canvas.hit_test({200.0f, 150.0f}));
}

TEST(UiCanvas, PressAndReleaseOverTheSameButtonClicks) {
  UiScene s;
  GameObject& go = s.element("Go", {0.0f, 0.0f}, {100.0f, 50.0f});
  GameObject& stop = s.element("Stop", {200.0f, 0.0f}, {100.0f, 50.0f});
  Button& go_button = add_button(go, s.journal);
  add_button(stop, s.journal);
  Canvas& canvas = s.canvas();

  canvas.press({50.0f, 25.0f});
  EXPECT_TRUE(go_button.pressed());
  // The release point may differ from the press point; what counts is that both lie over the same
  // button. The result tells whether a click happened.
  EXPECT_TRUE(canvas.release({60.0f, 30.0f}));
  EXPECT_FALSE(go_button.pressed());
  EXPECT_THAT(s.journal, ElementsAre("Go"));

  s.journal.clear();
  canvas.press({50.0f, 25.0f});
  EXPECT_FALSE(canvas.release({250.0f, 25.0f})) << "released over another button";
  // The failed release above already dropped the press, so coming back over the first button does
  // not complete a click.
  EXPECT_FALSE(canvas.release({50.0f, 25.0f})) << "a release with no press";
  canvas.press({50.0f, 25.0f});
  EXPECT_FALSE(canvas.release({150.0f, 25.0f})) << "released over nothing";
  EXPECT_FALSE(go_button.pressed());
  EXPECT_THAT(s.journal, IsEmpty());

  // A button that is not interactable never takes the press, so the release over it has nothing to
  // click.
  go_button.set_interactable(false);
  canvas.press({50.0f, 25.0f});
  EXPECT_FALSE(go_button.pressed());
  EXPECT_FALSE(canvas.release({50.0f, 25.0f}));
  EXPECT_THAT(s.journal, IsEmpty());
}

TEST(UiCanvas, PointerDrivesEventTriggersAndSliders) {
  UiScene s;
  EventTrigger& arm = s.element("Arm", {0.0f, 0.0f}, {100.0f, 100.0f}).add_component<EventTrigger>();
  arm.add_entry(PointerEventType::PointerDown, [&] { s.journal.push_back("down"); });
  arm.add_entry(PointerEventType::PointerUp, [&] { s.journal.push_back("up"); });
  arm.add_entry(PointerEventType::PointerClick, [&] { s.journal.push_back("click"); });
  Slider& volume = s.element("Volume", {200.0f, 0.0f}, {100.0f, 20.0f}).add_component<Slider>();
  Canvas& canvas = s.canvas();

  // A click at a point is a press and a release there, which journals down, up and click in that
  // order.
  EXPECT_TRUE(canvas.click_at({50.0f, 50.0f}));
  canvas.press({50.0f, 50.0f});
  // Released far off the element, the trigger that took the press still gets its up event, but no
  // click.
  canvas.release({500.0f, 500.0f});
  EXPECT_THAT(s.journal, ElementsAre("down", "up", "click", "down", "up"));

  // The slider covers x 200 to 300, so the press sets (225 - 200) / 100 = 0.25. The drag below
  // gives (290 - 200) / 100 = 0.9, and its y of 300 does not matter.
  canvas.press({225.0f, 10.0f});
  EXPECT_FLOAT_EQ(volume.value(), 0.25f);
  canvas.drag({290.0f, 300.0f});
  EXPECT_FLOAT_EQ(volume.value(), 0.9f) << "a drag keeps moving the held slider off its rect";
  canvas.release({290.0f, 300.0f});
  // Were the slider still held, this would move it to 0.1.
  canvas.drag({210.0f, 10.0f});
  EXPECT_FLOAT_EQ(volume.value(), 0.9f) << "released: no longer held";
}

TEST(UiInput, RoutesToTheTopmostCanvas) {
  UiScene s;
  add_button(s.element("Menu", {0.0f, 0.0f}, {1920.0f, 1080.0f}), s.journal);
  GameObject& profile_object = s.h.engine().create_object("Profile");
  Canvas& profile = profile_object.add_component<Canvas>();
  add_button(s.element(profile_object, "Avatar", {0.0f, 0.0f}, {500.0f, 500.0f}), s.journal);
  UiInput& input = s.h.engine().service<UiInput>();

  // No sort order has been set yet, and the canvas made later takes the click. The avatar ends at
  // x 500, so the next click, at x 800, falls through to the menu.
  EXPECT_TRUE(input.click_at({100.0f, 100.0f}));
  EXPECT_TRUE(input.click_at({800.0f, 100.0f})) << "nothing of the top canvas there";
  s.canvas().set_sort_order(1);
  EXPECT_TRUE(input.click_at({100.0f, 100.0f}));
  s.canvas().set_sort_order(0);
  // Both canvases are back at the same order, where the avatar would win again; only the disabled
  // canvas lets the menu have this click.
  profile.set_enabled(false);
  EXPECT_TRUE(input.click_at({100.0f, 100.0f}));
  EXPECT_THAT(s.journal, ElementsAre("Avatar", "Menu", "Menu", "Menu"));
}

// A caller that keeps the scene's canvases between frames hit-tests them as the scene-wide search would:
// sort orders, a canvas switched off and an object hidden after the list was made all count.
TEST(UiInput, HitTestAmongKeptCanvasesAgreesWithTheSceneWideOne) {
  UiScene s;
  add_button(s.element("Menu", {0.0f, 0.0f}, {1920.0f, 1080.0f}), s.journal);
  GameObject& profile_object = s.h.engine().create_object("Profile");
  profile_object.add_component<Canvas>();
  add_button(s.element(profile_object, "Avatar", {0.0f, 0.0f}, {500.0f, 500.0f}), s.journal);
  GameObject& dialog_object = s.h.engine().create_object("Dialog");
  Canvas& dialog = dialog_object.add_component<Canvas>();
  add_button(s.element(dialog_object, "Ok", {300.0f, 300.0f}, {400.0f, 200.0f}), s.journal);
  const UiInput& input = s.h.engine().service<UiInput>();
  // Made once, before any step runs, so every later change happens behind the list's back and must
  // be read from the canvases at hit time.
  const std::vector<Handle<Canvas>> kept = s.h.engine().find_components<Canvas>(true);

  // The steps build on each other: the dialog still has order 3 when it is switched off, and is
  // still off when the profile is hidden. Reordering them changes what is tested.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"as made", [] {}},
      {"menu on top", [&] { s.canvas().set_sort_order(2); }},
      {"dialog above it", [&] { dialog.set_sort_order(3); }},
      {"dialog switched off", [&] { dialog.set_enabled(false); }},
      {"profile hidden", [&] { profile_object.set_active(false); }},
      {"all back at one order",
       [&] {
         s.canvas().set_sort_order(0);
         dialog.set_sort_order(0);
         dialog.set_enabled(true);
         profile_object.set_active(true);
       }},
  };
  for (const auto& [name, change] : steps) {
    change();
    // The points lie over the menu and avatar, over all three buttons, over the menu and dialog
    // button, and over the menu alone.
    for (const math::Vec2 point : {math::Vec2{100.0f, 100.0f}, math::Vec2{400.0f, 400.0f},
                                   math::Vec2{600.0f, 450.0f}, math::Vec2{1500.0f, 900.0f}}) {
      const UiHit scene = input.hit_test(point);
      const UiHit among = UiInput::hit_test(point, kept);
      EXPECT_EQ(among.canvas, scene.canvas) << name << " at " << point.x << "," << point.y;
      EXPECT_EQ(among.handler, scene.handler) << name << " at " << point.x << "," << point.y;
    }
  }
}
