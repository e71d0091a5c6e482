#pragma once
// Pixels for the textures content names. A Texture carries only a name, a size and a tint; the picture is
// generated here from words in the name ("asphalt", "grass", "tread", ...), then tinted. Names with no
// known word give a plain, slightly grainy white, so the tint alone shows.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace presenter {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

enum class TexturePattern {
  Plain,
  Asphalt,
  Grass,
  Dirt,
  Tread,
  Wood,
  Concrete,
  Snow,
  Water,
  Brick,
  Stripes,
  Checker,
  Chevron,
};

TexturePattern pattern_for(std::string_view texture_name);
// Width and height are clamped to 4..512 pixels.
Pixels generate_texture(std::string_view texture_name, int width, int height, const glm::vec4& tint);

}  // namespace presenter
