#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {

class GameObject;

// One simple motion driven by a boolean parameter. While the parameter is true the target moves from its
// start pose to the end pose over `duration` seconds and holds there (a looping clip starts over instead);
// when the parameter turns false it goes back from wherever it is to the start pose at the same speed.
// Only the parts with an end value are animated. A start value left unset is the target's local pose when
// the clip is bound (when the animator is created, or when the clip is added to a created animator).
// Euler angles are interpolated component-wise in degrees, so a clip can turn more than half a turn; give
// the end angles in the same range as the start.
struct AnimatorClip {
  std::string parameter;
  // Path of the moved object below the animator's object ("Trunk", "Arm/Blade"); empty = the object itself.
  std::string target;
  // When set, used instead of `target`.
  Handle<GameObject> target_object;
  float duration = 1.0f;
  std::optional<math::Vec3> from_position;  // local
  std::optional<math::Vec3> to_position;
  std::optional<math::Vec3> from_euler;  // local, degrees
  std::optional<math::Vec3> to_euler;
  bool loop = false;
};

// Boolean parameters and the clips they drive. Advances in scaled time in its per-frame call, so a disabled
// animator (or one on an inactive object) holds its pose. A clip writes its target's pose only in frames in
// which it moves, so other code may move a resting target freely.
class Animator : public Behaviour {
 public:
  Animator() = default;

  void add_parameter(std::string name, bool initial = false);
  bool has_parameter(std::string_view name) const;
  // An unknown name writes one error line per name and animator, and is otherwise ignored.
  void set_bool(std::string_view name, bool value);
  // An unknown name reads false, with one error line per name and animator.
  bool get_bool(std::string_view name) const;

  // Declares the clip's parameter (false) if it is new.
  void add_clip(AnimatorClip clip);
  int clip_count() const { return static_cast<int>(clips_.size()); }

  // A clip driven by `parameter` is still moving (towards its end pose, or back), on an enabled animator.
  bool is_playing(std::string_view parameter) const;
  // Progress of the first clip driven by `parameter`: 0 at the start pose, 1 at the end pose (a looping clip
  // counts from 0 up to 1 each round). 0 when no clip uses the parameter.
  float normalized_time(std::string_view parameter) const;

  void on_create() override;
  void on_frame() override;

  // Advances every clip by `dt` seconds (on_frame does this with the frame's scaled delta).
  void advance(float dt);

 private:
  struct Parameter {
    std::string name;
    bool value = false;
  };
  struct ClipState {
    AnimatorClip clip;
    Handle<GameObject> target;
    bool bound = false;
    bool reported = false;  // a bind failure has been logged
    float time = 0.0f;      // seconds from the start pose
  };

  Parameter* find(std::string_view name);
  const Parameter* find(std::string_view name) const;
  void report_unknown(std::string_view name) const;
  bool bind(ClipState& state, bool log_failure);
  void apply(ClipState& state) const;
  std::string where() const;

  std::vector<Parameter> parameters_;
  std::vector<ClipState> clips_;
  mutable std::unordered_set<std::string> reported_names_;
};

}  // namespace engine
