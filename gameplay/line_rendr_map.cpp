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
  // The scene is searched again only when the handle reads empty or the scene changed since the last search.
  if (!ppplayer || engine().scene_version() != player_seen_) {
    ppplayer = engine().find_with_tag("Player");
    player_seen_ = engine().scene_version();
  }
  lineRenderer->set_position(1, ppplayer->position());
  lineRenderer->set_position(0, points[point_numbr]->position());
}
