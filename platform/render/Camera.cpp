/*
 * Decides which cameras draw and in what order, and keeps viewports on the screen. Each
 * default-constructed camera takes a number from one process-wide atomic counter, and that number
 * settles equal depths in both drawing_order and active. Both leave out cameras that are disabled
 * or on inactive objects.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Engine.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> cameras_made{0};
std::uint64_t next_creation_order() { return cameras_made.fetch_add(1); }

bool before_in_drawing_order(const Handle<Camera>& a, const Handle<Camera>& b) {
  if (a->depth() != b->depth()) return a->depth() < b->depth();
  return a->creation_order() < b->creation_order();
}
}  // namespace

Camera::Camera() : creation_order_(next_creation_order()) {}

std::uint64_t Camera::made_so_far() { return cameras_made.load(); }

std::vector<Handle<Camera>> Camera::drawing_order(Engine& engine) {
  return drawing_order(engine.find_components<Camera>());
}

std::vector<Handle<Camera>> Camera::drawing_order(std::vector<Handle<Camera>> cameras) {
  // Empty handles go first, because the comparisons below dereference every handle.
  std::erase_if(cameras, [](const Handle<Camera>& c) { return !c || !c->is_active_and_enabled(); });
  // A scene has a handful of cameras, asked for every frame: an insertion sort orders them as the stable
  // sort does, without the stable sort's buffer. A NaN depth orders nothing strictly, so it keeps the
  // stable sort's answer.
  const bool few = cameras.size() <= 16 && std::none_of(cameras.begin(), cameras.end(),
                                                        [](const auto& c) { return std::isnan(c->depth()); });
  if (!few) {
    std::stable_sort(cameras.begin(), cameras.end(), before_in_drawing_order);
    return cameras;
  }
  for (std::size_t i = 1; i < cameras.size(); ++i) {
    // Strictly before, so equal cameras never swap. With depths 0, 2, 1 the last is lifted out, 2
    // shifts right and 1 lands at index 1.
    if (!before_in_drawing_order(cameras[i], cameras[i - 1])) continue;
    Handle<Camera> moving = std::move(cameras[i]);
    std::size_t j = i;
    for (; j > 0 && before_in_drawing_order(moving, cameras[j - 1]); --j)
      cameras[j] = std::move(cameras[j - 1]);
    cameras[j] = std::move(moving);
  }
  return cameras;
}

Handle<Camera> Camera::active(Engine& engine) {
  Handle<Camera> best;
  for (const Handle<Camera>& c : engine.find_components<Camera>()) {
    if (!c->is_active_and_enabled()) continue;
    // On equal depth the earlier camera wins, although drawing_order puts it before the later one.
    if (!best || c->depth() > best->depth() ||
        (c->depth() == best->depth() && c->creation_order() < best->creation_order()))
      best = c;
  }
  return best;
}

void Camera::set_viewport(const ViewportRect& rect) {
  viewport_.x = std::clamp(rect.x, 0.0f, 1.0f);
  viewport_.y = std::clamp(rect.y, 0.0f, 1.0f);
  // Needs the clamped x from above: x 0.75 with width 0.5 leaves a width of 0.25.
  viewport_.width = std::clamp(rect.width, 0.0f, 1.0f - viewport_.x);
  viewport_.height = std::clamp(rect.height, 0.0f, 1.0f - viewport_.y);
}

}  // namespace engine
