#pragma once

#include <cstdint>

namespace presenter {

// What the last frame cost the GPU, counted at every draw call.
struct FrameStats {
  int draw_calls = 0;
  std::int64_t triangles = 0;
  int cameras = 0;
  int instances = 0;  // scene meshes drawn (renderers, plus vehicle wheels)
  int particles = 0;
  int ui_quads = 0;
  int samples = 1;  // per pixel of the 3D picture: more than 1 when it was multisampled

  void add_draw(std::int64_t triangle_count) {
    ++draw_calls;
    triangles += triangle_count;
  }
};

}  // namespace presenter
