#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneRegistry.h"

namespace engine {

class Engine;
class GameObject;
class LifecycleDriver;
class SceneGraph;

// Loads scenes: the old scene goes (all but the kept-alive roots), the builder makes the new one with the
// behaviours' calls held, and once every object of it exists its active objects get their creation calls in
// hierarchy order. A load asked for during a frame waits for the end of it.
class SceneLoader {
 public:
  // The engine's side of a load.
  class Host {
   public:
    // Destroys, at once, every root that is not kept alive.
    virtual void unload_scene() = 0;

   protected:
    ~Host() = default;
  };

  SceneLoader(Engine& engine, Host& host, SceneGraph& graph, LifecycleDriver& lifecycle);

  SceneRegistry& scenes() { return scenes_; }
  // Loads at the next end of frame. An unknown scene logs an error, leaves what was asked for before and
  // returns false.
  bool request(int build_index);
  bool request(std::string_view name);
  // Loads at once; an unknown scene logs an error and returns false.
  bool load_now(int build_index);
  // The load asked for, if any.
  void load_requested();
  bool requested() const { return requested_.has_value(); }

  int active_index() const { return active_index_; }
  const std::string& active_name() const { return active_name_; }
  // Run before each load, while the old scene still exists.
  void add_load_hook(std::function<void()> hook) { load_hooks_.push_back(std::move(hook)); }

 private:
  void load(int build_index);

  Engine& engine_;
  Host& host_;
  SceneGraph& graph_;
  LifecycleDriver& lifecycle_;
  SceneRegistry scenes_;
  std::optional<int> requested_;
  int active_index_ = -1;
  std::string active_name_;
  std::vector<GameObject*> built_;  // the roots of the scene being built (freed ones leave it)
  std::vector<std::function<void()>> load_hooks_;
};

}  // namespace engine
