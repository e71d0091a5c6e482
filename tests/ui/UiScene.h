#pragma once
// A canvas in a test harness, with helpers to place elements by their top-left corner.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "tests/support/Harness.h"

namespace engine::testing {

struct UiScene {
  UiScene() { canvas_object.add_component<Canvas>(); }

  Canvas& canvas() { return *canvas_object.get_component<Canvas>(); }

  // A child of `parent` whose top-left corner sits at `top_left` of the parent's rectangle.
  GameObject& element(GameObject& parent, std::string name, math::Vec2 top_left, math::Vec2 size) {
    GameObject& o = parent.create_child(std::move(name));
    UiRect& rect = o.add_component<UiRect>();
    rect.set_anchor({0.0f, 0.0f});
    rect.set_pivot({0.0f, 0.0f});
    rect.set_anchored_position(top_left);
    rect.set_size(size);
    return o;
  }
  GameObject& element(std::string name, math::Vec2 top_left, math::Vec2 size) {
    return element(canvas_object, std::move(name), top_left, size);
  }

  std::vector<std::string> journal;  // before the harness: listeners may write into it during teardown
  Harness h;
  GameObject& canvas_object = h.engine().create_object("Canvas");
};

}  // namespace engine::testing
