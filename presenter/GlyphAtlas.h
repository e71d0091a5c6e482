#pragma once
// Glyph images rasterised on demand from the engine's font (the same bytes and the same stb_truetype face the
// text layout measures with), packed into one single-channel texture.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "presenter/Gl.h"

namespace engine {
class Font;
}

namespace presenter {

class GlyphAtlas {
 public:
  struct Glyph {
    // Bitmap box relative to the pen on the baseline, in pixels at the rasterised size (y down).
    glm::vec2 offset{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 uv_min{0.0f};
    glm::vec2 uv_max{0.0f};
    bool empty = true;  // a space: nothing to draw
  };

  explicit GlyphAtlas(const engine::Font& font, int side = 1024);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Call before a frame's glyphs are requested: starts over when the atlas is nearly full, so glyphs of
  // earlier screens do not crowd out the current one.
  void begin_frame();
  // The glyph at a whole pixel size (clamped to 4..256). Null when it does not fit this frame.
  const Glyph* glyph(char32_t codepoint, int pixel_size);
  // Uploads the glyphs added since the last call.
  void upload();

  GLuint texture() const { return texture_; }
  const engine::Font& font() const { return font_; }
  std::size_t glyph_count() const { return glyphs_.size(); }

 private:
  void reset();

  const engine::Font& font_;
  int side_;
  GLuint texture_ = 0;
  std::vector<std::uint8_t> pixels_;
  bool dirty_ = false;
  int dirty_min_y_ = 0;
  int dirty_max_y_ = 0;
  // Shelf packing: rows of glyphs, left to right.
  int shelf_x_ = 1;
  int shelf_y_ = 1;
  int shelf_height_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

}  // namespace presenter
