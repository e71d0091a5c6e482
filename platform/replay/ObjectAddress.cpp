/*
 * Turns a game object into a path of names and finds the object again from such a path. of()
 * climbs from the object to its root and writes the names in reverse; find() walks down from the
 * roots, one part at a time. Both number same-named siblings in the order siblings_of() lists
 * them, so an address holds only while that order stays the same.
 */
#include "platform/replay/ObjectAddress.h"

#include <charconv>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

namespace {

std::vector<GameObject*> siblings_of(const Engine& engine, const GameObject* parent) {
  if (!parent) return engine.roots();
  std::vector<GameObject*> out;
  for (int i = 0; i < parent->child_count(); ++i) out.push_back(&parent->child(i));
  return out;
}

}  // namespace

std::string ObjectAddress::of(const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject& o = **it;
    const std::vector<GameObject*> siblings = siblings_of(Engine::current(), o.parent());
    int same = 0, mine = 0;
    for (const GameObject* s : siblings) {
      if (s->name() != o.name()) continue;
      ++same;
      if (s == &o) mine = same;
    }
    out += '/';
    out += o.name();
    // A lone object whose own name holds "#" is numbered too: "Next#2" becomes "Next#2#1", so
    // find() strips the "#1" and keeps the name whole.
    if (same > 1 || o.name().find('#') != std::string::npos) {
      out += '#';
      out += std::to_string(mine);
    }
  }
  return out;
}

GameObject* ObjectAddress::find(const Engine& engine, std::string_view address) {
  if (address.empty() || address[0] != '/') return nullptr;
  const GameObject* parent = nullptr;
  GameObject* found = nullptr;
  std::size_t at = 1;
  while (at <= address.size()) {
    std::size_t end = address.find('/', at);
    if (end == std::string_view::npos) end = address.size();
    std::string_view part = address.substr(at, end - at);
    int nth = 1;
    if (const auto hash = part.rfind('#'); hash != std::string_view::npos) {
      const auto [p, error] = std::from_chars(part.data() + hash + 1, part.data() + part.size(), nth);
      // "Door#x" and "Door#0" carry no usable number, so the whole part is taken as a name and its
      // first bearer is sought.
      if (error == std::errc() && p == part.data() + part.size() && nth >= 1)
        part = part.substr(0, hash);
      else
        nth = 1;
    }
    found = nullptr;
    int same = 0;
    for (GameObject* s : siblings_of(engine, parent))
      if (s->name() == part && ++same == nth) {
        found = s;
        break;
      }
    if (!found) return nullptr;
    parent = found;
    at = end + 1;
  }
  return found;
}

}  // namespace engine
