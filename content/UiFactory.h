#pragma once
// Small builders for the screens the scenes put together in code: canvases, panels, labels, buttons, images
// and sliders, placed on the 1920 x 1080 reference canvas. Each returns the new element so a scene can wire
// it to its behaviours.
//
// Placement: an element's anchor is one point in fractions of both rectangles ((0, 0) top-left, (0.5, 0.5)
// the centre, (1, 1) bottom-right); the element's own anchor point sits on its parent's anchor point, moved
// by `offset` pixels (x right, y down).

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace content::ui {

using engine::math::Vec2;
using engine::math::Vec4;

inline constexpr Vec2 kCanvasSize{1920.0f, 1080.0f};

struct Place {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset{0.0f, 0.0f};
  Vec2 size{200.0f, 80.0f};
  bool fill = false;  // spans the parent whatever the size (a backdrop, a screen's layer)
};

// Centred on the parent, moved by `offset`.
inline Place centre(Vec2 size, Vec2 offset = {0.0f, 0.0f}) { return {{0.5f, 0.5f}, offset, size}; }
// The whole reference canvas.
inline Place full_screen() { return {{0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasSize, true}; }
inline Place top_left(Vec2 offset, Vec2 size) { return {{0.0f, 0.0f}, offset, size}; }
inline Place top_right(Vec2 offset, Vec2 size) { return {{1.0f, 0.0f}, offset, size}; }
inline Place top(Vec2 offset, Vec2 size) { return {{0.5f, 0.0f}, offset, size}; }
inline Place bottom(Vec2 offset, Vec2 size) { return {{0.5f, 1.0f}, offset, size}; }
inline Place bottom_left(Vec2 offset, Vec2 size) { return {{0.0f, 1.0f}, offset, size}; }
inline Place bottom_right(Vec2 offset, Vec2 size) { return {{1.0f, 1.0f}, offset, size}; }

// The palette the screens share.
namespace colour {
inline constexpr Vec4 kBackdrop{0.05f, 0.07f, 0.10f, 1.0f};
inline constexpr Vec4 kShade{0.0f, 0.0f, 0.0f, 1.0f};  // hides what is under it: no text shows through
inline constexpr Vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Vec4 kPanel{0.10f, 0.13f, 0.18f, 0.95f};
// The same, opaque: for a backdrop standing over another screen's text or icons in the same place.
inline constexpr Vec4 kPanelSolid{0.10f, 0.13f, 0.18f, 1.0f};
inline constexpr Vec4 kCard{0.17f, 0.21f, 0.28f, 1.0f};
inline constexpr Vec4 kButton{0.95f, 0.62f, 0.12f, 1.0f};
inline constexpr Vec4 kButtonQuiet{0.30f, 0.36f, 0.45f, 1.0f};
inline constexpr Vec4 kConfirm{0.10f, 0.45f, 0.20f, 1.0f};
inline constexpr Vec4 kDanger{0.80f, 0.22f, 0.20f, 1.0f};
inline constexpr Vec4 kHighlight{1.0f, 0.85f, 0.20f, 1.0f};  // the frame round a chosen option
inline constexpr Vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vec4 kTextDark{0.08f, 0.08f, 0.10f, 1.0f};
inline constexpr Vec4 kTextMuted{0.72f, 0.76f, 0.82f, 1.0f};
inline constexpr Vec4 kCoin{0.98f, 0.76f, 0.18f, 1.0f};
}  // namespace colour

inline constexpr float kTitleFont = 64.0f;
inline constexpr float kHeadingFont = 44.0f;
inline constexpr float kBodyFont = 32.0f;
inline constexpr float kSmallFont = 24.0f;

// A root object with a Canvas spanning the reference size; a higher sort order draws over (and takes input
// before) lower ones.
engine::GameObject& canvas(engine::Engine& engine, std::string name, int sort_order = 0);
// A canvas further down a tree (a screen of its own inside another object).
engine::GameObject& canvas(engine::GameObject& parent, std::string name, int sort_order = 0);

// A bare rectangle, for grouping.
engine::GameObject& element(engine::GameObject& parent, std::string name, const Place& place);
// A coloured rectangle. It catches pointer input, so a panel blocks what lies under it.
engine::GameObject& panel(engine::GameObject& parent, std::string name, const Place& place, Vec4 colour,
                          bool active = true);
engine::Image& image(engine::GameObject& parent, std::string name, const Place& place, Vec4 colour);
// A drawn icon (see engine::UiIcon) in `colour`, centred in the largest square of its place; it does not
// catch pointer input.
engine::Image& icon(engine::GameObject& parent, std::string name, const Place& place, engine::UiIcon icon,
                    Vec4 colour);
// A label; it does not catch pointer input.
engine::Text& label(engine::GameObject& parent, std::string name, std::string text, const Place& place,
                    float font_size = kBodyFont, Vec4 colour = colour::kText,
                    engine::HorizontalAlign align = engine::HorizontalAlign::Center);
// The smallest touch target, in canvas pixels: 48 dp, a canvas being 1080 pixels and 360 dp high.
inline constexpr float kMinTarget = 144.0f;
// A button with its caption on a child label named "Label". `on_click` is its first listener, if given. A
// button smaller than a thumb's target grows to kMinTarget about its anchor.
engine::Button& button(engine::GameObject& parent, std::string name, std::string caption, const Place& place,
                       std::function<void()> on_click = {}, Vec4 colour = colour::kButton);
// The caption label that button() made.
engine::Handle<engine::Text> caption_of(const engine::Button& button);
// A horizontal slider from `min` to `max`, set to `value` without notifying.
engine::Slider& slider(engine::GameObject& parent, std::string name, const Place& place, float value,
                       float min = 0.0f, float max = 1.0f);

// What a button's panel switch does: hides `hide`, then shows `show` (either may be empty).
std::function<void()> switch_panels(engine::Handle<engine::GameObject> hide,
                                    engine::Handle<engine::GameObject> show);
std::function<void()> show(engine::Handle<engine::GameObject> object);
std::function<void()> hide(engine::Handle<engine::GameObject> object);

}  // namespace content::ui
