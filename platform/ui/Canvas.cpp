#include "platform/ui/Canvas.h"

#include "platform/core/ComponentCast.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiScreen.h"

namespace engine {

namespace {

// The first enabled component of the type that is not being destroyed; looked for without making a list, as
// every hit test asks this of each element under the point. The casts here and below go through the table of
// answers per class: a hit test asks them of every component on the way to the topmost element.
template <class T>
Handle<T> enabled_component(const GameObject& object) {
  const int count = object.component_count();
  for (int i = 0; i < count; ++i) {
    Component& c = object.component(i);
    if (c.destroy_requested()) continue;
    if (auto* t = ComponentCast<T>::cast(&c); t && t->enabled()) return Handle<T>(t);
  }
  return {};
}

bool handles_pointer(const GameObject& object) {
  const int count = object.component_count();
  for (int i = 0; i < count; ++i) {
    Component& c = object.component(i);
    if (c.destroy_requested()) continue;
    auto* b = ComponentCast<Behaviour>::cast(&c);
    if (!b || !b->enabled()) continue;
    if (ComponentCast<Button>::cast(&c) || ComponentCast<Toggle>::cast(&c) ||
        ComponentCast<Slider>::cast(&c) || ComponentCast<EventTrigger>::cast(&c))
      return true;
  }
  return false;
}

bool takes_pointer(const GameObject& object) {
  const int count = object.component_count();
  for (int i = 0; i < count; ++i) {
    Component& c = object.component(i);
    if (c.destroy_requested()) continue;
    if (auto* image = ComponentCast<Image>::cast(&c); image && image->enabled() && image->raycast_target())
      return true;
  }
  return handles_pointer(object);
}

// Walks the tree against draw order (the children last to first, each before its parent), so the first
// element hit is the topmost and the walk ends there. An object without a UiRect takes no hits itself and
// passes its parent's rectangle on to its children.
bool find_topmost(GameObject& object, const UiLayout& area, const math::Vec2& point, GameObject*& topmost) {
  const auto& children = object.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    GameObject* child = *it;
    if (!child->active_in_hierarchy() || child->get_component<Canvas>()) continue;
    auto rect = child->get_component<UiRect>();
    if (find_topmost(*child, rect ? rect->layout_in(area) : area, point, topmost)) return true;
  }
  if (area.rect.contains(point) && object.get_component<UiRect>() && takes_pointer(object)) {
    topmost = &object;
    return true;
  }
  return false;
}

}  // namespace

math::Vec2 Canvas::size() const {
  if (!follows_screen_ || !attached()) return size_;
  const math::Vec2 window = engine().service<UiScreen>().size();
  return {size_.y * window.x / window.y, size_.y};
}

CanvasRect Canvas::safe_area() const {
  const math::Vec2 canvas = size();
  if (!follows_screen_ || !attached()) return {{0.0f, 0.0f}, canvas};
  const UiScreen& screen = engine().service<UiScreen>();
  const math::Vec2 scale = canvas / screen.size();
  const CanvasRect safe = screen.safe_area();
  return {safe.min * scale, safe.size * scale};
}

UiLayout Canvas::root_layout() const {
  UiLayout out;
  out.rect = {{0.0f, 0.0f}, size()};
  out.safe = safe_area();
  out.content = out.safe;
  out.keep_clear = follows_screen_;
  return out;
}

void Canvas::set_size(const math::Vec2& size) {
  size_ = UiRect::usable_size(size);
  if (attached()) rect();
}

void Canvas::set_follows_screen(bool follows) {
  follows_screen_ = follows;
  if (attached()) rect();
}

UiRect& Canvas::rect() {
  auto existing = object().get_component<UiRect>();
  UiRect& r = existing ? *existing : object().add_component<UiRect>();
  r.set_size(size());
  return r;
}

UiHit Canvas::hit_test(const math::Vec2& point) const {
  UiHit hit;
  if (!is_active_and_enabled()) return hit;
  GameObject* topmost = nullptr;
  find_topmost(object(), root_layout(), point, topmost);
  if (!topmost) return hit;
  hit.canvas = Handle<Canvas>(const_cast<Canvas*>(this));
  hit.target = Handle<GameObject>(topmost);
  for (GameObject* o = topmost; o; o = o->parent()) {
    if (handles_pointer(*o)) {
      hit.handler = Handle<GameObject>(o);
      hit.button = enabled_component<Button>(*o);
      hit.toggle = enabled_component<Toggle>(*o);
      hit.slider = enabled_component<Slider>(*o);
      hit.trigger = enabled_component<EventTrigger>(*o);
      break;
    }
    if (o == &object()) break;
  }
  return hit;
}

UiHit Canvas::press(const math::Vec2& point) {
  cancel_press();
  held_ = hit_test(point);
  // Copies: a callback below may start another press or destroy what is held.
  const UiHit hit = held_;
  if (hit.button) hit.button->set_pressed(true);
  if (hit.slider) hit.slider->set_from_point(point);
  if (hit.trigger) hit.trigger->dispatch(PointerEventType::PointerDown);
  return hit;
}

void Canvas::drag(const math::Vec2& point) {
  const UiHit hit = held_;
  if (hit.slider) hit.slider->set_from_point(point);
  if (hit.trigger) hit.trigger->dispatch(PointerEventType::Drag);
}

bool Canvas::release(const math::Vec2& point) {
  const UiHit was = held_;
  held_ = {};
  if (!was.handler) return false;
  if (was.button) was.button->set_pressed(false);
  if (was.trigger) was.trigger->dispatch(PointerEventType::PointerUp);
  const UiHit now = hit_test(point);
  if (!now.handler || now.handler != was.handler.get()) return false;
  bool clicked = false;
  if (now.button) clicked = now.button->click() || clicked;
  if (now.toggle) clicked = now.toggle->click() || clicked;
  if (now.trigger) clicked = now.trigger->pointer_click() || clicked;
  return clicked;
}

bool Canvas::click_at(const math::Vec2& point) {
  press(point);
  return release(point);
}

void Canvas::cancel_press() {
  const UiHit was = held_;
  held_ = {};
  if (was.button) was.button->set_pressed(false);
}

}  // namespace engine
