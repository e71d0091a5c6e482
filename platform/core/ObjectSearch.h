#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneGraph.h"

namespace engine {

// Searches over the objects active in the hierarchy, roots in order, each object before its descendants.
// Nothing under an inactive object is active, so inactive subtrees are skipped whole.
class ObjectSearch {
 public:
  explicit ObjectSearch(const SceneGraph& graph) : graph_(graph) {}

  Handle<GameObject> named(std::string_view name) const;
  Handle<GameObject> tagged(std::string_view tag) const;
  std::vector<Handle<GameObject>> all_tagged(std::string_view tag) const;

  // First component of the type on an active object.
  template <class T>
  Handle<T> first_component() const {
    Handle<T> found;
    auto match = [&](GameObject& o) { return static_cast<bool>(found = o.get_component<T>()); };
    visit_active(roots(), match);
    return found;
  }
  // Every component of the type on active objects, or on every object when `include_inactive`.
  template <class T>
  std::vector<Handle<T>> components(bool include_inactive) const {
    std::vector<Handle<T>> out;
    for (GameObject* root : roots())
      GameObject::visit_subtree(*root, [&](GameObject& o) {
        if (!include_inactive && !o.active_in_hierarchy()) return false;
        for (auto& h : o.get_components<T>()) out.push_back(h);
        return true;
      });
    return out;
  }

 private:
  const std::vector<GameObject*>& roots() const { return graph_.roots(); }
  // The first active object, in search order, that `wanted` accepts.
  template <class Wanted>
  Handle<GameObject> first_active(Wanted wanted) const {
    Handle<GameObject> found;
    auto match = [&](GameObject& o) {
      if (!wanted(o)) return false;
      found = Handle<GameObject>(&o);
      return true;
    };
    visit_active(roots(), match);
    return found;
  }
  // Visits the active objects in order until `visit` returns true; returns whether it did.
  template <class F>
  static bool visit_active(const std::vector<GameObject*>& objects, F& visit) {
    for (GameObject* o : objects) {
      if (!o->active_in_hierarchy()) continue;
      if (visit(*o) || visit_active(o->children(), visit)) return true;
    }
    return false;
  }

  const SceneGraph& graph_;
  // What tagged() found for each tag other than "Untagged", kept while the graph's tag version stays.
  struct TagAnswer {
    std::string tag;
    std::uint64_t version = 0;
    Handle<GameObject> found;
  };
  mutable std::vector<TagAnswer> tag_answers_;
};

}  // namespace engine
