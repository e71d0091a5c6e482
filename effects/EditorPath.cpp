#include "effects/EditorPath.h"

void EditorPath::RebuildPath() {
  theArray.clear();
  theArray.push_back(object().handle());
  // descendants() is depth first and includes inactive objects; a waypoint counts only while it is active.
  for (engine::GameObject* o : object().descendants())
    if (o->active_in_hierarchy()) theArray.push_back(o->handle());

  path_objs.clear();
  for (const auto& t : theArray)
    if (t != &object()) path_objs.push_back(t);
}

EditorPath::Drawing EditorPath::DebugDrawing() {
  Drawing drawing;
  drawing.color = rayColor;
  RebuildPath();
  for (int i = 1; i < path_objs.Length(); ++i) {
    const engine::math::Vec3 previous = path_objs[i - 1]->position();
    const engine::math::Vec3 current = path_objs[i]->position();
    drawing.lines.push_back({previous, current});
    drawing.spheres.push_back(current);
  }
  return drawing;
}
