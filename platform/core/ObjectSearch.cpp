#include "platform/core/ObjectSearch.h"

namespace engine {

Handle<GameObject> ObjectSearch::named(std::string_view name) const {
  Handle<GameObject> found;
  auto match = [&](GameObject& o) {
    if (o.name() != name) return false;
    found = Handle<GameObject>(&o);
    return true;
  };
  visit_active(roots(), match);
  return found;
}

Handle<GameObject> ObjectSearch::tagged(std::string_view tag) const {
  Handle<GameObject> found;
  auto match = [&](GameObject& o) {
    if (o.tag() != tag) return false;
    found = Handle<GameObject>(&o);
    return true;
  };
  visit_active(roots(), match);
  return found;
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
