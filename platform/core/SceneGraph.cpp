/*
 * Creates objects, keeps the root list and raises the version counters by which cached answers are
 * known to be stale. Activity changes and new behaviours are passed on to the lifecycle driver.
 * Objects leave through free(), which clears the raw pointers to them before letting them go.
 */
#include "platform/core/SceneGraph.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/DestroyQueue.h"
#include "platform/core/GameObject.h"
#include "platform/core/LifecycleDriver.h"

namespace engine {

SceneGraph::SceneGraph(Engine& engine, LifecycleDriver& lifecycle, const DestroyQueue& destroys)
    : engine_(engine), lifecycle_(lifecycle), destroys_(destroys) {}

SceneGraph::~SceneGraph() = default;

GameObject& SceneGraph::create(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name), parent);
  GameObject& ref = *object;
  objects_.push_back(std::move(object));
  changed();
  if (!parent) root_added(ref);
  return ref;
}

std::vector<GameObject*> SceneGraph::all_objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (GameObject* root : roots_)
    GameObject::visit_subtree(*root, [&](GameObject& o) {
      out.push_back(&o);
      return true;
    });
  return out;
}

void SceneGraph::root_added(GameObject& object) {
  roots_.push_back(&object);
  if (new_roots_) new_roots_->push_back(&object);
}

void SceneGraph::root_removed(GameObject& object) { std::erase(roots_, &object); }

void SceneGraph::activity_changed(const std::vector<GameObject*>& objects) {
  changed();
  // ObjectSearch caches no answer for the "Untagged" tag, so switching only untagged objects on or
  // off leaves its cached answers valid.
  if (std::any_of(objects.begin(), objects.end(), [](const GameObject* o) { return o->tag() != kUntagged; }))
    ++tag_version_;
  lifecycle_.objects_changed(objects);
}

void SceneGraph::behaviour_attached(Behaviour& behaviour, unsigned hooks) {
  lifecycle_.attached(behaviour, hooks);
  // Tells free() that doomed objects may carry behaviours still on the lifecycle's lists; without
  // this mark it skips that scan.
  if (destroys_.flushing()) attached_while_destroying_ = true;
}

// An object destroyed after it was listed stays in `out` as an empty handle, so callers must check
// each one.
void SceneGraph::take_moved(std::vector<Handle<GameObject>>& out) {
  out.clear();
  // The caller's emptied vector becomes the new list, so its capacity is reused in the next round.
  out.swap(moved_);
  ++moved_round_;
  // Settled now, so that its next change, or its parent's, lists it again.
  for (const auto& h : out)
    if (GameObject* o = h.get()) (void)o->position();
}

void SceneGraph::free(const std::vector<GameObject*>& doomed) {
  changed();
  ++tag_version_;
  auto gone = [](const GameObject* o) { return DestroyQueue::doomed(*o); };
  std::erase_if(roots_, gone);
  if (new_roots_) std::erase_if(*new_roots_, gone);
  // A behaviour a farewell added to a doomed object goes with it, unheard, but off every list.
  if (attached_while_destroying_) {
    attached_while_destroying_ = false;
    for (GameObject* g : doomed)
      for (int i = 0; i < g->component_count(); ++i)
        if (auto* b = ComponentCast<Behaviour>::cast(&g->component(i)); b && !LifecycleDriver::gone(*b))
          lifecycle_.drop(*b);
  }
  // Comes last, because the steps above still read the doomed objects through raw pointers.
  std::erase_if(objects_, [](const auto& p) { return DestroyQueue::let_go(*p); });
}

}  // namespace engine
