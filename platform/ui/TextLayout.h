#pragma once
// Breaks a label's text into lines that fit its box, with optional rich-text tags.
//
// Coordinates: x grows to the right from the left edge of the box, y grows downwards from its top edge.
//
// Rich-text tags (when TextStyle::rich_text is on) are neither drawn nor measured:
//   <b> </b>  <i> </i>  <color=#RRGGBB> <color=#RRGGBBAA> <color=name> </color>  <size=N> </size>
// Tags nest; a closing tag ends the innermost open tag of its kind. Anything else between '<' and '>'
// (unknown names, bad values, a closing tag with nothing open, a '<' with no '>') is drawn as plain text.
// Bold and italic runs are measured with the regular face: the renderer draws them from the same face, so
// they keep its advances.

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/ui/Font.h"

namespace engine {

struct TextStyle {
  enum class Overflow {
    Overflow,  // lines past the bottom of the box are kept and may be drawn outside it
    Truncate,  // lines whose bottom passes the bottom of the box are dropped
  };

  float font_size = 14.0f;
  // Multiplies the line step.
  float line_spacing = 1.0f;
  bool word_wrap = true;
  bool rich_text = true;
  Overflow overflow = Overflow::Overflow;
};

struct TextLayoutResult {
  // A stretch of a line drawn with one style.
  struct Run {
    std::string text;  // UTF-8
    float x = 0.0f;    // pen position of the first glyph, kerning with the glyph before included
    float width = 0.0f;
    float font_size = 0.0f;
    bool bold = false;
    bool italic = false;
    std::optional<glm::vec4> color;  // RGBA in [0, 1]; empty means the label's own colour
  };

  struct Line {
    std::string text;  // UTF-8, tags removed, no trailing spaces
    float width = 0.0f;
    float top = 0.0f;
    float baseline = 0.0f;   // top + ascent of the largest size on the line
    float height = 0.0f;     // the line step: line_height(largest size) * line_spacing
    float font_size = 0.0f;  // the largest size on the line
    std::vector<Run> runs;   // empty for an empty line
  };

  std::vector<Line> lines;
  // Widest line and total height of the whole text, including lines dropped by truncation.
  float preferred_width = 0.0f;
  float preferred_height = 0.0f;
  // Set when truncation dropped at least one line.
  bool truncated = false;
};

class TextLayout {
 public:
  static constexpr float kUnbounded = std::numeric_limits<float>::infinity();

  // Line breaking: every "\n" ends a line. With word wrap on, a line also breaks at the last space that keeps
  // it within box_width (the spaces at the break are dropped); a word wider than the box on its own is broken
  // between characters, and a single character wider than the box stands alone on its line.
  // Spaces at the end of a line are not part of it; spaces at the start of a paragraph are.
  //
  // Height: each line advances by its step, line_height(s) * line_spacing, where s is the largest font size
  // on the line, and preferred_height is the sum of the steps. With one size throughout that is
  //   preferred_height = lines * line_height(font_size) * line_spacing.
  // Text with no characters (empty, or only tags) has no lines and a preferred height of 0; any other text
  // has one line more than it has "\n" characters, before wrapping.
  static TextLayoutResult layout(const Font& font, std::string_view text, const TextStyle& style,
                                 float box_width = kUnbounded, float box_height = kUnbounded);

  // Widest line when laid out in box_width; with the default it is the width the text needs unwrapped.
  static float preferred_width(const Font& font, std::string_view text, const TextStyle& style,
                               float box_width = kUnbounded);
  // Height of the whole text laid out in box_width.
  static float preferred_height(const Font& font, std::string_view text, const TextStyle& style,
                                float box_width = kUnbounded);
};

}  // namespace engine
