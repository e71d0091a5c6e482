#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"

namespace engine {

class Behaviour;
class DestroyQueue;
class Engine;
class GameObject;
class LifecycleDriver;

// The tag every object starts with.
inline constexpr std::string_view kUntagged = "Untagged";

// Owns every scene object and keeps the engine's view of the tree: the roots in order, what changed in it
// (the hierarchy and scene versions, the watched objects that moved), and where a change must reach the
// behaviours' lifecycle. Scene objects report their own changes here.
class SceneGraph {
 public:
  SceneGraph(Engine& engine, LifecycleDriver& lifecycle, const DestroyQueue& destroys);
  ~SceneGraph();
  SceneGraph(const SceneGraph&) = delete;
  SceneGraph& operator=(const SceneGraph&) = delete;

  Engine& engine() const { return engine_; }

  // A new object, owned here: a root, or the last child of `parent`.
  GameObject& create(std::string name, GameObject* parent);
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every object, roots in order, each followed by its descendants depth first.
  std::vector<GameObject*> all_objects() const;
  std::size_t count() const { return objects_.size(); }

  // While a list is given, every object that becomes a root is also added to it (a scene being built
  // collects its roots); objects freed meanwhile leave it. nullptr stops collecting.
  void collect_new_roots(std::vector<GameObject*>* roots) { new_roots_ = roots; }

  // --- reported by the objects ---
  void root_added(GameObject& object);
  void root_removed(GameObject& object);
  void reparented() {
    ++hierarchy_version_;
    ++tag_version_;
  }
  // A name, tag or activity changed: what a search sees may differ.
  void changed() { ++scene_version_; }
  void tag_changed() {
    changed();
    ++tag_version_;
  }
  // These objects went in or out of the active hierarchy.
  void activity_changed(const std::vector<GameObject*>& objects);
  void behaviour_attached(Behaviour& behaviour, unsigned hooks);
  // A watched object's world transform changed; listed once a round.
  void moved(GameObject& object) { moved_.emplace_back(object); }
  std::uint64_t moved_round() const { return moved_round_; }

  // Hands over the moved objects listed since the last call and starts a new round.
  void take_moved(std::vector<Handle<GameObject>>& out);
  std::uint64_t hierarchy_version() const { return hierarchy_version_; }
  std::uint64_t scene_version() const { return scene_version_; }
  // Changes whenever the first active object with some tag other than "Untagged" may have changed: a tag
  // set, an object with such a tag going in or out of the active hierarchy or destroyed, a new parent.
  std::uint64_t tag_version() const { return tag_version_; }

  // The destroy queue's batch is cut from the tree: off the lists, then freed.
  void free(const std::vector<GameObject*>& doomed);
  // Frees whatever is left, at shutdown.
  void clear() { objects_.clear(); }

 private:
  Engine& engine_;
  LifecycleDriver& lifecycle_;
  const DestroyQueue& destroys_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*>* new_roots_ = nullptr;
  bool attached_while_destroying_ = false;
  std::vector<Handle<GameObject>> moved_;
  std::uint64_t moved_round_ = 1;
  std::uint64_t hierarchy_version_ = 1;
  std::uint64_t scene_version_ = 1;
  std::uint64_t tag_version_ = 1;
};

}  // namespace engine
