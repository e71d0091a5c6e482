#pragma once
// What a player sees of the UI and how they touch it: the buttons that are shown, can be pressed and are not
// covered by anything drawn over them, their labels, and taps and holds on them.

#include <string>
#include <string_view>
#include <vector>

#include "app/autopilot/KeptList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {
class Button;
class Canvas;
class Engine;
class EventTrigger;
}  // namespace engine

namespace haulroute {

class Screen {
 public:
  explicit Screen(engine::Engine& engine) : engine_(&engine) {}

  // A button the player can tap now: active, interactable, and the topmost thing under its middle.
  bool tappable(const engine::Button& button) const;
  // Every tappable button, in scene order.
  std::vector<engine::Handle<engine::Button>> tappable_buttons() const;
  // Every button on an object active in the hierarchy, tappable or not, in scene order; kept between frames
  // while the scene stays the same.
  const std::vector<engine::Handle<engine::Button>>& buttons() const;
  // The first tappable button whose object is named `name`, or whose label reads `label` (case-insensitive).
  engine::Handle<engine::Button> button_named(std::string_view name) const;
  engine::Handle<engine::Button> button_labelled(std::string_view label) const;
  // The tappable buttons under `root`.
  std::vector<engine::Handle<engine::Button>> buttons_in(const engine::GameObject& root) const;
  // The tappable buttons under `root` whose object is named `name`; only those are hit-tested.
  std::vector<engine::Handle<engine::Button>> buttons_in(const engine::GameObject& root,
                                                         std::string_view name) const;
  // Taps a tappable button; false (and nothing happens) when it is not tappable.
  bool tap(engine::Button& button) const;
  // Taps a button found tappable just now (by tappable(), button_named() or buttons_in(), with nothing done
  // in between): it is not hit-tested again.
  bool tap_found(engine::Button& button) const;

  // A held control (one that reacts to being pressed and let go): pressed through the pointer at its middle.
  // Returns whether the press reached it.
  bool press(const engine::GameObject& control) const;
  void let_go(const engine::GameObject& control) const;
  // The control is shown and nothing covers its middle.
  bool reachable(const engine::GameObject& control) const;

  // The text of the first label on the object or below it; empty when there is none.
  static std::string label_of(const engine::GameObject& object);
  // Whether an object is on screen (active in the hierarchy); false for an empty handle. Asked several times
  // a tick, so kept inline.
  static bool shown(const engine::Handle<engine::GameObject>& object) {
    const engine::GameObject* o = object.get();
    return o && o->active_in_hierarchy();
  }

 private:
  engine::math::Vec2 middle_of(const engine::GameObject& object) const;
  engine::Engine* engine_;
  mutable KeptList<engine::Button> buttons_;
  // Every canvas, shown or not: which of them take the touch is worked out at each hit test.
  mutable KeptList<engine::Canvas> canvases_;
};

}  // namespace haulroute
