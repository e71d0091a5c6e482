/*
 * Turns a texture's name, size and colour into a GL image the first time it is asked for, then
 * hands out the same image until it has gone unused too long.
 */
#include "presenter/TextureCache.h"

#include "presenter/TexturePatterns.h"

namespace presenter {

namespace {

GLuint upload(const Pixels& pixels, bool mipmaps) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter expects mipmaps, so a texture without them must set this or it
    // is incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return id;
}

}  // namespace

TextureCache::TextureCache() {
  Pixels white;
  white.width = white.height = 1;
  white.rgba = {255, 255, 255, 255};
  white_ = upload(white, false);
}

TextureCache::~TextureCache() {
  for (auto& [key, entry] : images_) glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &white_);
}

GLuint TextureCache::get(const engine::Texture& texture) {
  if (!texture) return white_;
  // Ids are good for the current frame only: end_frame() may delete one, and a later call then
  // generates it again.
  auto it = images_.find(texture.id());
  if (it == images_.end()) {
    const Pixels pixels =
        generate_texture(texture.name(), texture.width(), texture.height(), texture.colour());
    it = images_.emplace(texture.id(), Entry{upload(pixels, true), frame_}).first;
  }
  it->second.last_used = frame_;
  return it->second.id;
}

void TextureCache::end_frame(int max_idle_frames) {
  ++frame_;
  for (auto it = images_.begin(); it != images_.end();) {
    // With the default 600, an image last used in frame 100 goes when frame_ reaches 701. white_
    // is outside the map and stays.
    if (frame_ - it->second.last_used > max_idle_frames) {
      glDeleteTextures(1, &it->second.id);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace presenter
