/*
 * Runs tweens as a list of progress callbacks. move(), scale() and value() wrap their target in an
 * apply function and hand it to add(); update() then advances each tween's elapsed time, turns it
 * into an eased progress and calls apply. A tween that ends or is killed is only marked dead, and
 * update() removes the dead ones after its walk, so callbacks may kill tweens without shifting the
 * list under it.
 */
#include "platform/core/TweenRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

float apply_ease(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    // Overshoots before settling: at t = 0.5 it gives about 1.09, so values pass their target and
    // come back.
    case Ease::OutBack: {
      const float c1 = 1.70158f;
      const float c3 = c1 + 1.0f;
      const float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

TweenRegistry::Id TweenRegistry::add(Tween tween) {
  // Held on the heap so that a tween being updated stays in place when its callback adds another
  // and the vector grows.
  auto r = std::make_unique<Running>();
  r->id = next_id_++;
  r->tween = std::move(tween);
  const Id id = r->id;
  tweens_.push_back(std::move(r));
  return id;
}

TweenRegistry::Id TweenRegistry::move(GameObject& object, const math::Vec3& to, float duration, Ease ease) {
  return object_tween(object, object.position(), to, duration, ease, &GameObject::set_position);
}

TweenRegistry::Id TweenRegistry::scale(GameObject& object, const math::Vec3& to, float duration, Ease ease) {
  return object_tween(object, object.local_scale(), to, duration, ease, &GameObject::set_local_scale);
}

TweenRegistry::Id TweenRegistry::object_tween(GameObject& object, const math::Vec3& from,
                                              const math::Vec3& to, float duration, Ease ease,
                                              Vec3Setter set) {
  Handle<GameObject> h(object);
  Tween t;
  t.target = h;
  t.duration = duration;
  t.ease = ease;
  // The start value was read when the tween was made, so a delay does not refresh it. The object
  // is held by handle and checked on each call, since it may be destroyed before the tween ends.
  t.apply = [h, from, to, set](float k) {
    if (h) ((*h).*set)(from + (to - from) * k);
  };
  return add(std::move(t));
}

TweenRegistry::Id TweenRegistry::value(float from, float to, float duration,
                                       std::function<void(float)> setter, Ease ease) {
  Tween t;
  t.duration = duration;
  t.ease = ease;
  t.apply = [from, to, setter = std::move(setter)](float k) {
    if (setter) setter(from + (to - from) * k);
  };
  return add(std::move(t));
}

void TweenRegistry::finish(Running& r) {
  // Marked dead before the callbacks, so that one of them killing this same tween does not finish
  // it twice.
  r.dead = true;
  if (r.tween.apply) {
    // An even number of yoyo loops ends where it began: with 2 loops the second runs back, so the
    // final progress is 0, not 1. An endless tween jumps to 1.
    const bool backwards = r.tween.yoyo && r.tween.loops > 0 && r.tween.loops % 2 == 0;
    r.tween.apply(apply_ease(r.tween.ease, backwards ? 0.0f : 1.0f));
  }
  if (r.tween.on_complete) r.tween.on_complete();
}

void TweenRegistry::kill(Id id, bool complete) {
  for (auto& r : tweens_)
    if (r->id == id && !r->dead) {
      if (complete)
        finish(*r);
      else
        r->dead = true;
    }
}

void TweenRegistry::kill_target(const GameObject& object, bool complete) {
  for (auto& r : tweens_)
    if (!r->dead && r->tween.target.get() == &object) {
      if (complete)
        finish(*r);
      else
        r->dead = true;
    }
}

void TweenRegistry::kill_all(bool complete) {
  for (auto& r : tweens_) {
    if (r->dead) continue;
    if (complete)
      finish(*r);
    else
      r->dead = true;
  }
}

bool TweenRegistry::running(Id id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& r) { return r->id == id && !r->dead; });
}

int TweenRegistry::running_count() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& r) { return !r->dead; }));
}

void TweenRegistry::update(float scaled_delta, float real_delta) {
  // Tweens added by callbacks during the walk get their first update on the next call.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Running* r = tweens_[i].get();
    if (r->dead) continue;
    Tween& t = r->tween;
    // A valid id tells a target that was destroyed from a tween that never had one, which keeps
    // running.
    if (t.target.id().valid() && !t.target) {
      r->dead = true;  // its object is gone
      continue;
    }
    r->elapsed += t.real_time ? real_delta : scaled_delta;
    if (r->elapsed < t.delay) continue;
    // Keeps the division below away from zero.
    const float duration = std::max(t.duration, 1e-6f);
    float local = r->elapsed - t.delay;
    // One long frame may cover several loops: an endless tween of duration 1 with local at 2.5
    // counts two loops and goes on at 0.5. Elapsed drops by the same amount, so it stays past the
    // delay and the delay is waited out just once.
    while (local >= duration && !r->dead) {
      ++r->loops_done;
      if (t.loops >= 0 && r->loops_done >= t.loops) {
        finish(*r);
        break;
      }
      local -= duration;
      r->elapsed -= duration;
    }
    if (r->dead) continue;
    float k = local / duration;
    // Reversed before easing, so the way back retraces the same curve: a quarter into a backward
    // loop, k is 0.75.
    if (t.yoyo && r->loops_done % 2 == 1) k = 1.0f - k;
    if (t.apply) t.apply(apply_ease(t.ease, k));
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& r) { return r->dead; }),
                tweens_.end());
}

}  // namespace engine
