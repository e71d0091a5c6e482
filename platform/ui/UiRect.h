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
//
// Safe area: a canvas that keeps clear of the screen's covers (the ad banners, see UiScreen) lays its
// children out in its safe area instead of its whole rectangle, and every element's children in the part of
// it that is safe. An element that would still reach outside the safe area is moved inside it, keeping its
// size; one that is larger than the safe area stays where its anchor puts it and is reported once. An
// element that fills its parent (a backdrop) spans the parent's whole rectangle, under the covers too.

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
  // Whether the two overlap in an area (touching edges do not).
  bool intersects(const CanvasRect& other) const {
    return min.x < other.min.x + other.size.x && other.min.x < min.x + size.x &&
           min.y < other.min.y + other.size.y && other.min.y < min.y + size.y;
  }
  // Whether `other` lies wholly inside this one (edges included), with a little slack for rounding.
  bool encloses(const CanvasRect& other, float slack = 0.01f) const {
    return other.min.x >= min.x - slack && other.min.y >= min.y - slack &&
           other.min.x + other.size.x <= min.x + size.x + slack &&
           other.min.y + other.size.y <= min.y + size.y + slack;
  }
  // The overlap; an empty rectangle at the nearer corner when there is none.
  CanvasRect intersection(const CanvasRect& other) const;
  friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

// Where an element sits and where its children are laid out.
struct UiLayout {
  CanvasRect rect;          // the element's own rectangle
  CanvasRect content;       // the part of it its children are placed in
  CanvasRect safe;          // the canvas's safe area
  bool keep_clear = false;  // the canvas keeps its elements inside `safe`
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

  // Spans the parent's whole rectangle whatever its own size, anchor and position (a backdrop).
  bool fills_parent() const { return fills_parent_; }
  void set_fills_parent(bool fills) { fills_parent_ = fills; }
  // The size the element is laid out at: its own, or for one that fills its parent the parent's as laid out
  // now (what a label in it wraps and aligns in).
  math::Vec2 laid_out_size() const { return fills_parent_ ? canvas_rect().size : size_; }

  // This element's rectangle when its parent's rectangle is `parent`, anchors only (no safe area).
  CanvasRect rect_in(const CanvasRect& parent) const;
  // This element's layout inside its parent's.
  UiLayout layout_in(const UiLayout& parent) const;
  // This element's layout on its canvas (see canvas_rect()).
  UiLayout layout() const;

  // This element's rectangle on its canvas. An object with a Canvas is the root of its tree and spans the
  // canvas from the origin. Otherwise the parent rectangle is that of the nearest ancestor with a UiRect;
  // with none, it is an empty rectangle at the origin, so the anchored position is measured from there.
  CanvasRect canvas_rect() const;

 private:
  math::Vec2 size_{100.0f, 100.0f};
  math::Vec2 anchor_{0.5f, 0.5f};
  math::Vec2 pivot_{0.5f, 0.5f};
  math::Vec2 anchored_position_{0.0f, 0.0f};
  bool fills_parent_ = false;
};

}  // namespace engine
