#include "platform/core/DestroyQueue.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace engine {

bool DestroyQueue::request(GameObject& object) {
  if (object.destroy_requested_) return false;
  object.destroy_requested_ = true;
  requests_.push_back({&object, &object});
  return true;
}

bool DestroyQueue::request(Component& component) {
  if (component.destroy_requested()) return false;
  GameObject::flag_destroy_requested(component);
  requests_.push_back({&component, nullptr});
  return true;
}

void DestroyQueue::request_later(GameObject& object, const TickCount& now, double ticks) {
  timed_.push_back({Handle<GameObject>(object), now, ticks});
}

void DestroyQueue::take_due(const TickCount& now) {
  if (timed_.empty()) return;
  auto due = std::stable_partition(timed_.begin(), timed_.end(), [&](const Timed& t) {
    return t.object && !TimeBase::reached(now.since(t.start), t.ticks);
  });
  std::vector<Timed> ready(due, timed_.end());
  timed_.erase(due, timed_.end());
  for (auto& t : ready)
    if (t.object) request(*t.object);
}

void DestroyQueue::flush(Host& host) {
  if (requests_.empty()) return;
  // Nested flushes (a scene loaded at once from a farewell) leave the flag to the outermost.
  const bool outer = !flushing_;
  flushing_ = true;
  // The outermost flush keeps its lists from one frame to the next: no allocation per frame, and none of the
  // large frees that make the allocator sweep its bins in the middle of a destroy.
  Batch lists;
  if (outer) lists = std::move(spare_);
  auto& [batch, objects, tops, components] = lists;
  while (!requests_.empty()) {
    batch.clear();
    objects.clear();
    tops.clear();
    components.clear();
    batch.swap(requests_);
    for (const Request& r : batch) {
      if (r.object) {
        if (!r.object->doomed_) tops.push_back(r.object);
        mark(*r.object, host, objects);
      } else if (auto* c = static_cast<Component*>(r.target)) {
        if (auto* b = ComponentCast<Behaviour>::cast(c)) host.doomed(*b);
        components.push_back(c);
      }
    }
    // Tell every behaviour while everything still exists.
    for (Component* c : components)
      if (auto* b = ComponentCast<Behaviour>::cast(c)) host.farewell(*b);
    // By index: a farewell may add objects and components, never free them before the next batch.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      GameObject* g = objects[i];
      for (std::size_t k = 0; k < g->components_.size(); ++k)
        if (auto* b = ComponentCast<Behaviour>::cast(g->components_[k].get())) host.farewell(*b);
    }
    host.batch_told();
    // Free them: handles read as empty from here on.
    for (Component* c : components) {
      if (!c->attached() || c->object().doomed_) continue;  // goes with its object
      std::erase_if(c->object().components_, [&](const auto& p) { return p.get() == c; });
    }
    if (!objects.empty()) {
      unlink(tops);
      host.free_objects(objects);
    }
  }
  if (outer) {
    flushing_ = false;
    spare_ = std::move(lists);
  }
}

void DestroyQueue::mark(GameObject& top, Host& host, std::vector<GameObject*>& doomed) {
  GameObject::visit_subtree(
      top,
      [&](GameObject& o) {
        if (o.doomed_) return false;  // marked with an earlier request of the batch, and all under it
        o.doomed_ = true;
        o.destroy_requested_ = true;
        doomed.push_back(&o);
        for (const auto& c : o.components_) {
          GameObject::flag_destroy_requested(*c);
          if (auto* b = ComponentCast<Behaviour>::cast(c.get())) host.doomed(*b);
        }
        return true;
      },
      scratch_);
}

void DestroyQueue::unlink(const std::vector<GameObject*>& tops) {
  // One pass over each list that loses children, however many go.
  std::vector<GameObject*> parents;
  for (GameObject* g : tops) {
    GameObject* parent = g->parent_;
    if (parent && !parent->doomed_ && !parent->losing_children_) {
      parent->losing_children_ = true;
      parents.push_back(parent);
    }
  }
  for (GameObject* p : parents) {
    std::erase_if(p->children_, [](const GameObject* o) { return o->doomed_; });
    p->losing_children_ = false;
  }
}

bool DestroyQueue::let_go(GameObject& object) {
  if (!object.doomed_) return false;
  // Its parent may be freed first; nothing it frees reaches up through it.
  object.parent_ = nullptr;
  return true;
}

}  // namespace engine
