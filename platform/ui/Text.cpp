/*
 * Holds a label's text and style and lays them out on demand for the box its UiRect gives. Setters
 * that affect the layout drop the cached result, and layout() rebuilds it when it is missing or
 * the box size differs. Alignment stays out of the cache and is applied per line by line_offset().
 */
#include "platform/ui/Text.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiRect.h"

namespace engine {

namespace {

float share(HorizontalAlign align) {
  switch (align) {
    case HorizontalAlign::Center:
      return 0.5f;
    case HorizontalAlign::Right:
      return 1.0f;
    case HorizontalAlign::Left:
      break;
  }
  return 0.0f;
}

float share(VerticalAlign align) {
  switch (align) {
    case VerticalAlign::Middle:
      return 0.5f;
    case VerticalAlign::Bottom:
      return 1.0f;
    case VerticalAlign::Top:
      break;
  }
  return 0.0f;
}

}  // namespace

// One counter serves all labels, which is what keeps versions distinct between them.
std::uint64_t Text::next_text_version() {
  static std::uint64_t last = 0;
  return ++last;
}

void Text::set_text(std::string text) {
  // Setting the same text keeps both the version and the cached layout.
  if (text == text_) return;
  text_ = std::move(text);
  text_version_ = next_text_version();
  invalidate();
}

void Text::set_font_size(float size) {
  style_.font_size = std::isfinite(size) && size > 0.0f ? size : 0.0f;
  invalidate();
}

void Text::set_line_spacing(float spacing) {
  style_.line_spacing = std::isfinite(spacing) ? spacing : 1.0f;
  invalidate();
}

// No invalidation: alignment only shifts finished lines.
void Text::set_alignment(HorizontalAlign horizontal, VerticalAlign vertical) {
  horizontal_align_ = horizontal;
  vertical_align_ = vertical;
}

void Text::set_rich_text(bool on) {
  style_.rich_text = on;
  invalidate();
}

void Text::set_word_wrap(bool on) {
  style_.word_wrap = on;
  invalidate();
}

void Text::set_overflow(TextStyle::Overflow overflow) {
  style_.overflow = overflow;
  invalidate();
}

float Text::box_width() const {
  if (attached())
    if (auto rect = object().get_component<UiRect>()) return rect->laid_out_size().x;
  return TextLayout::kUnbounded;
}

float Text::box_height() const {
  if (attached())
    if (auto rect = object().get_component<UiRect>()) return rect->laid_out_size().y;
  return TextLayout::kUnbounded;
}

// The reference points into the cache, so use it before the next setter call or box change.
const TextLayoutResult& Text::layout() const {
  const float width = box_width();
  const float height = box_height();
  if (!cache_ || cache_->width != width || cache_->height != height) {
    cache_ = Cache{width, height, TextLayout::layout(Font::default_font(), text_, style_, width, height)};
  }
  return cache_->result;
}

math::Vec2 Text::line_offset(const TextLayoutResult& result, std::size_t line) const {
  if (line >= result.lines.size())
    throw std::out_of_range("line " + std::to_string(line) + " is outside a layout of " +
                            std::to_string(result.lines.size()) + " lines");
  float width = box_width();
  float height = box_height();
  if (!std::isfinite(width)) width = result.preferred_width;
  if (!std::isfinite(height)) height = result.preferred_height;
  // The index check above also guarantees that there is at least one line here.
  const auto& last = result.lines.back();
  const float used_height = last.top + last.height;
  const auto& l = result.lines[line];
  return {(width - l.width) * share(horizontal_align_),
          l.top + (height - used_height) * share(vertical_align_)};
}

}  // namespace engine
