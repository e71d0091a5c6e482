#pragma once
// How canvases meet the window.
//
// A canvas is stretched over the whole drawable area of the window: canvas point (cx, cy) of a canvas of
// reference size (CW, CH) is drawn at window pixel (cx * W / CW, cy * H / CH), W x H being the drawable size
// in pixels, both measured from the top-left corner. A 16:9 window shows a 1920 x 1080 canvas undistorted;
// another shape stretches it, so anchored elements always stay on screen. Pointer input goes the other way
// with the reference size of the topmost canvas (the game's canvases all use the default size).

#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace presenter {

inline glm::vec2 window_to_canvas(const glm::vec2& window_px, const glm::vec2& window_size,
                                  const glm::vec2& canvas_size) {
  return {window_px.x * canvas_size.x / window_size.x, window_px.y * canvas_size.y / window_size.y};
}

inline glm::vec2 canvas_to_window(const glm::vec2& canvas_point, const glm::vec2& window_size,
                                  const glm::vec2& canvas_size) {
  return {canvas_point.x * window_size.x / canvas_size.x, canvas_point.y * window_size.y / canvas_size.y};
}

// Reference size of the topmost enabled canvas, or the default canvas size when there is none.
glm::vec2 input_canvas_size(engine::Engine& engine);

}  // namespace presenter
