/*
 * Draws the canvases and then the ads as one ordered batch of quads. render() walks the canvases
 * from the bottom up; draw_canvas() and draw_element() turn each object's parts into calls of
 * quad(), which appends to vertices_ and notes in runs_ where the shader program changes. Nothing
 * reaches GL until the walk is over. quad() multiplies by opacity_, so a fading panel takes its
 * whole subtree along. The fades live in transitions_ from frame to frame and rely on frame_, now_
 * and last_drawn_, which render() updates in a fixed order around the walk.
 */
#include "presenter/UiRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ShineEffect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "presenter/AdOverlay.h"
#include "presenter/CanvasMapping.h"

namespace presenter {

namespace {

// The constructor's attribute offsets, the order of values in quad() and both shaders' inputs must
// all agree with this layout.
constexpr int kFloats = 12;  // position (2), uv (2), colour (4), shape, parameter, width, height

// Positions arrive in window pixels with y down, and GL wants -1 to 1 with y up. In an 800 by 600
// window (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_params;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_params;
void main() {
  v_uv = a_uv;
  v_colour = a_colour;
  v_params = a_params;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// The shape numbers are SpriteShape's values as quad() writes them, so the enum and these branches
// must change together; a number without a branch gives a plain rectangle. All corners of a quad
// carry the same parameters, and adding 0.5 before int() guards against a value arriving slightly
// low. p runs from -1 to 1 across the quad, so aa is about one pixel on its shorter side.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_params;
uniform sampler2D u_atlas;
out vec4 o_colour;

void main() {
  int shape = int(v_params.x + 0.5);
  vec4 c = v_colour;
  vec2 size = max(v_params.zw, vec2(1.0));
  vec2 p = v_uv * 2.0 - 1.0;
  float aa = 2.0 / min(size.x, size.y);
  if (shape == 1) {
    c.a *= texture(u_atlas, v_uv).r;
  } else if (shape == 2) {
    c.a *= 1.0 - smoothstep(1.0 - aa, 1.0, length(p));
  } else if (shape == 3) {
    float d = length(p);
    float inner = 1.0 - max(v_params.y, 0.05);
    c.a *= (1.0 - smoothstep(1.0 - aa, 1.0, d)) * smoothstep(inner - aa, inner, d);
  } else if (shape == 4) {
    // A triangle pointing right, turned by the parameter: 0 right, 1 left, 2 up, 3 down.
    int turn = int(v_params.y + 0.5);
    vec2 q = turn == 1 ? vec2(-p.x, p.y) : turn == 2 ? vec2(-p.y, p.x) : turn == 3 ? vec2(p.y, p.x) : p;
    float inside = step(-0.7, q.x) * step(abs(q.y), (0.8 - q.x) * 0.53);
    c.a *= inside;
  } else if (shape == 5) {
    float r = min(v_params.y, min(size.x, size.y) * 0.5);
    vec2 q = abs((v_uv - 0.5) * size) - (size * 0.5 - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    c.a *= 1.0 - smoothstep(-1.0, 0.5, d);
  } else if (shape == 6) {
    c.a *= 1.0 - abs(p.x);
  }
  if (c.a <= 0.002) discard;
  o_colour = c;
}
)";

// Icons have a shader of their own: a software rasteriser runs every branch of a shader for every fragment,
// so the icons' outlines in the shader of all the other quads would make every caption and panel pay for
// them.
constexpr const char* kIconFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_params;
out vec4 o_colour;

// Signed distances (negative inside) of the icons' parts, in the icon's square. Every stroke is kStroke wide
// and every corner kCorner round.
const float kStroke = 0.075;
const float kCorner = 0.12;
float segment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h) - kStroke;
}
float box(vec2 p, vec2 centre, vec2 half_size, float r) {
  vec2 q = abs(p - centre) - half_size + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float disc(vec2 p, vec2 centre, float r) { return length(p - centre) - r; }
float ring(vec2 p, vec2 centre, float r) { return abs(length(p - centre) - r) - kStroke; }
vec2 turned(vec2 p, float angle) {
  float c = cos(angle), s = sin(angle);
  return vec2(c * p.x + s * p.y, -s * p.x + c * p.y);
}
float wheel(vec2 p) {
  float d = abs(length(p) - 0.78) - kStroke * 1.4;
  d = min(d, disc(p, vec2(0.0), 0.2));
  d = min(d, segment(p, vec2(0.0), vec2(-0.78, 0.08)));
  d = min(d, segment(p, vec2(0.0), vec2(0.78, 0.08)));
  d = min(d, segment(p, vec2(0.0), vec2(0.0, -0.78)));
  return min(d, box(p, vec2(0.0, 0.8), vec2(0.07, 0.17), 0.04));  // the mark at the top of the rim
}
float speaker(vec2 p) {
  float d = box(p, vec2(-0.62, 0.0), vec2(0.16, 0.24), 0.05);
  // The cone: inside all four edges of a trapezoid.
  float cone = max(max(-0.62 - p.x + 0.16, p.x + 0.02), abs(p.y) - (0.24 + (p.x + 0.46) * 0.85));
  return min(d, cone);
}
// An arrow that rises and bends to the left: a stem, a quarter turn and a solid head.
float turn_left(vec2 p) {
  float d = segment(p, vec2(0.4, -0.82), vec2(0.4, 0.0));
  vec2 q = p - vec2(-0.1, 0.0);
  d = min(d, max(max(ring(p, vec2(-0.1, 0.0), 0.5), -q.x), -q.y));
  d = min(d, segment(p, vec2(-0.1, 0.5), vec2(-0.3, 0.5)));
  // The head: a triangle pointing left, its tip at (-0.86, 0.5).
  vec2 t = p - vec2(-0.86, 0.5);
  float head = max(p.x + 0.3, max(dot(t, vec2(-0.5, 0.866)), dot(t, vec2(-0.5, -0.866))));
  return min(d, head);
}
float icon(int kind, vec2 p) {
  if (kind == 1) return wheel(p);
  if (kind == 2) return wheel(turned(p, 0.5));
  if (kind == 3) return wheel(turned(p, -0.5));
  if (kind == 4) {  // the accelerator: a tall plate with grooves
    float d = box(p, vec2(0.0, 0.05), vec2(0.36, 0.8), kCorner);
    for (int i = 0; i < 4; ++i)
      d = max(d, -box(p, vec2(0.0, -0.45 + 0.3 * float(i)), vec2(0.2, 0.045), 0.04));
    return d;
  }
  if (kind == 5) {  // the brake: a wide plate with grooves
    float d = box(p, vec2(0.0, 0.0), vec2(0.8, 0.5), kCorner);
    for (int i = 0; i < 3; ++i)
      d = max(d, -box(p, vec2(0.0, -0.25 + 0.25 * float(i)), vec2(0.58, 0.045), 0.04));
    return d;
  }
  if (kind == 6) {  // the handbrake: (P)
    float d = ring(p, vec2(0.0), 0.6);
    d = min(d, max(abs(length(p) - 0.88) - kStroke, abs(p.y) - 0.45));
    d = min(d, segment(p, vec2(-0.16, -0.32), vec2(-0.16, 0.3)));
    d = min(d, segment(p, vec2(-0.16, 0.3), vec2(0.02, 0.3)));
    d = min(d, segment(p, vec2(-0.16, -0.02), vec2(0.02, -0.02)));
    return min(d, max(ring(p, vec2(0.02, 0.14), 0.16), -p.x + 0.02));
  }
  if (kind == 7) {  // a walking person
    float d = disc(p, vec2(0.1, 0.7), 0.16);
    d = min(d, segment(p, vec2(0.06, 0.44), vec2(-0.04, -0.12)) - kStroke * 0.4);
    d = min(d, segment(p, vec2(-0.04, -0.12), vec2(0.32, -0.86)) - kStroke * 0.4);
    d = min(d, segment(p, vec2(-0.04, -0.12), vec2(-0.36, -0.86)) - kStroke * 0.4);
    d = min(d, segment(p, vec2(0.04, 0.34), vec2(0.38, 0.02)) - kStroke * 0.4);
    return min(d, segment(p, vec2(0.04, 0.34), vec2(-0.34, 0.06)) - kStroke * 0.4);
  }
  if (kind == 8) {  // a camera
    float d = box(p, vec2(0.0, -0.1), vec2(0.84, 0.52), kCorner);
    d = min(d, box(p, vec2(-0.28, 0.48), vec2(0.24, 0.12), 0.05));
    d = max(d, -disc(p, vec2(0.0, -0.1), 0.34));
    return min(d, disc(p, vec2(0.0, -0.1), 0.2));
  }
  if (kind == 9) {  // pause
    return min(box(p, vec2(-0.3, 0.0), vec2(0.16, 0.72), kCorner), box(p, vec2(0.3, 0.0), vec2(0.16, 0.72), kCorner));
  }
  if (kind == 10) {  // sound on: a speaker and its waves
    float waves = min(ring(p, vec2(-0.1, 0.0), 0.42), ring(p, vec2(-0.1, 0.0), 0.72));
    waves = max(waves, abs(p.y) - (p.x + 0.1) * 1.1);
    return min(speaker(p), max(waves, 0.12 - p.x));
  }
  if (kind == 11) {  // sound off: a speaker and a cross
    float d = min(segment(p, vec2(0.3, 0.3), vec2(0.86, -0.3)), segment(p, vec2(0.3, -0.3), vec2(0.86, 0.3)));
    return min(speaker(p), d);
  }
  if (kind == 12) {  // the points coin: a disc with a groove round its edge and a bar in the middle
    float d = disc(p, vec2(0.0), 0.86);
    d = max(d, -(abs(length(p) - 0.64) - kStroke * 0.6));
    return max(d, -box(p, vec2(0.0), vec2(0.08, 0.3), 0.04));
  }
  if (kind == 13) {  // a padlock: the body, the shackle, a keyhole
    float d = box(p, vec2(0.0, -0.32), vec2(0.64, 0.5), kCorner);
    float shackle = max(ring(p, vec2(0.0, 0.32), 0.38) - kStroke * 0.3, -(p.y - 0.32));
    shackle = min(shackle, segment(p, vec2(-0.38, 0.32), vec2(-0.38, 0.12)) - kStroke * 0.3);
    shackle = min(shackle, segment(p, vec2(0.38, 0.32), vec2(0.38, 0.12)) - kStroke * 0.3);
    d = min(d, shackle);
    d = max(d, -disc(p, vec2(0.0, -0.24), 0.13));
    return max(d, -box(p, vec2(0.0, -0.46), vec2(0.05, 0.18), 0.03));
  }
  if (kind == 14) return turn_left(p);
  if (kind == 15) return turn_left(vec2(-p.x, p.y));
  return 1.0;
}

void main() {
  vec4 c = v_colour;
  vec2 size = max(v_params.zw, vec2(1.0));
  // An icon in the largest square of the quad, y up, the square spanning -1 to 1; coverage from the
  // distance to its outline, so its edges stay one pixel soft at any size.
  vec2 q = (v_uv - 0.5) * size / (min(size.x, size.y) * 0.5);
  q.y = -q.y;
  float px = 2.0 / min(size.x, size.y);
  c.a *= clamp(0.5 - icon(int(v_params.y + 0.5), q) / px, 0.0, 1.0);
  if (c.a <= 0.002) discard;
  o_colour = c;
}
)";

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Finds the word anywhere, even inside a longer one, so the order of the tests below matters.
bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

// The first group that matches decides: "wheel_button" is a Ring and "arrow_button" an Arrow,
// although both also contain "button". Unknown names fall back to a rectangle.
SpriteShape sprite_shape(std::string_view sprite) {
  const std::string name = lower(sprite);
  if (name.empty()) return SpriteShape::Rectangle;
  if (has(name, "ring") || has(name, "wheel")) return SpriteShape::Ring;
  if (has(name, "circle") || has(name, "knob") || has(name, "disc") || has(name, "dot") || has(name, "round"))
    return SpriteShape::Disc;
  if (has(name, "arrow") || has(name, "triangle")) return SpriteShape::Arrow;
  if (has(name, "button") || has(name, "panel") || has(name, "background") || has(name, "rounded") ||
      has(name, "frame"))
    return SpriteShape::Rounded;
  return SpriteShape::Rectangle;
}

namespace {

// Which way an arrow sprite points, from its name: right unless it says otherwise.
float arrow_turn(std::string_view sprite) {
  const std::string name = lower(sprite);
  // The numbers are the turns the shader's arrow branch knows. Left is tested first, so a name
  // with both "left" and "up" points left.
  if (has(name, "left") || has(name, "back")) return 1.0f;
  if (has(name, "up") || has(name, "gas") || has(name, "forward")) return 2.0f;
  if (has(name, "down") || has(name, "brake")) return 3.0f;
  return 0.0f;
}

}  // namespace

// Needs a current GL context. The vertex array records the attribute layout and the buffer bound
// at the time of each pointer call, so both must be bound before the attributes are described. The
// offsets of 2, 4 and 8 floats follow the layout given at kFloats.
UiRenderer::UiRenderer()
    : program_(std::make_unique<GlProgram>("ui", kVertex, kFragment)),
      icon_program_(std::make_unique<GlProgram>("ui icons", kVertex, kIconFragment)),
      atlas_(std::make_unique<GlyphAtlas>(engine::Font::default_font())) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = kFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8 * sizeof(float)));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &buffer_);
}

// Takes window pixels with y down. Empty, inside-out and fully transparent quads are dropped here,
// so callers need not check, for example, an image with a fill of zero.
void UiRenderer::quad(const glm::vec2& min, const glm::vec2& max, const glm::vec4& colour, SpriteShape shape,
                      const glm::vec2& uv_min, const glm::vec2& uv_max, float param, float shear) {
  if (max.x <= min.x || max.y <= min.y || colour.a * opacity_ <= 0.0f) return;
  const float alpha = colour.a * opacity_;
  // The size sent to the shader leaves out the shear; the shaders need it to turn uv distances
  // into pixels.
  const float w = max.x - min.x, h = max.y - min.y;
  const float s = static_cast<float>(shape);
  // Corners: top-left, top-right, bottom-right, bottom-left; a shear moves the top edge right (italics).
  const float corners[4][4] = {{min.x + shear, min.y, uv_min.x, uv_min.y},
                               {max.x + shear, min.y, uv_max.x, uv_min.y},
                               {max.x, max.y, uv_max.x, uv_max.y},
                               {min.x, max.y, uv_min.x, uv_max.y}};
  const bool icon = shape == SpriteShape::Icon;
  // A run counts vertices, not floats. Three panels followed by an icon give the runs {0, 18,
  // false} and {18, 6, true}. Going back to a panel opens a third run, because merging it with the
  // first would change what covers what.
  const auto first = static_cast<GLint>(vertices_.size() / kFloats);
  if (runs_.empty() || runs_.back().icons != icon) runs_.push_back({first, 0, icon});
  runs_.back().count += 6;
  // Two triangles share the diagonal from top-left to bottom-right.
  for (int i : {0, 1, 2, 0, 2, 3}) {
    const float* c = corners[i];
    vertices_.insert(vertices_.end(),
                     {c[0], c[1], c[2], c[3], colour.r, colour.g, colour.b, alpha, s, param, w, h});
  }
}

// The pen is on the baseline in canvas units, and so are kerning and advance. Glyph offsets and
// sizes are in pixels of the raster size. Keeping the two apart stops the rounding of the raster
// size from moving the letters.
void UiRenderer::glyph_run(std::u32string_view text, glm::vec2 pen, float font_size, const glm::vec2& scale,
                           const glm::vec4& colour, bool bold, bool italic) {
  const engine::Font& font = atlas_->font();
  // A font size of 20 at a vertical scale of 1.5 is rastered at 30 pixels. Returning below 1 also
  // keeps a zero scale.y out of the division that follows.
  const int raster = static_cast<int>(std::lround(font_size * scale.y));
  if (raster < 1) return;
  // Glyphs are rastered for the vertical scale, so only the difference between the axes is left to
  // apply to their widths.
  const float stretch = scale.x / scale.y;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t cp = text[i];
    if (i > 0) pen.x += font.kerning(text[i - 1], cp, font_size);
    // A glyph that is missing or has no picture draws nothing, but the pen still advances below.
    if (const GlyphAtlas::Glyph* g = atlas_->glyph(cp, raster); g && !g->empty) {
      const glm::vec2 origin(pen.x * scale.x, pen.y * scale.y);
      const glm::vec2 min = origin + glm::vec2(g->offset.x * stretch, g->offset.y);
      const glm::vec2 max = min + glm::vec2(g->size.x * stretch, g->size.y);
      const float shear = italic ? g->size.y * 0.2f : 0.0f;
      quad(min, max, colour, SpriteShape::Glyph, g->uv_min, g->uv_max, 0.0f, shear);
      if (bold) {
        // Bold is a second copy slightly to the right: 1.2 pixels at a raster size of 30, and
        // never under 0.6, so small text thickens too. The advance stays the same.
        const float dx = std::max(0.04f * static_cast<float>(raster), 0.6f);
        quad(min + glm::vec2(dx, 0.0f), max + glm::vec2(dx, 0.0f), colour, SpriteShape::Glyph, g->uv_min,
             g->uv_max, 0.0f, shear);
      }
    }
    pen.x += font.advance(cp, font_size);
  }
}

void UiRenderer::draw_text(const engine::Text& text, const glm::vec2& scale) {
  if (text.text().empty()) return;
  const engine::TextLayoutResult& layout = text.layout();
  glm::vec2 box(0.0f);
  // Without a UiRect the text is placed from the canvas's origin.
  if (auto rect = text.object().get_component<engine::UiRect>()) box = rect->canvas_rect().min;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const engine::TextLayoutResult::Line& line = layout.lines[i];
    const glm::vec2 offset = text.line_offset(layout, i);
    // line.baseline - line.top is the drop from the line's top to its baseline. A box at 100, an
    // offset of 12 and a drop of 20 put the baseline at 132.
    const float baseline = box.y + offset.y + (line.baseline - line.top);
    for (const engine::TextLayoutResult::Run& run : line.runs) {
      // A run's own colour wins over the text's.
      const glm::vec4 colour = run.color.value_or(text.color());
      glyph_run(engine::Font::decode_utf8(run.text), {box.x + offset.x + run.x, baseline}, run.font_size,
                scale, colour, run.bold, run.italic);
    }
  }
}

namespace {

// An object that fills its parent counts as a screen and fades in and out; other children switch
// at once.
bool is_panel(const engine::GameObject& object) {
  const auto rect = object.get_component<engine::UiRect>();
  return rect && rect->fills_parent();
}

}  // namespace

// Returns how opaque a panel is this frame, from 0 to 1, and keeps its record in transitions_. A
// record exists while the panel is shown or fading out. Stamping touched with frame_ tells
// render() that the panel was met, or it would drop the record. With fades off no record is made.
float UiRenderer::panel_opacity(const engine::GameObject& panel, bool shown) {
  if (!fades_) return shown ? 1.0f : 0.0f;
  const auto [at, fresh] = transitions_.try_emplace(panel.id());
  Transition& t = at->second;
  t.touched = frame_;
  // A change between two frames drawn began just after the earlier one; none began more than a fade ago.
  const double began = std::max(last_drawn_, now_ - kPanelFade);
  if (shown) {
    if (fresh || t.hidden) {
      t.hidden = false;
      t.since = began;
    }
    return static_cast<float>(std::clamp((now_ - t.since) / kPanelFade, 0.0, 1.0));
  }
  if (fresh) {  // never drawn: nothing to fade out
    // try_emplace() has just added this record; left in place, the next frame would take the panel
    // for one that had been shown. t refers into the map and must not be used after an erase.
    transitions_.erase(at);
    return 0.0f;
  }
  if (!t.hidden) {
    t.hidden = true;
    t.since = began;
  }
  const double left = 1.0 - (now_ - t.since) / kPanelFade;
  if (left <= 0.0) {
    // Once faded out the panel is forgotten, so later hidden frames take the branch above and give
    // 0.
    transitions_.erase(at);
    return 0.0f;
  }
  return static_cast<float>(left);
}

// Draws one object and everything below it. What is drawn later covers what came before, so the
// order of the blocks matters: images, slider, shine, texts, then children. fading_out means an
// ancestor or the object itself has been switched off and is still being shown.
void UiRenderer::draw_element(const engine::GameObject& object, const glm::vec2& scale,
                              const engine::Image* hovered, bool fading_out) {
  const auto rect_component = object.get_component<engine::UiRect>();
  const engine::CanvasRect rect = rect_component ? rect_component->canvas_rect() : engine::CanvasRect{};
  const glm::vec2 min = rect.min * scale;
  const glm::vec2 max = rect.max() * scale;

  for (const auto& image : object.get_components<engine::Image>()) {
    if (!image->enabled()) continue;
    glm::vec4 colour = image->display_color();
    // Brightens by 12 percent, capped at white; the opacity is left alone.
    if (image.get() == hovered)
      colour = glm::vec4(glm::min(glm::vec3(colour) * 1.12f, glm::vec3(1.0f)), colour.a);
    const SpriteShape shape = sprite_shape(image->sprite());
    const float fill = image->fill_amount();
    // A fill below 1 cuts the image from the right, and the uv passed below is cut with it. A disc
    // at 0.5 therefore shows its left half, not a squeezed whole.
    const glm::vec2 fill_max(min.x + (max.x - min.x) * fill, max.y);
    float param = 0.0f;
    // The parameter means something else for each shape: a ring's thickness as a part of its
    // radius, an arrow's turn, or a corner radius in pixels. A rounded box of 200 by 50 gets 50 *
    // 0.18 = 9 pixels.
    if (shape == SpriteShape::Ring) param = 0.22f;
    if (shape == SpriteShape::Arrow) param = arrow_turn(image->sprite());
    if (shape == SpriteShape::Rounded) param = std::min(max.x - min.x, max.y - min.y) * 0.18f;
    // An icon replaces the sprite's shape and ignores the fill. Its number travels as the
    // parameter and picks the drawing in the icon shader.
    if (image->icon() != engine::UiIcon::None) {
      quad(min, max, colour, SpriteShape::Icon, glm::vec2(0.0f), glm::vec2(1.0f),
           static_cast<float>(image->icon()));
      continue;
    }
    quad(min, fill_max, colour, shape, {0.0f, 0.0f}, {fill, 1.0f}, param);
  }

  if (auto slider = object.get_component<engine::Slider>(); slider && slider->is_active_and_enabled()) {
    const float t = slider->normalized_value();
    const float h = max.y - min.y;
    const float alpha = slider->interactable() ? 1.0f : 0.5f;
    // The track is the middle 30 percent of the height. A corner radius of 0.15 of the height is
    // half of that, so its ends are round: at 40 pixels the track is 12 tall with a radius of 6.
    const glm::vec2 track_min(min.x, min.y + h * 0.35f), track_max(max.x, max.y - h * 0.35f);
    quad(track_min, track_max, {0.0f, 0.0f, 0.0f, 0.35f * alpha}, SpriteShape::Rounded, glm::vec2(0.0f),
         glm::vec2(1.0f), h * 0.15f);
    const float x = min.x + (max.x - min.x) * t;
    quad(track_min, {x, track_max.y}, {0.25f, 0.65f, 1.0f, 0.95f * alpha}, SpriteShape::Rounded,
         glm::vec2(0.0f), glm::vec2(1.0f), h * 0.15f);
    // The knob is centred on the value, so at either end it sticks out of the rectangle by half
    // its width.
    quad({x - h * 0.5f, min.y}, {x + h * 0.5f, max.y}, {1.0f, 1.0f, 1.0f, alpha}, SpriteShape::Disc);
  }

  if (auto shine = object.get_component<engine::ShineEffect>(); shine && shine->visible()) {
    const float w = max.x - min.x;
    // For an element 100 wide at x = 0, with a band width of 0.4 and a phase of 0.1, the band runs
    // from -10 to 30. It is clipped to 0 to 30 with uv from 0.25 to 1, so the brightest part stays
    // at 10. A band of no width fails the test below before anything is divided by it.
    const float centre = min.x + w * shine->phase();
    const float half = w * shine->band_width() * 0.5f;
    const float a = std::max(centre - half, min.x), b = std::min(centre + half, max.x);
    if (b > a) {
      // The band's uv keeps its own shape when it is clipped by the element's edges.
      const float u0 = (a - (centre - half)) / (2.0f * half), u1 = (b - (centre - half)) / (2.0f * half);
      quad({a, min.y}, {b, max.y}, shine->color(), SpriteShape::Band, {u0, 0.0f}, {u1, 1.0f});
    }
  }

  for (const auto& text : object.get_components<engine::Text>())
    if (text->enabled()) draw_text(*text, scale);

  for (const engine::GameObject* child : object.children()) {
    if (child->get_component<engine::Canvas>()) continue;  // a canvas of its own, drawn in its turn
    // Inside a panel that was switched off, being active in the hierarchy is no longer a useful
    // test; a child's own flag still tells whether it was part of the picture.
    const bool shown = fading_out ? child->active_self() : child->active_in_hierarchy();
    // Panels inside one that is fading out get no fade of their own, since opacity_ already
    // carries the outer one. Their records go untouched and are dropped at the end of the frame.
    if (fading_out || !is_panel(*child)) {
      if (shown) draw_element(*child, scale, hovered, fading_out);
      continue;
    }
    const float opacity = panel_opacity(*child, shown);
    if (opacity <= 0.0f) continue;
    const float outer = opacity_;
    // Nested fades multiply: 0.5 inside 0.5 gives 0.25. The old value is put back afterwards so
    // that the next sibling is not dimmed.
    opacity_ *= opacity;
    draw_element(*child, scale, hovered, !shown);
    opacity_ = outer;
  }
}

// Each axis has its own scale from canvas units to pixels: a canvas of 1280 by 720 in a window of
// 1920 by 1080 gives 1.5 for both. An empty canvas returns first, as its size is a divisor.
void UiRenderer::draw_canvas(const engine::Canvas& canvas, const View& view, const engine::Image* hovered) {
  const glm::vec2 size = canvas.size();
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  // A canvas switched off a moment ago is drawn as it was while it fades out, like a hidden panel.
  const bool shown = canvas.is_active_and_enabled();
  const float opacity = panel_opacity(canvas.object(), shown);
  if (opacity <= 0.0f) return;
  const glm::vec2 scale(static_cast<float>(view.width) / size.x, static_cast<float>(view.height) / size.y);
  opacity_ = opacity;
  // A canvas on its way out gets no hover highlight.
  draw_element(canvas.object(), scale, shown ? hovered : nullptr, !shown);
  // The ads are drawn through quad() after the canvases and must not inherit a fade.
  opacity_ = 1.0f;
}

// Works in window pixels, hence the scale of 1. The caller gives the top of the line, and adding
// the ascent finds the baseline glyph_run() needs. Returns the text's width in pixels.
float UiRenderer::label(std::string_view utf8, const glm::vec2& top_left, float pixel_size,
                        const glm::vec4& colour) {
  const engine::Font& font = atlas_->font();
  const std::u32string text = engine::Font::decode_utf8(utf8);
  glyph_run(text, {top_left.x, top_left.y + font.ascent(pixel_size)}, pixel_size, glm::vec2(1.0f), colour,
            false, false);
  return font.measure(text, pixel_size);
}

void UiRenderer::label_centred(std::string_view utf8, const glm::vec2& centre, float pixel_size,
                               const glm::vec4& colour) {
  const engine::Font& font = atlas_->font();
  const float width = font.measure(utf8, pixel_size);
  // The line height is ascent less descent, which expects the descent below the baseline to be
  // negative.
  const float height = font.ascent(pixel_size) - font.descent(pixel_size);
  label(utf8, centre - glm::vec2(width, height) * 0.5f, pixel_size, colour);
}

void UiRenderer::draw_ads(const AdLayout& layout, const View& view) {
  const glm::vec4 ink(0.1f, 0.1f, 0.12f, 1.0f);
  for (const AdLayout::Banner& banner : layout.banners) {
    const glm::vec2 min = banner.box.min, max = banner.box.min + banner.box.size;
    quad(min, max, {0.2f, 0.45f, 0.25f, 1.0f});
    // The inner quad is 2 pixels smaller on each side, which leaves the outer one showing as a
    // border.
    quad(min + 2.0f, max - 2.0f, {0.95f, 0.97f, 0.95f, 1.0f});
    // Two lines centred in the banner: the test-ad notice over the view's label and size.
    const float text = std::clamp(banner.box.size.y * 0.36f, 4.0f, 28.0f);
    const float middle = banner.box.size.y * 0.5f;
    label("Test Ad", min + glm::vec2(text * 0.5f, middle - text * 1.02f), text, ink);
    label(banner.label, min + glm::vec2(text * 0.5f, middle + text * 0.05f), text * 0.75f,
          {0.3f, 0.3f, 0.35f, 1.0f});
  }
  if (!layout.full_screen) return;
  const glm::vec2 window(static_cast<float>(view.width), static_cast<float>(view.height));
  // Opaque black over the whole window hides the canvases and banners queued before it.
  quad(glm::vec2(0.0f), window, {0.0f, 0.0f, 0.0f, 1.0f});
  const glm::vec2 card_min = layout.card.min, card_max = layout.card.min + layout.card.size;
  quad(card_min, card_max, {0.96f, 0.96f, 0.98f, 1.0f}, SpriteShape::Rounded, glm::vec2(0.0f),
       glm::vec2(1.0f), layout.card.size.y * 0.06f);
  const float big = layout.card.size.y * 0.14f;
  const glm::vec2 centre = layout.card.min + layout.card.size * 0.5f;
  label_centred(layout.title, centre - glm::vec2(0.0f, big * 1.3f), big, ink);
  label_centred(layout.detail, centre, big * 0.45f, {0.35f, 0.35f, 0.4f, 1.0f});
  // Rounding up shows 3 for 2.3 s left, so 0 appears only once the time is up. When there is a
  // reward, its line replaces the closing countdown.
  std::string status = fmt::format("Closes in {:.0f} s", std::ceil(layout.closes_in));
  if (layout.reward_in) {
    status = *layout.reward_in > 0.0 ? fmt::format("Reward in {:.0f} s", std::ceil(*layout.reward_in))
                                     : std::string("Reward earned");
  }
  label_centred(status, centre + glm::vec2(0.0f, big * 1.2f), big * 0.6f, {0.15f, 0.45f, 0.2f, 1.0f});
  // The close control: a light disc with a cross, in the top-right corner of the window.
  const glm::vec2 close_min = layout.close.min, close_max = layout.close.min + layout.close.size;
  quad(close_min, close_max, {0.9f, 0.9f, 0.92f, 1.0f}, SpriteShape::Disc);
  label_centred("X", (close_min + close_max) * 0.5f, layout.close.size.y * 0.55f, ink);
}

// Rebuilds the whole batch each frame, then draws it. An empty window returns before anything
// changes, so the frame count and the fades stand still meanwhile.
void UiRenderer::render(engine::Engine& engine, const View& view, FrameStats& stats) {
  if (view.width <= 0 || view.height <= 0) return;
  vertices_.clear();
  runs_.clear();
  atlas_->begin_frame();

  auto& ui = engine.service<engine::UiInput>();
  // The switched-off canvases too: those hidden a moment ago are still fading out.
  std::vector<engine::Handle<engine::Canvas>> canvases = ui.canvases(true);
  std::reverse(canvases.begin(), canvases.end());  // bottom first

  // The hover highlight: the target image of a clickable button under the pointer.
  const engine::Image* hovered = nullptr;
  // The pointer is in window pixels, so it is mapped to the canvas used for input before the test.
  // hovered is only compared with other images' addresses, not dereferenced, and lasts for this
  // frame.
  if (view.pointer && !canvases.empty()) {
    const glm::vec2 window(static_cast<float>(view.width), static_cast<float>(view.height));
    const engine::UiHit hit = ui.hit_test(window_to_canvas(*view.pointer, window, input_canvas_size(engine)));
    if (hit.button && hit.button->clickable() && !hit.button->pressed())
      if (auto image = hit.button->target_image()) hovered = image.get();
  }
  ++frame_;
  now_ = engine.clock().real_time;
  // Another engine, or one started again (its clock no later than at the last frame drawn): its objects have
  // nothing to do with the last ones. A frame drawn twice shows its screens settled the second time.
  if (&engine != last_engine_ || now_ <= last_drawn_) {
    transitions_.clear();
    // A last frame this far back makes panel_opacity() treat each fade as complete, so the first
    // screens appear at once instead of fading in.
    last_drawn_ = -1.0e9;
    last_engine_ = &engine;
  }
  for (const auto& canvas : canvases) draw_canvas(*canvas, view, hovered);
  // Panels no longer met (a canvas or a parent was hidden, or they are gone) start afresh when they return.
  std::erase_if(transitions_, [this](const auto& entry) { return entry.second.touched != frame_; });
  // Set only after the walk, because panel_opacity() reads it as the time of the previous frame.
  last_drawn_ = now_;

  if (auto* sdk = engine.find_service<engine::MobileAdsSdk>()) {
    const AdLayout layout = layout_ads(
        *sdk, glm::vec2(static_cast<float>(view.width), static_cast<float>(view.height)), view.ad_shown_at);
    draw_ads(layout, view);
  }

  if (vertices_.empty()) return;
  // Uploaded only now, after the walk above has asked for its glyphs.
  atlas_->upload();
  // A uniform is set on the program in use, so each program must be made current for its own
  // u_screen. program_ comes last because the loop below starts from it.
  icon_program_->use();
  glUniform2f(icon_program_->uniform("u_screen"), static_cast<float>(view.width),
              static_cast<float>(view.height));
  program_->use();
  glUniform2f(program_->uniform("u_screen"), static_cast<float>(view.width), static_cast<float>(view.height));
  glUniform1i(program_->uniform("u_atlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_->texture());
  glViewport(0, 0, view.width, view.height);
  // Depth plays no part: the order of the quads alone decides what is on top.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque. Half-transparent over 1 gives
  // 0.5 + 0.5 = 1; with the colour factors it would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Replaces the whole buffer each frame; a quad takes 6 * 12 floats, or 288 bytes.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  // Quads are drawn in the order they were made, one run per change of program.
  const GlProgram* in_use = program_.get();
  for (const Run& run : runs_) {
    const GlProgram* wanted = run.icons ? icon_program_.get() : program_.get();
    // Switches only on a change, which also covers a batch that begins with icons. A run of 18
    // vertices counts as 6 triangles and 3 quads in the statistics.
    if (wanted != in_use) {
      wanted->use();
      in_use = wanted;
    }
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
    stats.add_draw(run.count / 3);
    stats.ui_quads += run.count / 6;
  }
  // Blending is switched off and the depth test on again for what follows. Culling and the scissor
  // test stay off and the last program stays in use, so later drawing must set those for itself.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace presenter
