/*
 * Paints small tiling pictures from a texture's name. pattern_for() picks a pattern by the words
 * in the name, and generate_texture() calls shade() for each pixel, multiplies the result by the
 * tint and stores it as bytes. shade() takes both u, v across the tile, for shapes that must meet
 * at the edges, and the pixel's own coordinates, for grain. The randomness is hashed from
 * coordinates and fixed seeds, so a name, size and tint give the same picture each time.
 */
#include "presenter/TexturePatterns.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace presenter {

namespace {

float hash(int x, int y, int seed) {
  // The arithmetic is unsigned because overflow is intended here and would be undefined for int.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps 24 bits, which a float holds exactly; the result runs from 0 to 1, both included.
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise that wraps at `period` cells, so the textures tile.
float noise(float x, float y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const auto at = [&](int cx, int cy) {
    // The double modulo also brings negative cells into range: -1 becomes period - 1. With a
    // period of 8, x = 7.5 blends cell 7 with cell 0, which is what joins the right edge to the
    // left.
    return hash(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
  };
  // Smoothstep weights are flat at both ends, so cell borders do not show as creases.
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Two octaves over the unit square (u, v in [0, 1)).
float fractal(float u, float v, int cells, int seed) {
  // Each octave's period equals its scale, which the tiling depends on. The weights add up to 1,
  // so the result stays within 0 to 1.
  return 0.65f * noise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells, seed) +
         0.35f *
             noise(u * static_cast<float>(cells * 4), v * static_cast<float>(cells * 4), cells * 4, seed + 1);
}

glm::vec3 shade(TexturePattern pattern, float u, float v, int px, int py) {
  using glm::mix;
  using glm::vec3;
  switch (pattern) {
    case TexturePattern::Asphalt: {
      const float n = fractal(u, v, 8, 11);
      // About 7 pixels in 100 become bright specks.
      const float grit = hash(px, py, 3) > 0.93f ? 0.12f : 0.0f;
      return vec3(0.24f + 0.1f * n + grit);
    }
    case TexturePattern::Grass: {
      const float n = fractal(u, v, 6, 21);
      const float blade = hash(px, py, 5);
      return mix(vec3(0.2f, 0.42f, 0.14f), vec3(0.36f, 0.6f, 0.22f), n) * (0.85f + 0.3f * blade);
    }
    case TexturePattern::Dirt: {
      const float n = fractal(u, v, 6, 31);
      return mix(vec3(0.36f, 0.26f, 0.16f), vec3(0.55f, 0.42f, 0.28f), n) * (0.9f + 0.2f * hash(px, py, 7));
    }
    case TexturePattern::Tread: {
      // Bars across the track, eight per tile: scrolling the v offset makes them run.
      const float bar = std::fmod(v * 8.0f, 1.0f);
      const float lug = bar < 0.35f ? 1.0f : 0.0f;
      // Dims the bars near both sides of the track.
      const float edge = (u < 0.08f || u > 0.92f) ? 0.6f : 1.0f;
      return vec3(0.16f + 0.22f * lug * edge + 0.03f * hash(px, py, 9));
    }
    case TexturePattern::Wood: {
      // 24 half-waves are 12 whole ones across the tile, so the grain meets at the edges; the
      // noise bends the lines.
      const float grain = 0.5f + 0.5f * std::sin((u * 24.0f + 3.0f * fractal(u, v, 4, 41)) * 3.14159f);
      return mix(vec3(0.4f, 0.26f, 0.14f), vec3(0.6f, 0.42f, 0.25f), grain);
    }
    case TexturePattern::Concrete: {
      const float n = fractal(u, v, 5, 51);
      return vec3(0.58f + 0.16f * n + 0.05f * hash(px, py, 13));
    }
    case TexturePattern::Snow: {
      const float n = fractal(u, v, 6, 61);
      return mix(vec3(0.86f, 0.9f, 0.97f), vec3(1.0f), n);
    }
    case TexturePattern::Water: {
      const float w = 0.5f + 0.5f * std::sin((v * 10.0f + 2.0f * fractal(u, v, 4, 71)) * 6.2831853f);
      return mix(vec3(0.12f, 0.3f, 0.5f), vec3(0.22f, 0.46f, 0.66f), w);
    }
    case TexturePattern::Brick: {
      const float row = std::floor(v * 8.0f);
      // Odd rows shift by half a brick. At u = 0.125 an odd row has 0.5 + 0.5 = 1.0, a joint,
      // while an even row has 0.5, the middle of a brick. An even number of rows keeps the bond
      // going from tile to tile.
      const float shifted = u * 4.0f + (static_cast<int>(row) % 2 == 0 ? 0.0f : 0.5f);
      const bool mortar = std::fmod(v * 8.0f, 1.0f) < 0.12f || std::fmod(shifted, 1.0f) < 0.06f;
      return mortar ? vec3(0.78f, 0.76f, 0.72f)
                    : vec3(0.62f, 0.26f, 0.18f) * (0.85f + 0.3f * hash(px, py, 17));
    }
    case TexturePattern::Stripes: {
      // Four diagonal pairs fit the tile exactly, so the stripes carry on into the next one.
      const bool dark = std::fmod(u + v, 0.25f) < 0.125f;
      return dark ? vec3(0.1f) : vec3(0.98f, 0.8f, 0.1f);
    }
    case TexturePattern::Checker: {
      // u = 0.3, v = 0.2 falls in cell 2, 1: the sum 3 is odd, so it is dark.
      const bool dark = (static_cast<int>(u * 8.0f) + static_cast<int>(v * 8.0f)) % 2 == 1;
      return dark ? vec3(0.08f) : vec3(0.96f);
    }
    case TexturePattern::Chevron: {
      // The offset grows from 0 in the middle to a whole band at either side, which bends the
      // bands into a V and still lets them tile.
      const float c = std::fmod(v * 4.0f + std::fabs(u - 0.5f) * 2.0f, 1.0f);
      return c < 0.45f ? vec3(1.0f) : vec3(0.55f);
    }
    case TexturePattern::Plain:
      break;
  }
  return glm::vec3(0.94f + 0.06f * hash(px, py, 1));
}

}  // namespace

TexturePattern pattern_for(std::string_view texture_name) {
  std::string name(texture_name);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The first word found wins, so "grass_track" is Grass. Keep the 24 in step with the list: spare
  // entries would hold null words, which find() must not be given.
  static const std::array<std::pair<const char*, TexturePattern>, 24> kWords = {{
      {"asphalt", TexturePattern::Asphalt},   {"road", TexturePattern::Asphalt},
      {"tarmac", TexturePattern::Asphalt},    {"grass", TexturePattern::Grass},
      {"lawn", TexturePattern::Grass},        {"dirt", TexturePattern::Dirt},
      {"mud", TexturePattern::Dirt},          {"sand", TexturePattern::Dirt},
      {"tread", TexturePattern::Tread},       {"track", TexturePattern::Tread},
      {"wood", TexturePattern::Wood},         {"bark", TexturePattern::Wood},
      {"concrete", TexturePattern::Concrete}, {"stone", TexturePattern::Concrete},
      {"rock", TexturePattern::Concrete},     {"snow", TexturePattern::Snow},
      {"ice", TexturePattern::Snow},          {"water", TexturePattern::Water},
      {"brick", TexturePattern::Brick},       {"stripe", TexturePattern::Stripes},
      {"hazard", TexturePattern::Stripes},    {"checker", TexturePattern::Checker},
      {"finish", TexturePattern::Checker},    {"arrow", TexturePattern::Chevron},
  }};
  for (const auto& [word, pattern] : kWords)
    if (name.find(word) != std::string::npos) return pattern;
  return TexturePattern::Plain;
}

Pixels generate_texture(std::string_view texture_name, int width, int height, const glm::vec4& tint) {
  Pixels out;
  // Zero and negative sizes become 4, so the buffer is never empty.
  out.width = std::clamp(width, 4, 512);
  out.height = std::clamp(height, 4, 512);
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  const TexturePattern pattern = pattern_for(texture_name);
  const auto byte = [](float f) {
    // Adding 0.5 rounds to the nearest byte instead of down: 0.5 becomes 128.
    return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  std::size_t at = 0;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Samples at pixel centres, so u and v stay strictly between 0 and 1: a width of 4 gives
      // 0.125 to 0.875.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(out.width);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(out.height);
      const glm::vec3 c = shade(pattern, u, v, x, y) * glm::vec3(tint);
      out.rgba[at++] = byte(c.r);
      out.rgba[at++] = byte(c.g);
      out.rgba[at++] = byte(c.b);
      // Opacity comes from the tint alone; the patterns give only colour.
      out.rgba[at++] = byte(tint.a);
    }
  }
  return out;
}

}  // namespace presenter
