#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {

class GameObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

float apply_ease(Ease ease, float t);

struct Tween {
  Handle<GameObject> target;  // optional: the tween ends quietly when its target is destroyed
  float duration = 1.0f;
  float delay = 0.0f;
  Ease ease = Ease::Linear;
  int loops = 1;                      // -1 repeats forever
  bool yoyo = false;                  // every other loop runs backwards
  bool real_time = false;             // ignores the time scale
  std::function<void(float)> apply;   // receives the eased progress, 0 to 1
  std::function<void()> on_complete;  // after the last loop
};

// A small tween runner, advanced by the engine after the per-frame calls.
class TweenRegistry {
 public:
  using Id = std::uint64_t;

  Id add(Tween tween);
  Id move(GameObject& object, const math::Vec3& to, float duration, Ease ease = Ease::Linear);
  Id scale(GameObject& object, const math::Vec3& to, float duration, Ease ease = Ease::Linear);
  Id value(float from, float to, float duration, std::function<void(float)> setter, Ease ease = Ease::Linear);

  // Stops a tween; with `complete` it first jumps to its end and runs its completion.
  void kill(Id id, bool complete = false);
  void kill_target(const GameObject& object, bool complete = false);
  // Stops every running tween; without `complete` nothing jumps to its end and no completion runs.
  void kill_all(bool complete = false);
  bool running(Id id) const;
  int running_count() const;

  void update(float scaled_delta, float real_delta);

 private:
  struct Running {
    Id id;
    Tween tween;
    float elapsed = 0.0f;
    int loops_done = 0;
    bool dead = false;
  };
  using Vec3Setter = void (GameObject::*)(const math::Vec3&);
  // A tween of one of the object's vectors from `from` to `to`, written through `set` each frame.
  Id object_tween(GameObject& object, const math::Vec3& from, const math::Vec3& to, float duration, Ease ease,
                  Vec3Setter set);
  void finish(Running& r);
  std::vector<std::unique_ptr<Running>> tweens_;
  Id next_id_ = 1;
};

}  // namespace engine
