#pragma once
// Walks the on-foot character to a place: turns on the spot towards it, then walks while correcting the
// heading, the way a player holds "walk" and taps the turn buttons.

#include "platform/math/MathUtil.h"

namespace engine {
class FootController;
class GameObject;
}  // namespace engine

namespace haulroute {

class FootWalker {
 public:
  // One tick towards `target`. Returns true (and stands still) once within `arrive` metres of it.
  bool walk_to(engine::FootController& walker, const engine::math::Vec3& target, float arrive = 0.8f);
  static void stop(engine::FootController& walker);

  // The heading error of the last tick, degrees: positive when the target was to the right.
  float heading_error() const { return heading_error_; }

 private:
  float heading_error_ = 0.0f;
};

}  // namespace haulroute
