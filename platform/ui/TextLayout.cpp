#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

namespace {

// Truncation keeps a line whose bottom is at most this far past the box, so a box sized to a whole number of
// line steps keeps all of them despite rounding.
constexpr float kFitTolerance = 0.01f;

struct GlyphStyle {
  float size = 0.0f;
  bool bold = false;
  bool italic = false;
  std::optional<glm::vec4> color;

  bool operator==(const GlyphStyle&) const = default;
};

struct Glyph {
  char32_t cp;
  GlyphStyle style;
};

// The text between two "\n", tags resolved.
struct Paragraph {
  std::vector<Glyph> glyphs;
  float end_size = 0.0f;  // size in effect where the paragraph ends; gives an empty line its height
};

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;
};

constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x00008B}, {"fuchsia", 0xFF00FF},   {"gray", 0x808080},
    {"green", 0x008000},   {"grey", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
}};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

glm::vec4 rgba(std::uint32_t rgb, std::uint32_t alpha = 0xFF) {
  return glm::vec4(static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
                   static_cast<float>(rgb & 0xFF), static_cast<float>(alpha)) /
         255.0f;
}

std::optional<glm::vec4> parse_color(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8) return std::nullopt;
    std::uint32_t bits = 0;
    for (char c : value) {
      const int digit = hex_digit(c);
      if (digit < 0) return std::nullopt;
      bits = (bits << 4) | static_cast<std::uint32_t>(digit);
    }
    return value.size() == 6 ? rgba(bits) : rgba(bits >> 8, bits & 0xFF);
  }
  std::string lower(value);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const NamedColor& named : kNamedColors) {
    if (named.name == lower) return rgba(named.rgb);
  }
  return std::nullopt;
}

std::optional<float> parse_size(std::string_view value) {
  float size = 0.0f;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, size);
  if (ec != std::errc() || ptr != end || !std::isfinite(size) || size <= 0.0f) return std::nullopt;
  return size;
}

// Resolves tags into per-glyph styles and splits the text at "\n".
class TagParser {
 public:
  TagParser(float base_size, bool rich_text) : base_size_(base_size), rich_text_(rich_text) {}

  std::vector<Paragraph> parse(const std::u32string& text) {
    std::vector<Paragraph> paragraphs(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char32_t cp = text[i];
      if (cp == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
      if (cp == U'\n') {
        paragraphs.back().end_size = current().size;
        paragraphs.emplace_back();
        continue;
      }
      if (cp == U'<' && rich_text_) {
        if (const std::size_t close = apply_tag(text, i); close != std::u32string::npos) {
          i = close;
          continue;
        }
      }
      paragraphs.back().glyphs.push_back({cp, current()});
    }
    paragraphs.back().end_size = current().size;
    return paragraphs;
  }

 private:
  GlyphStyle current() const {
    GlyphStyle style;
    style.size = sizes_.empty() ? base_size_ : sizes_.back();
    style.bold = bold_ > 0;
    style.italic = italic_ > 0;
    if (!colors_.empty()) style.color = colors_.back();
    return style;
  }

  // Applies the tag starting at text[open] and returns the index of its '>', or npos when it is not a tag.
  std::size_t apply_tag(const std::u32string& text, std::size_t open) {
    std::string body;
    std::size_t close = open + 1;
    for (; close < text.size() && text[close] != U'>'; ++close) {
      const char32_t cp = text[close];
      if (cp == U'<' || cp == U'\n' || cp >= 0x80) return std::u32string::npos;
      body.push_back(static_cast<char>(cp));
    }
    if (close == text.size()) return std::u32string::npos;
    return apply(body) ? close : std::u32string::npos;
  }

  bool apply(std::string_view body) {
    if (body == "b") {
      ++bold_;
      return true;
    }
    if (body == "i") {
      ++italic_;
      return true;
    }
    if (body == "/b") return close(bold_);
    if (body == "/i") return close(italic_);
    if (body == "/color") return pop(colors_);
    if (body == "/size") return pop(sizes_);
    if (body.starts_with("color=")) {
      const auto color = parse_color(body.substr(6));
      if (color) colors_.push_back(*color);
      return color.has_value();
    }
    if (body.starts_with("size=")) {
      const auto size = parse_size(body.substr(5));
      if (size) sizes_.push_back(*size);
      return size.has_value();
    }
    return false;
  }

  static bool close(int& depth) {
    if (depth == 0) return false;
    --depth;
    return true;
  }

  template <typename T>
  static bool pop(std::vector<T>& stack) {
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }

  float base_size_;
  bool rich_text_;
  int bold_ = 0;
  int italic_ = 0;
  std::vector<float> sizes_;
  std::vector<glm::vec4> colors_;
};

// Kerning applies between neighbours of the same size only.
bool kerned(const std::vector<Glyph>& g, std::size_t i, std::size_t line_start) {
  return i > line_start && g[i - 1].style.size == g[i].style.size;
}

// Builds the line made of glyphs [begin, end), positioned from x = 0. The pen moves exactly as in
// Font::measure, so the width of a single-size line equals the measure of its text.
TextLayoutResult::Line make_line(const Font& font, const std::vector<Glyph>& g, std::size_t begin,
                                 std::size_t end, float empty_size) {
  TextLayoutResult::Line line;
  line.font_size = begin < end ? 0.0f : empty_size;
  std::u32string text;
  std::u32string run_text;
  float pen = 0.0f;
  for (std::size_t i = begin; i < end; ++i) {
    const GlyphStyle& style = g[i].style;
    if (kerned(g, i, begin)) pen += font.kerning(g[i - 1].cp, g[i].cp, style.size);
    if (i == begin || !(g[i - 1].style == style)) {
      if (!line.runs.empty()) line.runs.back().text = Font::encode_utf8(run_text);
      run_text.clear();
      TextLayoutResult::Run run;
      run.x = pen;
      run.font_size = style.size;
      run.bold = style.bold;
      run.italic = style.italic;
      run.color = style.color;
      line.runs.push_back(std::move(run));
    }
    pen += font.advance(g[i].cp, style.size);
    line.runs.back().width = pen - line.runs.back().x;
    run_text.push_back(g[i].cp);
    text.push_back(g[i].cp);
    line.font_size = std::max(line.font_size, style.size);
  }
  if (!line.runs.empty()) line.runs.back().text = Font::encode_utf8(run_text);
  line.text = Font::encode_utf8(text);
  line.width = pen;
  return line;
}

// Greedy line breaking of one paragraph. A line may break after its content at the start of a run of spaces,
// or, when a word alone does not fit, between two characters. A line always takes at least one non-space
// glyph, so breaking always moves forward.
void break_paragraph(const Font& font, const Paragraph& paragraph, bool wrap, float box_width,
                     std::vector<TextLayoutResult::Line>& out) {
  const std::vector<Glyph>& g = paragraph.glyphs;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t start = 0;
  while (true) {
    float pen = 0.0f;
    std::size_t content_end = start;  // one past the last non-space glyph on the line
    std::size_t break_at = kNone;     // content end before the latest run of spaces
    bool in_spaces = false;
    std::size_t i = start;
    for (; i < g.size(); ++i) {
      float next = pen;
      if (kerned(g, i, start)) next += font.kerning(g[i - 1].cp, g[i].cp, g[i].style.size);
      next += font.advance(g[i].cp, g[i].style.size);
      if (g[i].cp == U' ') {
        if (content_end > start && !in_spaces) {
          break_at = content_end;
          in_spaces = true;
        }
        pen = next;
        continue;
      }
      if (wrap && content_end > start && next > box_width) break;
      in_spaces = false;
      pen = next;
      content_end = i + 1;
    }
    if (i == g.size()) {
      out.push_back(make_line(font, g, start, content_end, paragraph.end_size));
      return;
    }
    if (break_at != kNone) {
      // i is inside a word that follows the spaces; the next line starts at that word.
      std::size_t word = i;
      while (word > break_at && g[word - 1].cp != U' ') --word;
      out.push_back(make_line(font, g, start, break_at, paragraph.end_size));
      start = word;
    } else {
      out.push_back(make_line(font, g, start, content_end, paragraph.end_size));
      start = i;
    }
  }
}

}  // namespace

TextLayoutResult TextLayout::layout(const Font& font, std::string_view text, const TextStyle& style,
                                    float box_width, float box_height) {
  TextLayoutResult result;
  const std::vector<Paragraph> paragraphs =
      TagParser(style.font_size, style.rich_text).parse(Font::decode_utf8(text));
  if (paragraphs.size() == 1 && paragraphs.front().glyphs.empty()) return result;

  for (const Paragraph& paragraph : paragraphs) {
    break_paragraph(font, paragraph, style.word_wrap, box_width, result.lines);
  }

  // Summed in double: with one size, n equal steps add up to exactly the float product n * step.
  double top = 0.0;
  std::size_t kept = result.lines.size();
  for (std::size_t i = 0; i < result.lines.size(); ++i) {
    TextLayoutResult::Line& line = result.lines[i];
    line.height = font.line_height(line.font_size) * style.line_spacing;
    line.top = static_cast<float>(top);
    line.baseline = line.top + font.ascent(line.font_size);
    top += line.height;
    result.preferred_width = std::max(result.preferred_width, line.width);
    if (style.overflow == TextStyle::Overflow::Truncate && kept == result.lines.size() &&
        top > static_cast<double>(box_height) + kFitTolerance) {
      kept = i;
    }
  }
  result.preferred_height = static_cast<float>(top);
  if (kept < result.lines.size()) {
    result.lines.resize(kept);
    result.truncated = true;
  }
  return result;
}

float TextLayout::preferred_width(const Font& font, std::string_view text, const TextStyle& style,
                                  float box_width) {
  return layout(font, text, style, box_width).preferred_width;
}

float TextLayout::preferred_height(const Font& font, std::string_view text, const TextStyle& style,
                                   float box_width) {
  return layout(font, text, style, box_width).preferred_height;
}

}  // namespace engine
