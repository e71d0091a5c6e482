#pragma once
// The camera the player looks through: of the enabled cameras on active objects, the last full-screen one
// drawn (the highest depth, ties to the one made last). The scene's cameras, shown or not, are kept between
// frames and searched for again only when a camera has been made since or a kept one is gone, so a frame
// costs a look at each camera instead of a walk of the whole scene. Of those, only the ones on active objects
// are looked at each frame: an object comes into or goes out of the active hierarchy only with a move of the
// scene's version, and the list is sorted out again then.

#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace haulroute {

class ShownCamera {
 public:
  // Null when no full-screen camera is on.
  const engine::Camera* get(const engine::Engine& engine);
  // How many times the scene was searched (for tests).
  int searches() const { return searches_; }

 private:
  void search(const engine::Engine& engine);
  // Keeps the cameras on objects active in the hierarchy now.
  void pick_on_active(const engine::Engine& engine);

  std::vector<engine::Handle<engine::Camera>> cameras_;
  std::vector<engine::Handle<engine::Camera>> on_active_;
  std::uint64_t made_ = 0;
  std::uint64_t version_ = 0;  // the scene's version when on_active_ was picked
  bool searched_ = false;
  int searches_ = 0;
};

}  // namespace haulroute
