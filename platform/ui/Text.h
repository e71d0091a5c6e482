#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/TextLayout.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// A text label. It lays its text out with the default font in its object's UiRect: wrapped at the rect's
// width when word wrap is on, cut at the rect's height when the overflow mode truncates. A rect that fills
// its parent gives the parent's rectangle. A label whose object has no UiRect has an unbounded box.
class Text : public Behaviour {
 public:
  // UTF-8.
  const std::string& text() const { return text_; }
  void set_text(std::string text);
  // Moves on whenever the text changes; no two labels ever show the same one, so a writer that remembers it
  // knows the label still shows what it last put there while it stays the same.
  std::uint64_t text_version() const { return text_version_; }

  // Pixels; negative or non-finite sizes are stored as 0.
  float font_size() const { return style_.font_size; }
  void set_font_size(float size);
  // Multiplies the line step; a non-finite value is stored as 1.
  float line_spacing() const { return style_.line_spacing; }
  void set_line_spacing(float spacing);

  // RGBA in [0, 1]; rich-text colour tags override it for their runs.
  const math::Vec4& color() const { return color_; }
  void set_color(const math::Vec4& color) { color_ = color; }

  HorizontalAlign horizontal_align() const { return horizontal_align_; }
  VerticalAlign vertical_align() const { return vertical_align_; }
  void set_alignment(HorizontalAlign horizontal, VerticalAlign vertical);

  bool rich_text() const { return style_.rich_text; }
  void set_rich_text(bool on);
  bool word_wrap() const { return style_.word_wrap; }
  void set_word_wrap(bool on);
  TextStyle::Overflow overflow() const { return style_.overflow; }
  void set_overflow(TextStyle::Overflow overflow);

  const TextStyle& style() const { return style_; }

  // The label's box: the size its UiRect is laid out at, or unbounded without one.
  float box_width() const;
  float box_height() const;

  // The lines as laid out in the box now. Kept until the text, the style or the box size changes.
  const TextLayoutResult& layout() const;
  // Height of the whole text as laid out in the box (lines cut by truncation included).
  float preferred_height() const { return layout().preferred_height; }
  // Widest line as laid out in the box; with word wrap off (or no UiRect), the width of the longest
  // unbroken line.
  float preferred_width() const { return layout().preferred_width; }

  // Top-left corner of line `line` of `result` relative to the top-left of the box, after alignment. Without
  // a UiRect the box is the text's own preferred size. A bad line index throws std::out_of_range.
  math::Vec2 line_offset(const TextLayoutResult& result, std::size_t line) const;

 private:
  void invalidate() { cache_.reset(); }
  static std::uint64_t next_text_version();

  struct Cache {
    float width = 0.0f;
    float height = 0.0f;
    TextLayoutResult result;
  };

  std::string text_;
  std::uint64_t text_version_ = next_text_version();
  TextStyle style_;
  math::Vec4 color_{0.0f, 0.0f, 0.0f, 1.0f};
  HorizontalAlign horizontal_align_ = HorizontalAlign::Left;
  VerticalAlign vertical_align_ = VerticalAlign::Top;
  mutable std::optional<Cache> cache_;
};

}  // namespace engine
