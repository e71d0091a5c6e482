#pragma once
// What the canvases show this frame, element by element, in window pixels (origin top-left, y down): the
// kind of each element, its rectangle, its text and colours, whether it takes the pointer, whether
// something drawn over it (another element, a banner, a full-screen ad) keeps the pointer from it, and
// whether what is drawn over it hides it from sight. The automation console answers `layout` from it and
// refuses to press what a player could not reach.

#include <optional>
#include <string>
#include <vector>

#include "platform/math/MathUtil.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"

namespace engine {

class Engine;
class GameObject;

class UiSnapshot {
 public:
  struct Element {
    std::string path;              // "/Canvas/Panel/Button"
    std::string kind;              // "button", "text", "image", "slider" or "toggle"
    CanvasRect rect;               // window pixels
    std::string text;              // the label's text, or a button's caption
    std::optional<math::Vec3> fg;  // the text's colour
    std::string icon;              // the drawn icon's name: an icon image's own, or a button's first one
    // What the text is read against: the plain images drawn under its middle, blended in drawing order over
    // the 3D view. Where they do not hide the view, over black or white, whichever reads worse.
    math::Vec3 bg{0.0f};
    float font_px = 0.0f;  // the text's size in window pixels
    bool interactive = false;
    bool covered = false;
    std::string covered_by;  // the path of the covering element or the ad's name
    // What is drawn over it, whether or not that takes the pointer: the plain images drawn later that are not
    // its own, the banners and a full-screen ad. `over` is how opaque they are together where they hide most
    // of it (0 to 1; 0 when nothing is drawn over it), `over_by` the topmost of them. It is `hidden` when
    // they are at least kHidingOpacity opaque at every part of it (a text's lines, or else its rectangle);
    // a shade that only dims it, or a card over a part of it, leaves it showing through.
    float over = 0.0f;
    std::string over_by;
    bool hidden = false;
  };

  static constexpr float kHidingOpacity = 0.99f;

  // `full_screen_ad`: the name of a full-screen ad drawn over everything, if one is up.
  static UiSnapshot take(Engine& engine, const std::optional<std::string>& full_screen_ad = std::nullopt);

  // What keeps the pointer from `object`'s middle, or nothing when the pointer reaches it there.
  static std::optional<std::string> cover_of(Engine& engine, const GameObject& object,
                                             const std::optional<std::string>& full_screen_ad = std::nullopt);

  math::Vec2 window{0.0f};
  CanvasRect safe;
  std::vector<ScreenCover> banners;
  std::vector<Element> elements;
};

// WCAG contrast ratio of two linear-free sRGB colours (1 to 21).
float contrast_ratio(const math::Vec3& a, const math::Vec3& b);

}  // namespace engine
