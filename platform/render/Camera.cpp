#include "platform/render/Camera.h"

#include <algorithm>
#include <atomic>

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
  std::erase_if(cameras, [](const Handle<Camera>& c) { return !c || !c->is_active_and_enabled(); });
  std::stable_sort(cameras.begin(), cameras.end(), before_in_drawing_order);
  return cameras;
}

Handle<Camera> Camera::active(Engine& engine) {
  Handle<Camera> best;
  for (const Handle<Camera>& c : engine.find_components<Camera>()) {
    if (!c->is_active_and_enabled()) continue;
    if (!best || c->depth() > best->depth() ||
        (c->depth() == best->depth() && c->creation_order() < best->creation_order()))
      best = c;
  }
  return best;
}

void Camera::set_viewport(const ViewportRect& rect) {
  viewport_.x = std::clamp(rect.x, 0.0f, 1.0f);
  viewport_.y = std::clamp(rect.y, 0.0f, 1.0f);
  viewport_.width = std::clamp(rect.width, 0.0f, 1.0f - viewport_.x);
  viewport_.height = std::clamp(rect.height, 0.0f, 1.0f - viewport_.y);
}

}  // namespace engine
