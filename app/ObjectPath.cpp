/*
 * Checks object paths, splits them into names and walks the live object tree along them. find()
 * does all three in turn, starting at the engine's roots and taking the children of the last match
 * at each further name.
 */
#include "app/ObjectPath.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace haulroute {

std::optional<std::string> ObjectPath::syntax_error(std::string_view path, bool allow_roots) {
  if (path.empty() || path.front() != '/') return "an object path starts with \"/\"";
  if (path == "/") {
    if (allow_roots) return std::nullopt;
    return "\"/\" names no object; add the names from a root, e.g. /Canvas/Button";
  }
  if (path.back() == '/') return "an object path does not end with \"/\"";
  if (path.find("//") != std::string_view::npos) return "an object path has no empty names (\"//\")";
  return std::nullopt;
}

std::vector<std::string_view> ObjectPath::names(std::string_view path) {
  std::vector<std::string_view> out;
  // Starts behind the leading slash. In "/Canvas/Button" the first name covers 1 to 6, the search
  // resumes at 8, and the last name runs to the end. The views point into the caller's text, which
  // must outlive them.
  std::size_t start = 1;
  while (start < path.size()) {
    const std::size_t end = path.find('/', start);
    const std::size_t stop = end == std::string_view::npos ? path.size() : end;
    out.push_back(path.substr(start, stop - start));
    start = stop + 1;
  }
  return out;
}

std::vector<engine::GameObject*> ObjectPath::live_roots(const engine::Engine& engine) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* root : engine.roots())
    if (!root->destroy_requested()) out.push_back(root);
  return out;
}

std::vector<engine::GameObject*> ObjectPath::live_children(const engine::GameObject& object) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* child : object.children())
    if (!child->destroy_requested()) out.push_back(child);
  return out;
}

engine::GameObject* ObjectPath::find(const engine::Engine& engine, std::string_view path) {
  // Also turns "/" away, so the loop below runs at least once.
  if (syntax_error(path)) return nullptr;
  engine::GameObject* current = nullptr;
  for (std::string_view name : names(path)) {
    const std::vector<engine::GameObject*> level = current ? live_children(*current) : live_roots(engine);
    engine::GameObject* next = nullptr;
    for (engine::GameObject* candidate : level) {
      if (candidate->name() == name) {
        next = candidate;
        break;
      }
    }
    // There is no going back: if the first object of a name lacks the next one, a later sibling of
    // the same name is not tried.
    if (!next) return nullptr;
    current = next;
  }
  return current;
}

std::string ObjectPath::of(const engine::GameObject& object) {
  // Appending (not "/" + path) sidesteps a false -Wrestrict of GCC 12 at -O2.
  std::string path = "/";
  path += object.path();
  return path;
}

}  // namespace haulroute
