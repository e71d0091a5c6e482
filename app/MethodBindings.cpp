/*
 * Looks up bound methods by name: find() scans components first and bindings second, so the first
 * matching live component wins even if a later component matches an earlier binding.
 */
#include "app/MethodBindings.h"

namespace haulroute {

MethodBindings::Match MethodBindings::find(const engine::GameObject& object, std::string_view method) const {
  for (int i = 0; i < object.component_count(); ++i) {
    engine::Component& component = object.component(i);
    if (component.destroy_requested()) continue;
    for (const Binding& binding : bindings_)
      if (binding.method == method)
        if (engine::Behaviour* behaviour = binding.as_bound_class(component)) return {behaviour, &binding};
  }
  return {};
}

bool MethodBindings::knows(std::string_view method) const {
  for (const Binding& binding : bindings_)
    if (binding.method == method) return true;
  return false;
}

}  // namespace haulroute
