#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// Maps build index to scene name to the function that builds the scene's objects.
class SceneRegistry {
 public:
  using Builder = std::function<void(Engine&)>;
  struct Scene {
    int index = -1;
    std::string name;
    Builder build;
  };

  // Replaces an earlier scene with the same index.
  void add(int index, std::string name, Builder build);
  const Scene* by_index(int index) const;
  const Scene* by_name(std::string_view name) const;
  int count() const { return static_cast<int>(scenes_.size()); }

 private:
  std::vector<Scene> scenes_;
};

}  // namespace engine
