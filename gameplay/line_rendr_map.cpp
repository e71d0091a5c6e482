#include "gameplay/line_rendr_map.h"

#include "gameplay/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/LineRenderer.h"

void line_rendr_map::on_first_frame() {
  level_number = engine::PreferenceStore::current().get_int(ProgressKeys::kLevel);
  points_selctd = All_Levels_Points[level_number];
  points.clear();
  for (engine::GameObject* child : points_selctd->children()) points.push_back(child->handle());
  lineRenderer = object().get_component<engine::LineRenderer>();
}

void line_rendr_map::on_frame() {
  ppplayer = engine().find_with_tag("Player");
  lineRenderer->set_position(1, ppplayer->position());
  lineRenderer->set_position(0, points[point_numbr]->position());
}
