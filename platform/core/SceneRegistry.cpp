/*
 * Keeps scenes in a list searched from the front, with one entry per index.
 */
#include "platform/core/SceneRegistry.h"

#include <algorithm>

namespace engine {

void SceneRegistry::add(int index, std::string name, Builder build) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const Scene& s) { return s.index == index; });
  if (it != scenes_.end()) {
    *it = Scene{index, std::move(name), std::move(build)};
  } else {
    scenes_.push_back(Scene{index, std::move(name), std::move(build)});
  }
}

// Points into the vector, so a later add() may invalidate it or change the scene behind it.
const SceneRegistry::Scene* SceneRegistry::by_index(int index) const {
  for (const auto& s : scenes_)
    if (s.index == index) return &s;
  return nullptr;
}

// Names may repeat; the first in the list wins.
const SceneRegistry::Scene* SceneRegistry::by_name(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace engine
