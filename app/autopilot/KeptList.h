#pragma once
// What a scene-wide search found, kept between frames. The search runs again only when the scene has changed
// since the last one (an object created, destroyed, activated, deactivated, re-parented, renamed or
// re-tagged: the engine's scene version moves) or when one of the kept handles reads empty, so the list is
// always the one a new search would give, without walking the scene every frame.

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace haulroute {

template <class T>
class KeptList {
 public:
  // The kept list, or `search()`'s (a std::vector<engine::Handle<T>>) when it may be out of date.
  template <class Search>
  const std::vector<engine::Handle<T>>& get(const engine::Engine& engine, Search&& search) {
    // An object is freed only with a move of the scene's version, so a kept list of objects is whole while
    // the version stays; a component can go on its own, so each kept one is looked at.
    const bool stale = !searched_ || version_ != engine.scene_version() ||
                       (!std::is_same_v<T, engine::GameObject> &&
                        std::any_of(items_.begin(), items_.end(), [](const auto& h) { return h.empty(); }));
    if (stale) {
      items_ = std::forward<Search>(search)();
      version_ = engine.scene_version();
      searched_ = true;
      ++searches_;
    }
    return items_;
  }
  // How many times the search ran (for tests).
  int searches() const { return searches_; }

 private:
  std::vector<engine::Handle<T>> items_;
  std::uint64_t version_ = 0;
  bool searched_ = false;
  int searches_ = 0;
};

}  // namespace haulroute
