/*
 * Chooses the reference size for pointer mapping, using the default when no canvas exists or the
 * front one has a zero or negative side.
 */
#include "presenter/CanvasMapping.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiInput.h"

namespace presenter {

glm::vec2 input_canvas_size(engine::Engine& engine) {
  const auto canvases = engine.service<engine::UiInput>().canvases();
  if (canvases.empty()) return engine::Canvas::kDefaultSize;
  const glm::vec2 size = canvases.front()->size();
  return size.x > 0.0f && size.y > 0.0f ? size : engine::Canvas::kDefaultSize;
}

}  // namespace presenter
