/*
 * Builds the gameplay scene's basic pieces from engine objects and components. The builders create
 * a named child under the given parent, attach its components and return a reference, so the
 * caller can go on configuring it. They are layered: a solid is a shape plus a collider, while
 * buttons and held controls start as a panel, which is laid out by place(), and then get a
 * caption. That caption is a child named "Label", and ui_icon() finds it by this name, so an icon
 * is added only after its control is built. The ground helpers share one convention: yaw in
 * degrees, 0 along +z and 90 along +x. Only Palette keeps state between calls.
 */
#include "content/GameplayKit.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace content::play {

namespace math = engine::math;

// The first request for a name fixes its colour and shader. Later requests with the same name get
// that material back, and their other arguments are ignored, so a different look needs a different
// name.
std::shared_ptr<engine::Material> Palette::get(const std::string& name, const Vec3& colour,
                                               const std::string& shader) {
  // Indexing inserts an empty pointer for a new name; the reference lets the block below fill it
  // without a second lookup.
  auto& slot = materials_[name];
  if (!slot) {
    slot = engine::Material::create(name, shader);
    slot->set_colour(Vec4(colour, 1.0f));
  }
  return slot;
}

Vec3 ground(const GroundPoint& p, float height) { return {p.x, height, p.z}; }

math::Quat yaw_rotation(float yaw) { return math::euler(0.0f, yaw, 0.0f); }

float heading(const GroundPoint& a, const GroundPoint& b) {
  // x comes before z because yaw is measured from +z: from (0, 0) to (10, 0) this is atan2(10, 0),
  // or 90 degrees. Two equal points give 0.
  return std::atan2(b.x - a.x, b.z - a.z) * math::kRadToDeg;
}

float ground_distance(const GroundPoint& a, const GroundPoint& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// Forward is (sin, cos) and right is (cos, -sin) in x and z. With yaw 90 at the origin, distance
// 10 and side 2 give x = 10, z = -2.
GroundPoint ahead(const Pose& pose, float distance, float side) {
  const float r = pose.yaw * math::kDegToRad;
  return {pose.at.x + std::sin(r) * distance + std::cos(r) * side,
          pose.at.z + std::cos(r) * distance - std::sin(r) * side};
}

GameObject& shape(GameObject& parent, const std::string& name, const Vec3& local, const Vec3& size,
                  std::shared_ptr<engine::Material> material, const std::string& mesh) {
  GameObject& o = parent.create_child(name);
  o.set_local_position(local);
  auto& renderer = o.add_component<engine::Renderer>(mesh, size);
  renderer.set_shared_material(std::move(material));
  return o;
}

GameObject& solid(GameObject& parent, const std::string& name, const Vec3& local, const Vec3& size,
                  std::shared_ptr<engine::Material> material) {
  GameObject& o = shape(parent, name, local, size, std::move(material));
  o.add_component<engine::BoxCollider>(size);
  return o;
}

GameObject& trigger_volume(GameObject& parent, const std::string& name, const std::string& tag,
                           const Area& area, float height) {
  GameObject& o = parent.create_child(name);
  o.set_tag(tag);
  o.set_position(ground(area.at));
  o.set_rotation(yaw_rotation(area.yaw));
  // The object's origin lies on the ground, so the box is raised by half its height: at height 6
  // its centre is at 3 and it spans 0 to 6.
  o.add_component<engine::BoxCollider>(Vec3(area.width, height, area.length), Vec3(0.0f, height * 0.5f, 0.0f),
                                       true);
  return o;
}

GameObject& marker(GameObject& parent, const std::string& name, const Pose& pose, float height) {
  GameObject& o = parent.create_child(name);
  o.set_position(ground(pose.at, height));
  o.set_rotation(yaw_rotation(pose.yaw));
  return o;
}

engine::AudioSource& sound(GameObject& parent, const std::string& name, float seconds, float tone_hz,
                           bool loop, bool play_on_awake) {
  GameObject& o = parent.create_child(name);
  auto& source = o.add_component<engine::AudioSource>(engine::AudioClip::create(name, seconds, tone_hz));
  source.set_loop(loop);
  source.set_play_on_awake(play_on_awake);
  // Added to an active object, the source was enabled, and started, before it was told to wait.
  if (!play_on_awake) source.stop();
  return source;
}

namespace {

engine::UiRect& place(GameObject& o, const Placement& at) {
  auto& rect = o.add_component<engine::UiRect>();
  rect.set_size(at.size);
  rect.set_anchor(at.anchor);
  // The pivot equals the anchor, so the position is the offset between matching corners or edges.
  // A control that grows to the minimum size therefore keeps its anchored corner in place.
  rect.set_pivot(at.anchor);
  rect.set_anchored_position(at.position);
  rect.set_fills_parent(at.fill);
  return rect;
}

// Centred in its control; only the size of `at` is used, since its anchor and position belong to
// the control itself.
engine::Text& caption(GameObject& parent, const std::string& text, const Placement& at, float font_size,
                      const Vec4& colour) {
  GameObject& o = parent.create_child("Label");
  place(o, {at.size, {0.5f, 0.5f}, {0.0f, 0.0f}});
  auto& label = o.add_component<engine::Text>();
  label.set_text(text);
  label.set_font_size(font_size);
  label.set_color(colour);
  label.set_alignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
  return label;
}

}  // namespace

GameObject& ui_panel(GameObject& parent, const std::string& name, const Placement& at, const Vec4& colour,
                     bool blocks_input) {
  GameObject& o = parent.create_child(name);
  place(o, at);
  auto& image = o.add_component<engine::Image>();
  image.set_color(colour);
  image.set_raycast_target(blocks_input);
  return o;
}

engine::Text& ui_label(GameObject& parent, const std::string& name, const std::string& text,
                       const Placement& at, float font_size, const Vec4& colour) {
  GameObject& o = parent.create_child(name);
  place(o, at);
  auto& label = o.add_component<engine::Text>();
  label.set_text(text);
  label.set_font_size(font_size);
  label.set_color(colour);
  label.set_alignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
  label.set_word_wrap(true);
  return label;
}

engine::Button& ui_button(GameObject& parent, const std::string& name, const std::string& label,
                          const Placement& asked, std::function<void()> on_click, const Vec4& colour) {
  Placement at = asked;
  // Width and height are raised separately: 220 x 80 becomes 220 x 144. The caption below uses the
  // grown size too.
  at.size = glm::max(at.size, Vec2(kMinTarget));
  GameObject& o = ui_panel(parent, name, at, colour);
  auto& button = o.add_component<engine::Button>();
  button.on_click().add_listener(std::move(on_click));
  caption(o, label, at, 34.0f, Vec4(1.0f));
  return button;
}

GameObject& ui_hold(GameObject& parent, const std::string& name, const std::string& label,
                    const Placement& asked, HoldCallback on_hold, const Vec4& colour) {
  Placement at = asked;
  at.size = glm::max(at.size, Vec2(kMinTarget));
  GameObject& o = ui_panel(parent, name, at, colour);
  auto& trigger = o.add_component<engine::EventTrigger>();
  const engine::Handle<GameObject> self = o.handle();
  // Press and release each hold their own copy of the callback, so state kept by value inside it
  // is not shared between the two.
  trigger.add_entry(engine::PointerEventType::PointerDown, [on_hold, self] { on_hold(self, true); });
  trigger.add_entry(engine::PointerEventType::PointerUp, [on_hold, self] { on_hold(self, false); });
  caption(o, label, at, 30.0f, kControlCaption);
  return o;
}

engine::Image& ui_icon(GameObject& control, engine::UiIcon icon) {
  const auto rect = control.get_component<engine::UiRect>();
  const Vec2 size = rect ? rect->size() : Vec2(kMinTarget);
  const engine::Handle<GameObject> label = control.find_child("Label");
  const engine::Handle<engine::Text> caption =
      label ? label->get_component<engine::Text>() : engine::Handle<engine::Text>();
  // A control built with an empty caption still has a Label; it counts as uncaptioned, but its
  // text colour is still used for the icon.
  const bool captioned = caption && !caption->text().empty();
  const Vec4 colour = caption ? caption->color() : kControlCaption;
  // The shorter side sets the icon's size, so it stays square and fits a control of any
  // proportions.
  const float side = std::min(size.x, size.y) * (captioned ? 0.5f : 0.7f);
  if (!captioned) return ui_icon(control, "Icon", {{side, side}, {0.5f, 0.5f}, {0.0f, 0.0f}}, icon, colour);
  // The caption keeps its text and takes the lower third; the icon sits over it.
  auto& caption_rect = *label->get_component<engine::UiRect>();
  // The caption covers 0.62 to 0.94 of the height from the top. The icon starts at 0.1 and is at
  // most half the height, so it ends by 0.6 and the two never overlap; keep this when changing a
  // share. On a 144 x 144 button the icon spans 14.4 to 86.4 and the caption starts at about 89.3.
  caption_rect.set_size({size.x, size.y * 0.32f});
  caption_rect.set_anchor({0.5f, 1.0f});
  caption_rect.set_pivot({0.5f, 1.0f});
  caption_rect.set_anchored_position({0.0f, -size.y * 0.06f});
  // Shrinks the text to fit the lower strip but never enlarges it: at height 144, size 34 drops to
  // 28.8.
  caption->set_font_size(std::min(caption->font_size(), size.y * 0.2f));
  return ui_icon(control, "Icon", {{side, side}, {0.5f, 0.0f}, {0.0f, size.y * 0.1f}}, icon, colour);
}

engine::Image& ui_icon(GameObject& parent, const std::string& name, const Placement& at, engine::UiIcon icon,
                       const Vec4& colour) {
  GameObject& o = parent.create_child(name);
  place(o, at);
  auto& image = o.add_component<engine::Image>();
  image.set_color(colour);
  image.set_icon(icon);
  // The icon lies over its control, so it must let presses through to the panel beneath.
  image.set_raycast_target(false);
  return image;
}

}  // namespace content::play
