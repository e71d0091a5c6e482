#include "app/autopilot/ShownCamera.h"

#include <cstddef>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace haulroute {

const engine::Camera* ShownCamera::get(const engine::Engine& engine) {
  if (!searched_ || made_ != engine::Camera::made_so_far())
    search(engine);
  else if (version_ != engine.scene_version())
    pick_on_active(engine);
  // Cameras draw in ascending depth, then in the order they were made: the last full-screen one drawn
  // covers the others.
  const engine::Camera* shown = nullptr;
  for (std::size_t i = 0; i < on_active_.size(); ++i) {
    const engine::Camera* camera = on_active_[i].get();
    if (!camera) {
      // One is gone: the list is taken again and looked through from the start.
      search(engine);
      shown = nullptr;
      i = static_cast<std::size_t>(-1);
      continue;
    }
    if (!camera->is_active_and_enabled()) continue;
    const engine::ViewportRect& v = camera->viewport();
    if (v.width < 0.99f || v.height < 0.99f) continue;
    if (!shown || camera->depth() > shown->depth() ||
        (camera->depth() == shown->depth() && camera->creation_order() > shown->creation_order()))
      shown = camera;
  }
  return shown;
}

void ShownCamera::search(const engine::Engine& engine) {
  made_ = engine::Camera::made_so_far();
  cameras_ = engine.find_components<engine::Camera>(true);
  searched_ = true;
  ++searches_;
  pick_on_active(engine);
}

void ShownCamera::pick_on_active(const engine::Engine& engine) {
  version_ = engine.scene_version();
  on_active_.clear();
  // One gone meanwhile is left out: no camera has been made since the search, so none can take its place.
  for (const auto& camera : cameras_)
    if (const engine::Camera* c = camera.get(); c && c->object().active_in_hierarchy())
      on_active_.push_back(camera);
}

}  // namespace haulroute
