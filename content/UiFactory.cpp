/*
 * Builds UI elements in layers: element creates a child and places its rectangle, and the panel,
 * image, label, button and slider builders add their components on top of it. The panel switches
 * at the end return callbacks to give to buttons; they hold handles, so nothing is shown or hidden
 * until the callback runs.
 */
#include "content/UiFactory.h"

#include <utility>

#include "platform/ui/UiRect.h"

namespace content::ui {

namespace {

// Anchor and pivot are the same point, so an element in a corner grows inwards from it. On the
// full canvas, bottom_right with offset (-40, -40) and size 200 x 80 covers x 1680 to 1880 and y
// 960 to 1040.
void place(engine::GameObject& o, const Place& where) {
  auto& rect = o.add_component<engine::UiRect>();
  rect.set_anchor(where.anchor);
  rect.set_pivot(where.anchor);
  rect.set_anchored_position(where.offset);
  rect.set_size(where.size);
  rect.set_fills_parent(where.fill);
}

engine::GameObject& make_canvas(engine::GameObject& o, int sort_order) {
  auto& c = o.add_component<engine::Canvas>();
  c.set_size(kCanvasSize);
  c.set_sort_order(sort_order);
  c.set_follows_screen(true);
  return o;
}

}  // namespace

engine::GameObject& canvas(engine::Engine& engine, std::string name, int sort_order) {
  return make_canvas(engine.create_object(std::move(name)), sort_order);
}

engine::GameObject& canvas(engine::GameObject& parent, std::string name, int sort_order) {
  return make_canvas(parent.create_child(std::move(name)), sort_order);
}

engine::GameObject& element(engine::GameObject& parent, std::string name, const Place& where) {
  engine::GameObject& o = parent.create_child(std::move(name));
  place(o, where);
  return o;
}

engine::GameObject& panel(engine::GameObject& parent, std::string name, const Place& where, Vec4 colour,
                          bool active) {
  engine::GameObject& o = element(parent, std::move(name), where);
  o.add_component<engine::Image>().set_color(colour);
  o.set_active(active);
  return o;
}

// Sets the colour and turns off pointer input; icon builds on this, so icons let clicks through as
// well.
engine::Image& image(engine::GameObject& parent, std::string name, const Place& where, Vec4 colour) {
  auto& img = element(parent, std::move(name), where).add_component<engine::Image>();
  img.set_color(colour);
  // Decoration: clicks go to whatever it covers.
  img.set_raycast_target(false);
  return img;
}

engine::Image& icon(engine::GameObject& parent, std::string name, const Place& where, engine::UiIcon icon,
                    Vec4 colour) {
  engine::Image& img = image(parent, std::move(name), where, colour);
  img.set_icon(icon);
  return img;
}

engine::Text& label(engine::GameObject& parent, std::string name, std::string text, const Place& where,
                    float font_size, Vec4 colour, engine::HorizontalAlign align) {
  auto& t = element(parent, std::move(name), where).add_component<engine::Text>();
  t.set_font_size(font_size);
  t.set_color(colour);
  t.set_alignment(align, engine::VerticalAlign::Middle);
  t.set_text(std::move(text));
  return t;
}

engine::Button& button(engine::GameObject& parent, std::string name, std::string caption, const Place& at,
                       std::function<void()> on_click, Vec4 colour) {
  // A copy, because the size may grow: 200 x 80 becomes 200 x 144, each side being raised on its
  // own. The caption below is laid out in the grown size, so it stays centred.
  Place where = at;
  where.size = glm::max(where.size, Vec2(kMinTarget));
  engine::GameObject& o = element(parent, std::move(name), where);
  o.add_component<engine::Image>().set_color(colour);
  auto& b = o.add_component<engine::Button>();
  // Dark text goes only with the exact default button colour; any other colour, even a close
  // shade, gets white text.
  label(o, "Label", std::move(caption), centre(where.size), kBodyFont,
        colour == colour::kButton ? colour::kTextDark : colour::kText);
  // An empty function is not added, since calling one would throw.
  if (on_click) b.on_click().add_listener(std::move(on_click));
  return b;
}

// Finds the caption by the child name that button() uses, so the two names must stay the same. A
// button without such a child gives an empty handle.
engine::Handle<engine::Text> caption_of(const engine::Button& button) {
  const auto child = button.object().find_child("Label");
  return child ? child->get_component<engine::Text>() : engine::Handle<engine::Text>();
}

engine::Slider& slider(engine::GameObject& parent, std::string name, const Place& where, float value,
                       float min, float max) {
  // The element is placed at the size asked for and then enlarged where it is under kMinTarget:
  // 600 x 40 becomes 600 x 144.
  engine::GameObject& o = element(parent, std::move(name), where);
  // The renderer draws the track and a knob as high as the element; the element is a thumb's height.
  o.get_component<engine::UiRect>()->set_size(glm::max(where.size, Vec2(kMinTarget)));
  // Fully transparent, so no rectangle shows behind the track and knob.
  o.add_component<engine::Image>().set_color(Vec4(0.0f));
  auto& s = o.add_component<engine::Slider>();
  s.set_range(min, max);
  s.set_value_without_notify(value);
  return s;
}

// The callback owns its handles and can be run many times. Showing comes last, so an object given
// on both sides ends up active.
std::function<void()> switch_panels(engine::Handle<engine::GameObject> hide,
                                    engine::Handle<engine::GameObject> show) {
  return [hide = std::move(hide), show = std::move(show)] {
    // An empty side is a switch that only opens or only closes; a destroyed one is a scene error and throws.
    if (hide.id().valid()) hide->set_active(false);
    if (show.id().valid()) show->set_active(true);
  };
}

// The empty handle on the hide side makes this a switch that only opens.
std::function<void()> show(engine::Handle<engine::GameObject> object) {
  return switch_panels({}, std::move(object));
}

std::function<void()> hide(engine::Handle<engine::GameObject> object) {
  return switch_panels(std::move(object), {});
}

}  // namespace content::ui
