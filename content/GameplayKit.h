#pragma once
// Building blocks of the gameplay scene: shared materials, boxes and trigger volumes placed on the ground,
// sounds, and the UI pieces of the gameplay screens.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "content/LevelData.h"
#include "platform/core/GameObject.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/UiIcon.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class Material;
class Text;
}  // namespace engine

namespace content::play {

using engine::GameObject;
using engine::math::Vec2;
using engine::math::Vec3;
using engine::math::Vec4;

// The scene's materials, one per name, shared by every renderer that uses it.
class Palette {
 public:
  std::shared_ptr<engine::Material> get(const std::string& name, const Vec3& colour,
                                        const std::string& shader = "standard");

 private:
  // Asked for by name thousands of times a scene load; only looked up, never walked in order.
  std::unordered_map<std::string, std::shared_ptr<engine::Material>> materials_;
};

Vec3 ground(const GroundPoint& p, float height = 0.0f);
engine::math::Quat yaw_rotation(float yaw);
// Yaw (degrees) of the direction from a to b.
float heading(const GroundPoint& a, const GroundPoint& b);
float ground_distance(const GroundPoint& a, const GroundPoint& b);
// The point `distance` metres ahead of `pose` and `side` metres to its right.
GroundPoint ahead(const Pose& pose, float distance, float side = 0.0f);

// A child drawn as `mesh` of `size`, at `local` in its parent, with a material from the palette.
GameObject& shape(GameObject& parent, const std::string& name, const Vec3& local, const Vec3& size,
                  std::shared_ptr<engine::Material> material, const std::string& mesh = "box");
// The same with a static box collider of the same size.
GameObject& solid(GameObject& parent, const std::string& name, const Vec3& local, const Vec3& size,
                  std::shared_ptr<engine::Material> material);
// An invisible trigger box standing on the ground over `area`, `height` tall.
GameObject& trigger_volume(GameObject& parent, const std::string& name, const std::string& tag,
                           const Area& area, float height = 6.0f);
// Places a child at a pose on the ground.
GameObject& marker(GameObject& parent, const std::string& name, const Pose& pose, float height = 0.0f);

engine::AudioSource& sound(GameObject& parent, const std::string& name, float seconds, float tone_hz = 0.0f,
                           bool loop = false, bool play_on_awake = false);

// --- UI; positions are canvas pixels from the anchor ---
struct Placement {
  Vec2 size{200.0f, 80.0f};
  Vec2 anchor{0.5f, 0.5f};
  Vec2 position{0.0f, 0.0f};
  bool fill = false;  // spans the parent whatever the size (a backdrop, a layer of controls)
};
// The on-screen controls' solid light backdrop: their dark captions read on it over sky, sand and snow alike.
inline constexpr Vec4 kControlBackdrop{0.92f, 0.94f, 0.96f, 0.92f};
inline constexpr Vec4 kControlCaption{0.08f, 0.08f, 0.10f, 1.0f};
// The HUD's texts: white on a dark solid backdrop.
inline constexpr Vec4 kHudBackdrop{0.08f, 0.10f, 0.14f, 0.92f};
// The points coin's gold.
inline constexpr Vec4 kCoinColour{0.98f, 0.76f, 0.18f, 1.0f};
// The smallest touch target, in canvas pixels: 48 dp, a canvas being 1080 pixels and 360 dp high. Buttons and
// held controls smaller than that grow to it about their anchor.
inline constexpr float kMinTarget = 144.0f;
inline constexpr Placement kWholeScreen{{1920.0f, 1080.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, true};
GameObject& ui_panel(GameObject& parent, const std::string& name, const Placement& at, const Vec4& colour,
                     bool blocks_input = true);
engine::Text& ui_label(GameObject& parent, const std::string& name, const std::string& text,
                       const Placement& at, float font_size = 32.0f, const Vec4& colour = Vec4(1.0f));
engine::Button& ui_button(GameObject& parent, const std::string& name, const std::string& label,
                          const Placement& at, std::function<void()> on_click,
                          const Vec4& colour = Vec4(0.15f, 0.45f, 0.85f, 1.0f));
// A control that is held: `on_hold(control, true)` when pressed, `on_hold(control, false)` when let go, with
// the control's own object.
using HoldCallback = std::function<void(engine::Handle<GameObject>, bool)>;
GameObject& ui_hold(GameObject& parent, const std::string& name, const std::string& label,
                    const Placement& at, HoldCallback on_hold, const Vec4& colour = kControlBackdrop);

// A drawn icon on a control (a button or a held control): the icon fills the upper part and the caption moves
// under it, in the caption's colour; a control without a caption gets the icon in its middle.
engine::Image& ui_icon(GameObject& control, engine::UiIcon icon);
// A drawn icon of its own (the coin beside the points); it does not catch pointer input.
engine::Image& ui_icon(GameObject& parent, const std::string& name, const Placement& at, engine::UiIcon icon,
                       const Vec4& colour);

}  // namespace content::play
