#pragma once
// The minimap line: from one of the level's map points to the player.

#include <cstdint>
#include <vector>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {
class LineRenderer;
}  // namespace engine

class line_rendr_map : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

 private:
  engine::Handle<engine::LineRenderer> lineRenderer;

 public:
  // Per level index, the parent of that level's map points.
  engine::Array<Object> All_Levels_Points;
  engine::Array<Object> points;

 private:
  std::vector<engine::math::Vec3> vP;  // declared, unused

 public:
  Object points_selctd;
  std::int32_t seg = 0;  // declared, unused
  std::int32_t level_number = 0;
  // Which map point the line starts from.
  std::int32_t point_numbr = 0;
  Object ppplayer;

  void on_first_frame() override;
  void on_frame() override;

 private:
  std::uint64_t player_seen_ = 0;  // the engine's scene version when ppplayer was looked up
};
