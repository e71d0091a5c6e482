#pragma once
// Draws the UI over the 3D picture: every enabled canvas in drawing order (lowest sort order first), each
// element's Image, highlight band, slider and Text parent first and children in index order; then the
// simulated ads (banners, and a full-screen ad with its backdrop, close control and countdowns).
//
// Panels (an element that fills its parent: a screen, a layer of controls, a dialog's shade) and canvases
// fade in over kPanelFade seconds when they appear, and fade out as long when they are hidden. The
// fade is the picture's alone, timed by the engine's unscaled clock at the frames drawn: what the game does,
// what the pointer reaches and what `layout` says are the same at once. The first frame drawn after a pause
// in drawing longer than the fade shows everything settled.
//
// Everything is collected into one vertex stream of quads and drawn with a single call: the fragment shader
// picks each quad's shape (plain, glyph, disc, ring, arrow, rounded, highlight band).

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ObjectId.h"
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
// Icon draws the Image's drawn icon (see engine::UiIcon).
enum class SpriteShape {
  Rectangle = 0,
  Glyph = 1,
  Disc = 2,
  Ring = 3,
  Arrow = 4,
  Rounded = 5,
  Band = 6,
  Icon = 7
};
SpriteShape sprite_shape(std::string_view sprite);

class UiRenderer {
 public:
  static constexpr double kPanelFade = 0.2;  // seconds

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
  // Off: panels show and hide at once.
  void set_fades(bool on) { fades_ = on; }

 private:
  void draw_canvas(const engine::Canvas& canvas, const View& view, const engine::Image* hovered);
  // `fading_out`: the object was hidden a moment ago and is drawn as it was, its children by their own flags.
  void draw_element(const engine::GameObject& object, const glm::vec2& scale, const engine::Image* hovered,
                    bool fading_out = false);
  // How much of a panel shows this frame (0 to 1); `shown` says whether it is active now.
  float panel_opacity(const engine::GameObject& panel, bool shown);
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
  std::unique_ptr<GlProgram> icon_program_;
  std::unique_ptr<GlyphAtlas> atlas_;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
  std::vector<float> vertices_;
  // Consecutive quads drawn by the same program, in drawing order.
  struct Run {
    GLint first = 0;
    GLsizei count = 0;
    bool icons = false;
  };
  std::vector<Run> runs_;

  struct Transition {
    double since = 0.0;  // when the panel's fade in or out began
    bool hidden = false;
    std::uint64_t touched = 0;  // the last frame that met the panel
  };
  std::unordered_map<engine::ObjectId, Transition> transitions_;
  std::uint64_t frame_ = 0;
  double now_ = 0.0;
  double last_drawn_ = -1.0e9;
  const engine::Engine* last_engine_ = nullptr;
  float opacity_ = 1.0f;  // multiplied into every quad's alpha
  bool fades_ = true;
};

}  // namespace presenter
