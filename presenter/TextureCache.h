#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/render/Texture.h"
#include "presenter/Gl.h"

namespace presenter {

// GPU images for the engine's textures, generated on first use and keyed on the texture's id (a texture
// never changes once made). Images unused for a while (a scene that was left) are freed.
class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A plain white image for "no texture".
  GLuint get(const engine::Texture& texture);
  GLuint white() const { return white_; }
  // Call once per frame: frees images not used for `max_idle_frames`.
  void end_frame(int max_idle_frames = 600);
  std::size_t size() const { return images_.size(); }

 private:
  struct Entry {
    GLuint id = 0;
    std::int64_t last_used = 0;
  };
  std::unordered_map<std::uint64_t, Entry> images_;
  GLuint white_ = 0;
  std::int64_t frame_ = 0;
};

}  // namespace presenter
