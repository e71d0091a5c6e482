#pragma once

#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Canvas.h"

namespace engine {

class Engine;

// Routes pointer input in canvas coordinates to the topmost canvas with something under the point; the
// canvas that took a press also gets its drags and its release. Reached through engine.service<UiInput>().
// Presses, drags and releases are the player's input: each is reported to the engine's PlayerInputLog.
class UiInput : public EngineSystem {
 public:
  explicit UiInput(Engine& engine) : engine_(&engine) {}

  // Enabled canvases on active objects, topmost first: higher sort order first, and among equal sort
  // orders the one created later. `with_switched_off` adds, in their places, the canvases that are disabled
  // or on inactive objects (for drawing them as they fade out; they take no input).
  std::vector<Handle<Canvas>> canvases(bool with_switched_off = false) const;

  UiHit hit_test(const math::Vec2& point) const;
  // The same among `found`, every canvas of the scene as find_components<Canvas>(true) gives them, for a
  // caller that keeps that list between frames.
  static UiHit hit_test(const math::Vec2& point, const std::vector<Handle<Canvas>>& found);
  UiHit press(const math::Vec2& point);
  void drag(const math::Vec2& point);
  bool release(const math::Vec2& point);
  bool click_at(const math::Vec2& point);

 private:
  static std::vector<Handle<Canvas>> topmost_first(std::vector<Handle<Canvas>> canvases);
  void report(const char* kind, const math::Vec2& point) const;

  Engine* engine_;
  Handle<Canvas> pressed_canvas_;
};

}  // namespace engine
