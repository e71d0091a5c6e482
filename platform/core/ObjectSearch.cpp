#include "platform/core/ObjectSearch.h"

namespace engine {

Handle<GameObject> ObjectSearch::named(std::string_view name) const {
  return first_active([name](const GameObject& o) { return o.name() == name; });
}

Handle<GameObject> ObjectSearch::tagged(std::string_view tag) const {
  auto search = [&] { return first_active([tag](const GameObject& o) { return o.tag() == tag; }); };
  // Game code asks for its few tags every frame; the answer stands until the tag version moves.
  if (tag == kUntagged) return search();
  const std::uint64_t version = graph_.tag_version();
  for (TagAnswer& answer : tag_answers_)
    if (answer.tag == tag) {
      if (answer.version != version) {
        answer.version = version;
        answer.found = search();
      }
      return answer.found;
    }
  if (tag_answers_.size() >= 32) tag_answers_.clear();  // a bound for callers that make up tags
  tag_answers_.push_back({std::string(tag), version, search()});
  return tag_answers_.back().found;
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
