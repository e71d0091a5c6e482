#pragma once
// The car swap level: the player starts in one car, drives to where the second car waits (the marker over
// it shows the way) and goes on in the second car once the swap volume has moved them over.

#include <optional>

#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {
class CarController;
class GameObject;
}  // namespace engine

namespace haulroute {

class CarSwap {
 public:
  // The marker to drive to before the swap: the first marker while it shows and the second one does not.
  static std::optional<engine::math::Vec3> approach(const engine::Handle<engine::GameObject>& first_marker,
                                                    const engine::Handle<engine::GameObject>& second_marker);

  // Follows the player's vehicle; returns true on the tick it changed from one car to another.
  bool tick(const engine::Handle<engine::CarController>& vehicle);
  bool swapped() const { return swaps_ > 0; }
  int swaps() const { return swaps_; }

 private:
  engine::Handle<engine::CarController> last_;
  int swaps_ = 0;
};

}  // namespace haulroute
