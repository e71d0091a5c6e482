/*
 * Loads a scene at once or from a single pending request, where a later valid request replaces an
 * earlier one. Both ways end in load(), which swaps the scenes and then activates the new objects.
 */
#include "platform/core/SceneLoader.h"

#include <exception>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/LifecycleDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneGraph.h"

namespace engine {

namespace {

bool known(const SceneRegistry& scenes, int build_index) {
  if (scenes.by_index(build_index)) return true;
  Log::error(fmt::format("cannot load scene {}: no scene has that build index", build_index));
  return false;
}

}  // namespace

SceneLoader::SceneLoader(Engine& engine, Host& host, SceneGraph& graph, LifecycleDriver& lifecycle)
    : engine_(engine), host_(host), graph_(graph), lifecycle_(lifecycle) {}

bool SceneLoader::request(int build_index) {
  if (!known(scenes_, build_index)) return false;
  requested_ = build_index;
  return true;
}

bool SceneLoader::request(std::string_view name) {
  const SceneRegistry::Scene* s = scenes_.by_name(name);
  if (!s) {
    Log::error(fmt::format("cannot load scene \"{}\": no scene has that name", name));
    return false;
  }
  requested_ = s->index;
  return true;
}

bool SceneLoader::load_now(int build_index) {
  if (!known(scenes_, build_index)) return false;
  load(build_index);
  return true;
}

void SceneLoader::load_requested() {
  if (!requested_) return;
  const int index = *requested_;
  // Cleared before loading, so a request made by a hook, the builder or a creation call survives
  // for the next load_requested().
  requested_.reset();
  load(index);
}

void SceneLoader::load(int build_index) {
  const SceneRegistry::Scene* scene = scenes_.by_index(build_index);
  if (!scene) return;
  for (auto& hook : load_hooks_) hook();
  host_.unload_scene();

  // Set before the build, so the builder already sees the new scene as the active one.
  active_index_ = scene->index;
  active_name_ = scene->name;
  const SceneRegistry::Builder build = scene->build;  // the builder may register scenes
  built_.clear();
  graph_.collect_new_roots(&built_);
  lifecycle_.hold_calls(true);
  try {
    build(engine_);
  } catch (const std::exception& e) {
    // A failed build is not undone: the objects made before the exception stay and are activated
    // below.
    Log::error(fmt::format("building scene \"{}\" failed: {}", active_name_, e.what()));
  }
  lifecycle_.hold_calls(false);
  graph_.collect_new_roots(nullptr);
  // Everything exists now: creation calls for active objects, in hierarchy order.
  std::vector<Handle<GameObject>> order;
  for (GameObject* root : std::vector<GameObject*>(built_))
    GameObject::visit_subtree(*root, [&](GameObject& o) {
      // Kept as handles, since a creation call may destroy objects that come later in the order.
      order.emplace_back(&o);
      return true;
    });
  // Collecting has stopped, so freed roots no longer leave this list; it is emptied before
  // creation calls can destroy any.
  built_.clear();
  // Checked at each object's turn, because an earlier creation call may have deactivated it or
  // asked for its destruction.
  for (auto& h : order)
    if (GameObject* o = h.get(); o && o->active_in_hierarchy() && !o->destroy_requested())
      lifecycle_.activate(*o);
}

}  // namespace engine
