/*
 * Packs glyph bitmaps into a CPU copy of a texture and sends the changed rows to the GPU. A frame
 * calls begin_frame first, then glyph for its characters, then upload before drawing with the
 * texture. Glyph pointers stay valid while the map grows, but a reset invalidates them along with
 * their texture coordinates.
 */
#include "presenter/GlyphAtlas.h"

#include <algorithm>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/ui/Font.h"

namespace presenter {

namespace {
constexpr int kPadding = 1;
}

GlyphAtlas::GlyphAtlas(const engine::Font& font, int side)
    : font_(font), side_(side), pixels_(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are tightly packed bytes, so the default alignment of 4 would misread a side that is not
  // a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side_, side_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

void GlyphAtlas::reset() {
  glyphs_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shelf_x_ = shelf_y_ = kPadding;
  shelf_height_ = 0;
  dirty_ = true;
  // All rows are marked dirty so that upload also wipes the old glyphs from the texture.
  dirty_min_y_ = 0;
  dirty_max_y_ = side_;
}

void GlyphAtlas::begin_frame() {
  // With a side of 1024 this starts over once the current shelf begins below row 768.
  if (shelf_y_ > side_ * 3 / 4) reset();
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(char32_t codepoint, int pixel_size) {
  pixel_size = std::clamp(pixel_size, 4, 256);
  // The clamped size fits in the low 16 bits, so code point 65 at size 32 gives 65 * 65536 + 32 =
  // 4259872.
  const std::uint64_t key =
      (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(pixel_size);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

  const stbtt_fontinfo& info = font_.info();
  const float scale = font_.scale_for_size(static_cast<float>(pixel_size));
  const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
  Glyph g;
  const int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    // A null result is not cached, so a later call tries again.
    if (w + 2 * kPadding > side_ || h + 2 * kPadding > side_) return nullptr;
    if (shelf_x_ + w + kPadding > side_) {
      shelf_x_ = kPadding;
      shelf_y_ += shelf_height_ + kPadding;
      shelf_height_ = 0;
    }
    if (shelf_y_ + h + kPadding > side_) return nullptr;
    unsigned char* at = pixels_.data() +
                        static_cast<std::size_t>(shelf_y_) * static_cast<std::size_t>(side_) +
                        static_cast<std::size_t>(shelf_x_);
    stbtt_MakeGlyphBitmap(&info, at, w, h, side_, scale, scale, index);
    g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    const float inv = 1.0f / static_cast<float>(side_);
    g.uv_min = {static_cast<float>(shelf_x_) * inv, static_cast<float>(shelf_y_) * inv};
    g.uv_max = {static_cast<float>(shelf_x_ + w) * inv, static_cast<float>(shelf_y_ + h) * inv};
    g.empty = false;
    // The dirty range grows to cover the rows of every glyph added since the last upload.
    if (!dirty_) {
      dirty_min_y_ = shelf_y_;
      dirty_max_y_ = shelf_y_ + h;
    } else {
      dirty_min_y_ = std::min(dirty_min_y_, shelf_y_);
      dirty_max_y_ = std::max(dirty_max_y_, shelf_y_ + h);
    }
    dirty_ = true;
    shelf_x_ += w + kPadding;
    shelf_height_ = std::max(shelf_height_, h);
  }
  // Empty glyphs are stored too, which saves measuring a space again.
  return &glyphs_.emplace(key, g).first->second;
}

void GlyphAtlas::upload() {
  if (!dirty_) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int rows = dirty_max_y_ - dirty_min_y_;
  if (rows > 0)
    glTexSubImage2D(
        GL_TEXTURE_2D, 0, 0, dirty_min_y_, side_, rows, GL_RED, GL_UNSIGNED_BYTE,
        pixels_.data() + static_cast<std::size_t>(dirty_min_y_) * static_cast<std::size_t>(side_));
  dirty_ = false;
}

}  // namespace presenter
