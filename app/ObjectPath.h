#pragma once
// Object paths of the automation console: "/" followed by the names from a root object down, e.g.
// "/Canvas/Complete_Panel/Next". Every root of the loaded scenes counts, keep-alive roots included.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace haulroute {

class ObjectPath {
 public:
  // Why `path` is not a well-formed object path, or nothing when it is. "/" alone names the list of roots,
  // which only some commands accept.
  static std::optional<std::string> syntax_error(std::string_view path, bool allow_roots = false);

  // The names along a well-formed path, outermost first ("/" gives none).
  static std::vector<std::string_view> names(std::string_view path);

  // The object at `path`, or nullptr when there is none. At each level the first object with the name wins;
  // objects already being destroyed (a duplicate removing itself) are passed over.
  static engine::GameObject* find(const engine::Engine& engine, std::string_view path);

  // The path that finds `object`.
  static std::string of(const engine::GameObject& object);

  // Roots and children that are not being destroyed, in order.
  static std::vector<engine::GameObject*> live_roots(const engine::Engine& engine);
  static std::vector<engine::GameObject*> live_children(const engine::GameObject& object);
};

}  // namespace haulroute
