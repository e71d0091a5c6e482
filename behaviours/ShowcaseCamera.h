#pragma once
// Keeps a showcase (the menu's truck on its turntable) whole and in view in the part of the screen that the
// open screen's panels and buttons leave free. The camera keeps the direction it was given and slides along
// and across it, so each camera keeps its own angle on the showcase at any window shape and with or without
// banners.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/UiRect.h"

namespace behaviours {

class ShowcaseCamera : public engine::Behaviour {
 public:
  // A free part of the screen: insets from the edges of the canvas's safe area, in canvas pixels (a canvas
  // is 1080 pixels high and as wide as the window's shape makes it).
  struct Area {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
  };
  // While `screen` shows, the showcase is framed in the first of `areas`, or in a later one that shows it at
  // least a quarter larger.
  struct Layout {
    engine::Handle<engine::GameObject> screen;
    std::vector<Area> areas;
  };

  // The showcase: an upright cylinder on `base` (world) around everything that turns on the turntable.
  engine::math::Vec3 base{0.0f};
  float radius = 1.0f;
  float height = 1.0f;
  // What may stand on the turntable, each with the cylinder it sweeps: while any shows, the cylinder is the
  // largest of those showing, so a short truck is shown larger than the longest one would be.
  struct Piece {
    engine::Handle<engine::GameObject> object;
    float radius = 1.0f;
    float height = 1.0f;
  };
  std::vector<Piece> pieces;
  // The first whose screen shows applies; with none showing the camera stays where it is.
  std::vector<Layout> layouts;
  // Seconds in which the camera covers about two thirds of the way to a new framing.
  float settle_time = 0.2f;

  // Where the camera frames the showcase in `area` of a window `window` pixels large with that safe area,
  // and how large it shows it (window pixels per metre).
  struct Framing {
    engine::math::Vec3 position{0.0f};
    float scale = 0.0f;
  };
  Framing frame_in(const Area& area, const engine::math::Vec2& window, const engine::CanvasRect& safe) const;
  // The cylinder framed now: radius and height.
  engine::math::Vec2 extent() const;
  // The framing for the screen showing now, if any does.
  std::optional<engine::math::Vec3> wanted_position() const;

  void on_enable() override;
  void on_frame() override;

 private:
  // A framing worked out by frame_in's refinement, with what it was worked out from. The showcase stands
  // still most of the time a screen frames it, so the same inputs come back frame after frame.
  struct Refinement {
    struct Inputs {
      Area area;
      engine::math::Vec2 window{0.0f};
      engine::CanvasRect safe;
      engine::math::Vec2 extent{0.0f};
      float fov = 0.0f;
      float near_clip = 0.0f;
      engine::math::Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
      engine::math::Vec3 base{0.0f};
      bool operator==(const Inputs& o) const {
        return area.left == o.area.left && area.top == o.area.top && area.right == o.area.right &&
               area.bottom == o.area.bottom && window == o.window && safe.min == o.safe.min &&
               safe.size == o.safe.size && extent == o.extent && fov == o.fov && near_clip == o.near_clip &&
               turn == o.turn && base == o.base;
      }
    };
    Inputs inputs;
    Framing framing;
  };
  static constexpr std::size_t kKeptRefinements = 4;

  bool framing_ = false;  // the camera framed the showcase last frame
  mutable std::vector<Refinement> refined_;
  mutable std::size_t next_kept_ = 0;
};

}  // namespace behaviours
