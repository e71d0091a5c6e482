#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/UiRect.h"

namespace engine {

class Button;
class Canvas;
class EventTrigger;
class Slider;
class Toggle;

// What lies under a canvas point.
struct UiHit {
  Handle<Canvas> canvas;
  // The topmost element under the point that takes pointer input: one with an enabled raycast-target Image
  // or an enabled Button, Toggle, Slider or EventTrigger.
  Handle<GameObject> target;
  // The target or its nearest ancestor (up to the canvas) with an enabled Button, Toggle, Slider or
  // EventTrigger; the controls below are that object's. Empty when the target only blocks.
  Handle<GameObject> handler;
  Handle<Button> button;
  Handle<Toggle> toggle;
  Handle<Slider> slider;
  Handle<EventTrigger> trigger;

  explicit operator bool() const { return static_cast<bool>(target); }
};

// The root of a UI tree. Its object's UiRect spans the canvas (it is added when missing and keeps the canvas
// size: the reference size, or the screen's shape for one that follows the screen, after every resize). The
// elements are drawn parent first, then the children in index order, so later siblings are on top; a Canvas
// further down the tree starts a tree of its own.
//
// Pointer input in canvas coordinates: press() holds the control under the point; release() lets go and,
// over the same control, clicks it (a button's click, a toggle's flip, the trigger's pointer-click entries).
class Canvas : public Behaviour {
 public:
  static constexpr math::Vec2 kDefaultSize{1920.0f, 1080.0f};

  // The canvas's size in canvas pixels: the reference resolution, or for a canvas that follows the screen,
  // the reference height by the width the window's shape gives it.
  math::Vec2 size() const;
  const math::Vec2& reference_size() const { return size_; }
  void set_size(const math::Vec2& size);

  // Follows the screen (UiScreen): the canvas keeps its reference height and takes the window's shape, so it
  // is scaled the same in both directions, and it lays its content out in the screen's safe area.
  bool follows_screen() const { return follows_screen_; }
  void set_follows_screen(bool follows);
  // The safe area in canvas pixels; the whole canvas unless it follows the screen.
  CanvasRect safe_area() const;
  // The layout of the canvas object itself: the whole canvas, its content in the safe area.
  UiLayout root_layout() const;
  // Canvases with a higher sort order are drawn over (and take input before) lower ones.
  int sort_order() const { return sort_order_; }
  void set_sort_order(int order) { sort_order_ = order; }

  // The canvas object's UiRect, added if missing, sized to the canvas.
  UiRect& rect();

  // Empty when the canvas is not enabled and active, or nothing that takes input is under the point.
  UiHit hit_test(const math::Vec2& point) const;

  // A press lets go of any earlier one first (without a click).
  UiHit press(const math::Vec2& point);
  // Moves a held slider and runs the held element's drag entries.
  void drag(const math::Vec2& point);
  // Returns whether the release clicked something.
  bool release(const math::Vec2& point);
  bool click_at(const math::Vec2& point);
  // What the current press is holding (empty when nothing is held).
  const UiHit& held() const { return held_; }
  // Lets go of the current press without a click (the pointer left the window, or the press was taken over).
  void cancel_press();

  void on_create() override { rect(); }
  void on_disable() override { cancel_press(); }

 private:
  math::Vec2 size_ = kDefaultSize;
  int sort_order_ = 0;
  bool follows_screen_ = false;
  UiHit held_;
};

}  // namespace engine
