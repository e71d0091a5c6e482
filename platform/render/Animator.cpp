/*
 * Moves objects between two poses under the control of named boolean parameters. Each clip follows
 * one parameter: while it is true the clip's time runs forward to its duration, while it is false
 * the time runs back to zero. Each frame advances the times, and a clip whose time changed is
 * bound to its target if need be and then blended into position and Euler angles. Binding must
 * come before applying, because it finds the target and fills in start values the clip left out.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Float frame deltas do not add up exactly (100 x 0.02f is a hair under 2); ends this close count as reached.
constexpr float kTimeSlack = 1e-4f;

// Walks "A/B/C" down from `root` one direct child per segment.
Handle<GameObject> resolve_path(GameObject& root, std::string_view path) {
  // Empty segments are skipped, so "A//B" equals "A/B" and an empty path gives the root itself. A
  // child that is not found empties the handle and ends the walk.
  Handle<GameObject> at(root);
  while (!path.empty() && at) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (!segment.empty()) at = at->find_child(segment);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

}  // namespace

std::string Animator::where() const { return attached() ? object().path() : std::string("(detached)"); }

// Adding a name that exists resets its value instead of making a second entry, so names stay
// unique and find() can stop at its first match.
void Animator::add_parameter(std::string name, bool initial) {
  if (Parameter* p = find(name)) {
    p->value = initial;
    return;
  }
  parameters_.push_back(Parameter{std::move(name), initial});
}

Animator::Parameter* Animator::find(std::string_view name) {
  for (Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

bool Animator::has_parameter(std::string_view name) const { return find(name) != nullptr; }

void Animator::report_unknown(std::string_view name) const {
  // The set remembers each name, so a call repeated every frame logs one line per name.
  if (reported_names_.insert(std::string(name)).second)
    Log::error(fmt::format("Animator on '{}': no parameter \"{}\"", where(), name));
}

void Animator::set_bool(std::string_view name, bool value) {
  if (Parameter* p = find(name))
    p->value = value;
  else
    report_unknown(name);
}

bool Animator::get_bool(std::string_view name) const {
  if (const Parameter* p = find(name)) return p->value;
  report_unknown(name);
  return false;
}

void Animator::add_clip(AnimatorClip clip) {
  // A parameter that exists already keeps its value; only a new one starts false.
  if (!has_parameter(clip.parameter)) add_parameter(clip.parameter, false);
  clips_.push_back(ClipState{std::move(clip), {}, false, false, 0.0f});
  // During a scene build the target may not exist yet; creation binds it once the scene is complete.
  if (created()) bind(clips_.back(), false);
}

// A clip is bound once for good: if its target is destroyed, the path is not searched again, even
// when a new object has the same name. A failed search leaves it unbound, so a later call retries.
// `reported` limits the errors to one per clip.
bool Animator::bind(ClipState& state, bool log_failure) {
  if (state.bound) {
    if (state.target) return true;
    if (log_failure && !state.reported) {
      state.reported = true;
      Log::error(fmt::format("Animator on '{}': the target of the \"{}\" clip was destroyed", where(),
                             state.clip.parameter));
    }
    return false;
  }
  // A target given directly wins over the path.
  Handle<GameObject> target =
      state.clip.target_object ? state.clip.target_object : resolve_path(object(), state.clip.target);
  if (!target) {
    if (log_failure && !state.reported) {
      state.reported = true;
      Log::error(fmt::format("Animator on '{}': no object \"{}\" for the \"{}\" clip", where(),
                             state.clip.target, state.clip.parameter));
    }
    return false;
  }
  state.target = target;
  state.bound = true;
  AnimatorClip& c = state.clip;
  // Must run before the first apply(), which moves the target: the pose it has now becomes the one
  // the clip returns to.
  if (c.to_position && !c.from_position) c.from_position = target->local_position();
  if (c.to_euler && !c.from_euler) c.from_euler = target->local_euler_angles();
  return true;
}

void Animator::on_create() {
  for (ClipState& s : clips_) bind(s, false);
}

void Animator::on_frame() { advance(engine().clock().delta); }

void Animator::advance(float dt) {
  for (ClipState& s : clips_) {
    const Parameter* p = find(s.clip.parameter);
    const bool on = p && p->value;
    const float duration = s.clip.duration;
    const float before = s.time;
    // Written as a negation so that a NaN duration also lands here, along with zero and negative
    // ones.
    if (!(duration > 0.0f)) {
      s.time = on ? 1.0f : 0.0f;  // no duration: jump straight to the pose
    } else if (on) {
      s.time += dt;
      // With duration 2 and time 2.03, a looping clip carries on at about 0.03, while another
      // stops at exactly 2.
      if (s.time + kTimeSlack >= duration)
        s.time = s.clip.loop ? std::fmod(s.time + kTimeSlack, duration) : duration;
    } else {
      s.time -= dt;
      // Ending at exactly zero is what makes is_playing() turn false after the way back.
      if (s.time < kTimeSlack) s.time = 0.0f;
    }
    // A clip at rest does not write to its target, so other code may move it then. The time
    // advances even while no target can be bound.
    if (s.time != before && bind(s, true)) apply(s);
  }
}

void Animator::apply(ClipState& s) const {
  const AnimatorClip& c = s.clip;
  // With duration 2 and time 0.5, t is 0.25, so a move from 0 to 8 stands at 2. Without a duration
  // the time is already 0 or 1. Angles blend as plain numbers: 350 to 10 turns back through 180,
  // not across 0.
  const float t = c.duration > 0.0f ? std::clamp(s.time / c.duration, 0.0f, 1.0f) : s.time;
  GameObject& target = *s.target;
  if (c.to_position) target.set_local_position(glm::mix(*c.from_position, *c.to_position, t));
  if (c.to_euler) target.set_local_euler_angles(glm::mix(*c.from_euler, *c.to_euler, t));
}

bool Animator::is_playing(std::string_view parameter) const {
  if (!attached() || !is_active_and_enabled()) return false;
  const Parameter* p = find(parameter);
  if (!p) return false;
  for (const ClipState& s : clips_) {
    if (s.clip.parameter != parameter) continue;
    // Without a duration the time jumps to 1, so that is its end.
    const float end = s.clip.duration > 0.0f ? s.clip.duration : 1.0f;
    // When on, a looping clip always counts as playing and another until its end; when off, a clip
    // plays until it is back at zero. One such clip is enough.
    if (p->value ? (s.clip.loop || s.time < end) : s.time > 0.0f) return true;
  }
  return false;
}

// Reports the first clip added for the parameter, and 0 when there is none.
float Animator::normalized_time(std::string_view parameter) const {
  for (const ClipState& s : clips_)
    if (s.clip.parameter == parameter)
      return s.clip.duration > 0.0f ? std::clamp(s.time / s.clip.duration, 0.0f, 1.0f) : s.time;
  return 0.0f;
}

}  // namespace engine
