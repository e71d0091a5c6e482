#pragma once
// Draws the UI over the 3D picture: every enabled canvas in drawing order (lowest sort order first), each
// element's Image, highlight band, slider and Text parent first and children in index order; then the
// simulated ads (banners, and a full-screen ad with its backdrop, close control and countdowns).
//
// Everything is collected into one vertex stream of quads and drawn with a single call: the fragment shader
// picks each quad's shape (plain, glyph, disc, ring, arrow, rounded, highlight band).

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "presenter/FrameStats.h"
#include "presenter/Gl.h"
#include "presenter/GlProgram.h"
#include "presenter/GlyphAtlas.h"

namespace engine {
class Canvas;
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace presenter {

struct AdLayout;

// Shapes an Image sprite name stands for (by a word in the name); anything else is a plain rectangle.
enum class SpriteShape { Rectangle = 0, Glyph = 1, Disc = 2, Ring = 3, Arrow = 4, Rounded = 5, Band = 6 };
SpriteShape sprite_shape(std::string_view sprite);

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  struct View {
    int width = 0;  // drawable pixels
    int height = 0;
    std::optional<glm::vec2> pointer;  // window pixels from the top-left, for the hover highlight
    double ad_shown_at = 0.0;          // SDK clock when the current full-screen ad appeared
  };

  // Draws into the bound framebuffer over what is there.
  void render(engine::Engine& engine, const View& view, FrameStats& stats);

 private:
  void draw_canvas(const engine::Canvas& canvas, const View& view, const engine::Image* hovered);
  void draw_element(const engine::GameObject& object, const glm::vec2& scale, const engine::Image* hovered);
  void draw_text(const engine::Text& text, const glm::vec2& scale);
  void draw_ads(const AdLayout& layout, const View& view);
  // A line of text in window pixels with its top-left corner at `top_left`; returns its width.
  float label(std::string_view utf8, const glm::vec2& top_left, float pixel_size, const glm::vec4& colour);
  void label_centred(std::string_view utf8, const glm::vec2& centre, float pixel_size,
                     const glm::vec4& colour);

  void quad(const glm::vec2& min, const glm::vec2& max, const glm::vec4& colour,
            SpriteShape shape = SpriteShape::Rectangle, const glm::vec2& uv_min = glm::vec2(0.0f),
            const glm::vec2& uv_max = glm::vec2(1.0f), float param = 0.0f, float shear = 0.0f);
  void glyph_run(std::u32string_view text, glm::vec2 pen, float font_size, const glm::vec2& scale,
                 const glm::vec4& colour, bool bold, bool italic);

  std::unique_ptr<GlProgram> program_;
  std::unique_ptr<GlyphAtlas> atlas_;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
  std::vector<float> vertices_;
};

}  // namespace presenter
