#include "platform/ui/UiSnapshot.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"

namespace engine {

namespace {

template <class T>
bool has_enabled(const GameObject& object) {
  for (auto& h : object.get_components<T>())
    if (h->enabled()) return true;
  return false;
}

bool handles_pointer(const GameObject& object) {
  return has_enabled<Button>(object) || has_enabled<Toggle>(object) || has_enabled<Slider>(object) ||
         has_enabled<EventTrigger>(object);
}

Handle<Image> visible_image(const GameObject& object) {
  for (auto& image : object.get_components<Image>())
    if (image->enabled() && image->display_color().a > 0.0f) return image;
  return {};
}

Handle<Text> own_text(const GameObject& object) {
  for (auto& text : object.get_components<Text>())
    if (text->enabled()) return text;
  return {};
}

// A button's caption: the first label among its direct children.
Handle<Text> caption(const GameObject& object) {
  for (const GameObject* child : object.children())
    if (child->active_in_hierarchy())
      if (auto text = own_text(*child)) return text;
  return {};
}

// The icon an element shows: its own image's, or else (for a control) the first one among its direct
// children that is drawn.
std::string icon_of(const GameObject& object, bool look_at_children) {
  for (auto& image : object.get_components<Image>())
    if (image->enabled() && image->icon() != UiIcon::None) return std::string(ui_icon_name(image->icon()));
  if (!look_at_children) return {};
  for (const GameObject* child : object.children())
    if (child->active_in_hierarchy())
      if (std::string icon = icon_of(*child, false); !icon.empty()) return icon;
  return {};
}

std::string path_of(const GameObject& object) {
  std::string path = "/";
  path += object.path();
  return path;
}

const Canvas* canvas_of(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (auto canvas = o->get_component<Canvas>()) return canvas.get();
  return nullptr;
}

struct Backdrop {
  CanvasRect rect;
  math::Vec4 colour;
};

float channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float luminance(const math::Vec3& c) {
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

math::Vec3 blend(const std::vector<Backdrop>& under, const math::Vec2& point, math::Vec3 world) {
  for (const Backdrop& b : under)
    if (b.rect.contains(point)) world = world * (1.0f - b.colour.a) + math::Vec3(b.colour) * b.colour.a;
  return world;
}

// A plain image as drawn, in window pixels, for what it hides of the elements drawn before it.
struct Fill {
  CanvasRect rect;
  float alpha = 0.0f;
  int order = 0;                       // its place in the drawing order
  const GameObject* object = nullptr;  // null for a banner or a full-screen ad
  std::string name;
};

// Points spread over a rectangle (its middle among them): a part of it shows if any of them shows.
std::vector<math::Vec2> spread(const CanvasRect& r) {
  std::vector<math::Vec2> points;
  for (const float fy : {1.0f / 6.0f, 0.5f, 5.0f / 6.0f})
    for (const float fx : {1.0f / 6.0f, 0.5f, 5.0f / 6.0f})
      points.push_back(r.min + r.size * math::Vec2(fx, fy));
  return points;
}

bool inside(const GameObject* object, const GameObject& root) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

struct Walk {
  explicit Walk(UiSnapshot& snapshot) : out(snapshot) {}

  UiSnapshot& out;
  std::vector<Backdrop> backdrops;
  std::vector<Fill> fills;
  std::vector<const GameObject*> objects;      // each element's object
  std::vector<std::vector<math::Vec2>> parts;  // points spread over each element's lines or rectangle
  std::unordered_map<ObjectId, int> order;
  std::vector<math::Vec2> canvas_points;  // each element's middle on its canvas
  std::vector<int> element_order;         // each element's place in the drawing order
  int next = 0;

  void visit(const GameObject& object, const UiLayout& layout, const math::Vec2& scale) {
    order[object.id()] = next++;
    if (object.get_component<UiRect>()) describe(object, layout, scale);
    for (const GameObject* child : object.children()) {
      if (!child->active_in_hierarchy() || child->get_component<Canvas>()) continue;
      auto rect = child->get_component<UiRect>();
      visit(*child, rect ? rect->layout_in(layout) : layout, scale);
    }
  }

  void describe(const GameObject& object, const UiLayout& layout, const math::Vec2& scale) {
    UiSnapshot::Element e;
    e.path = path_of(object);
    e.rect = {layout.rect.min * scale, layout.rect.size * scale};
    e.interactive = handles_pointer(object);
    const Handle<Image> image = visible_image(object);
    Handle<Text> text = own_text(object);
    if (object.get_component<Slider>() && has_enabled<Slider>(object))
      e.kind = "slider";
    else if (object.get_component<Toggle>() && has_enabled<Toggle>(object))
      e.kind = "toggle";
    else if (e.interactive)
      e.kind = "button";
    else if (text)
      e.kind = "text";
    else if (image)
      e.kind = "image";
    else
      return;  // a group: nothing of its own is drawn
    if (e.interactive && !text) text = caption(object);
    e.icon = icon_of(object, e.interactive);
    // An icon covers only its own strokes: it is no backdrop for what is drawn over it.
    if (image && image->sprite().empty() && image->icon() == UiIcon::None) {
      CanvasRect filled = e.rect;
      filled.size.x *= image->fill_amount();
      backdrops.push_back({filled, image->display_color()});
      fills.push_back({filled, image->display_color().a, order[object.id()], &object, e.path});
    }
    const math::Vec2 middle = e.rect.center();
    std::vector<math::Vec2> points;
    if (text && text.get() == own_text(object).get() && !text->text().empty()) {
      // The text's own lines, where its letters are drawn.
      const TextLayoutResult& lines = text->layout();
      for (std::size_t i = 0; i < lines.lines.size(); ++i) {
        const math::Vec2 at = layout.rect.min + text->line_offset(lines, i);
        const CanvasRect line{at * scale, math::Vec2(lines.lines[i].width, lines.lines[i].height) * scale};
        if (line.size.x > 0.0f && line.size.y > 0.0f)
          for (const math::Vec2& p : spread(line)) points.push_back(p);
      }
    }
    if (points.empty()) points = spread(e.rect);
    if (text) {
      e.text = text->text();
      e.fg = math::Vec3(text->color());
      e.font_px = text->font_size() * scale.y;
      const math::Vec3 over_black = blend(backdrops, middle, math::Vec3(0.0f));
      const math::Vec3 over_white = blend(backdrops, middle, math::Vec3(1.0f));
      e.bg = contrast_ratio(*e.fg, over_black) <= contrast_ratio(*e.fg, over_white) ? over_black : over_white;
    } else if (image) {
      e.bg = math::Vec3(image->display_color());
    }
    canvas_points.push_back(layout.rect.center());
    element_order.push_back(order[object.id()]);
    objects.push_back(&object);
    parts.push_back(std::move(points));
    out.elements.push_back(std::move(e));
  }

  // How much the fills drawn after element `i` hide of it, and whether they hide all of it.
  void look_over(std::size_t i) {
    UiSnapshot::Element& e = out.elements[i];
    const Fill* top = nullptr;
    float least = 1.0f;
    for (const math::Vec2& p : parts[i]) {
      float shows = 1.0f;  // how much of this point still shows through what is drawn over it
      for (const Fill& f : fills) {
        if (f.alpha <= 0.0f || f.order <= element_order[i] || !f.rect.contains(p) ||
            inside(f.object, *objects[i]))
          continue;
        shows *= 1.0f - std::min(f.alpha, 1.0f);
        if (!top || f.order > top->order) top = &f;
      }
      e.over = std::max(e.over, 1.0f - shows);
      least = std::min(least, 1.0f - shows);
    }
    if (top) e.over_by = top->name;
    e.hidden = least >= UiSnapshot::kHidingOpacity;
  }
};

}  // namespace

float contrast_ratio(const math::Vec3& a, const math::Vec3& b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

UiSnapshot UiSnapshot::take(Engine& engine, const std::optional<std::string>& full_screen_ad) {
  UiSnapshot out;
  UiScreen& screen = engine.service<UiScreen>();
  screen.refresh();
  out.window = screen.size();
  out.safe = screen.safe_area();
  out.banners = screen.covers();

  auto& ui = engine.service<UiInput>();
  std::vector<Handle<Canvas>> canvases = ui.canvases();
  std::reverse(canvases.begin(), canvases.end());  // drawing order: bottom first
  Walk walk(out);
  for (const auto& canvas : canvases) {
    const math::Vec2 size = canvas->size();
    if (size.x <= 0.0f || size.y <= 0.0f) continue;
    walk.visit(canvas->object(), canvas->root_layout(), out.window / size);
  }
  // The ads are drawn over every canvas.
  for (const ScreenCover& banner : out.banners)
    walk.fills.push_back({banner.rect, 1.0f, walk.next, nullptr, banner.name});
  if (full_screen_ad)
    walk.fills.push_back({{{0.0f, 0.0f}, out.window}, 1.0f, walk.next + 1, nullptr, *full_screen_ad});
  for (std::size_t i = 0; i < out.elements.size(); ++i) walk.look_over(i);

  for (std::size_t i = 0; i < out.elements.size(); ++i) {
    Element& e = out.elements[i];
    const math::Vec2 middle = e.rect.center();
    if (full_screen_ad) {
      e.covered = true;
      e.covered_by = *full_screen_ad;
      continue;
    }
    for (const ScreenCover& banner : out.banners)
      if (banner.rect.contains(middle)) {
        e.covered = true;
        e.covered_by = banner.name;
        break;
      }
    if (e.covered) continue;
    const UiHit hit = ui.hit_test(walk.canvas_points[i]);
    if (!hit) continue;
    if (e.interactive) {
      if (hit.handler && path_of(*hit.handler) == e.path) continue;
      e.covered = true;
      e.covered_by = path_of(*hit.target);
      continue;
    }
    // Something that takes the pointer, drawn later and not part of this element, lies over its middle.
    const auto over = walk.order.find(hit.target->id());
    if (over == walk.order.end() || over->second <= walk.element_order[i]) continue;
    bool inside = false;
    for (const GameObject* o = hit.target.get(); o && !inside; o = o->parent())
      inside = path_of(*o) == e.path;
    if (inside) continue;
    e.covered = true;
    e.covered_by = path_of(*hit.target);
  }
  return out;
}

std::optional<std::string> UiSnapshot::cover_of(Engine& engine, const GameObject& object,
                                                const std::optional<std::string>& full_screen_ad) {
  if (full_screen_ad) return full_screen_ad;
  const auto rect = object.get_component<UiRect>();
  const Canvas* canvas = canvas_of(object);
  if (!rect || !canvas) return std::nullopt;
  UiScreen& screen = engine.service<UiScreen>();
  screen.refresh();
  const math::Vec2 middle = rect->canvas_rect().center();
  const math::Vec2 in_window = middle * (screen.size() / canvas->size());
  for (const ScreenCover& banner : screen.covers())
    if (banner.rect.contains(in_window)) return banner.name;
  const UiHit hit = engine.service<UiInput>().hit_test(middle);
  if (!hit) return std::nullopt;
  if (hit.handler && hit.handler.get() == &object) return std::nullopt;
  // The target is the object itself or a decoration inside it that has no control of its own.
  for (const GameObject* o = hit.target.get(); o; o = o->parent())
    if (o == &object) return std::nullopt;
  return path_of(*hit.target);
}

}  // namespace engine
