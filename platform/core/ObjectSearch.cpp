#include "platform/core/ObjectSearch.h"

namespace engine {

Handle<GameObject> ObjectSearch::named(std::string_view name) const {
  return first_active([name](const GameObject& o) { return o.name() == name; });
}

Handle<GameObject> ObjectSearch::tagged(std::string_view tag) const {
  return first_active([tag](const GameObject& o) { return o.tag() == tag; });
}

std::vector<Handle<GameObject>> ObjectSearch::all_tagged(std::string_view tag) const {
  std::vector<Handle<GameObject>> out;
  auto collect = [&](GameObject& o) {
    if (o.tag() == tag) out.emplace_back(&o);
    return false;
  };
  visit_active(roots(), collect);
  return out;
}

}  // namespace engine
