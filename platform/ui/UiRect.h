#pragma once
// Rectangles of UI elements on a canvas.
//
// Canvas coordinates are pixels of the canvas's reference resolution, with the origin at the top-left corner
// of the canvas, x to the right and y downwards (the same directions as the text layout and as window
// pointer positions).
//
// Placement: an element keeps its own size in canvas pixels whatever its parent's size. Its anchor is a
// point of the parent's rectangle in fractions of it ((0, 0) the parent's top-left corner, (1, 1) its
// bottom-right, (0.5, 0.5) its centre); its pivot is a point of its own rectangle in the same fractions;
// the anchored position is the offset in pixels from the anchor to the pivot. With the defaults (anchor and
// pivot at the centres, no offset) an element sits centred on its parent.

#include "platform/core/Component.h"
#include "platform/math/MathUtil.h"

namespace engine {

// An axis-aligned rectangle in canvas coordinates.
struct CanvasRect {
  math::Vec2 min{0.0f, 0.0f};  // top-left corner
  math::Vec2 size{0.0f, 0.0f};

  math::Vec2 max() const { return min + size; }
  math::Vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  // Half-open: the left and top edges belong to the rectangle, the right and bottom edges do not, so two
  // rectangles side by side never both contain a point.
  bool contains(const math::Vec2& point) const {
    return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x && point.y < min.y + size.y;
  }
  friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

class UiRect : public Component {
 public:
  // A new element is 100 x 100 pixels.
  const math::Vec2& size() const { return size_; }
  // Negative or non-finite lengths are stored as 0 (see usable_size).
  void set_size(const math::Vec2& size) { size_ = usable_size(size); }
  static math::Vec2 usable_size(const math::Vec2& size);
  float width() const { return size_.x; }
  float height() const { return size_.y; }

  const math::Vec2& anchor() const { return anchor_; }
  void set_anchor(const math::Vec2& anchor) { anchor_ = anchor; }
  const math::Vec2& pivot() const { return pivot_; }
  void set_pivot(const math::Vec2& pivot) { pivot_ = pivot; }
  const math::Vec2& anchored_position() const { return anchored_position_; }
  void set_anchored_position(const math::Vec2& position) { anchored_position_ = position; }

  // This element's rectangle when its parent's rectangle is `parent`.
  CanvasRect rect_in(const CanvasRect& parent) const;

  // This element's rectangle on its canvas. An object with a Canvas is the root of its tree and spans the
  // canvas from the origin. Otherwise the parent rectangle is that of the nearest ancestor with a UiRect;
  // with none, it is an empty rectangle at the origin, so the anchored position is measured from there.
  CanvasRect canvas_rect() const;

 private:
  math::Vec2 size_{100.0f, 100.0f};
  math::Vec2 anchor_{0.5f, 0.5f};
  math::Vec2 pivot_{0.5f, 0.5f};
  math::Vec2 anchored_position_{0.0f, 0.0f};
};

}  // namespace engine
