#include "app/autopilot/FootWalker.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot/Controls.h"
#include "app/autopilot/RouteDriver.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/FootController.h"

namespace haulroute {

bool FootWalker::walk_to(engine::FootController& walker, const engine::math::Vec3& target, float arrive) {
  const engine::GameObject& self = walker.object();
  if (ground_distance(self.position(), target) <= arrive) {
    stop(walker);
    return true;
  }
  const engine::math::Vec3 local = self.inverse_transform_point(target);
  heading_error_ = std::atan2(local.x, local.z) * engine::math::kRadToDeg;
  // Full turn when far off, easing in as the heading lines up; walk only once roughly facing it.
  Controls::walk(walker, std::abs(heading_error_) < 50.0f ? 1.0f : 0.0f,
                 std::clamp(heading_error_ / 25.0f, -1.0f, 1.0f));
  return false;
}

void FootWalker::stop(engine::FootController& walker) { Controls::walk(walker, 0.0f, 0.0f); }

}  // namespace haulroute
