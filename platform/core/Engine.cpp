#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace engine {

namespace {

Engine*& current_engine() {
  static Engine* engine = nullptr;
  return engine;
}

// Makes `engine` current for the duration of a frame or a load.
class CurrentScope {
 public:
  explicit CurrentScope(Engine* engine) : previous_(current_engine()) { current_engine() = engine; }
  ~CurrentScope() { current_engine() = previous_; }

 private:
  Engine* previous_;
};

template <class T>
void erase_value(std::vector<T*>& v, const T* value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

Engine::Engine(EngineConfig config) : config_(config), time_base_(config.frame_delta, config.fixed_delta) {
  clock_.fixed_delta = config_.fixed_delta;
  Random::set_seed(config_.seed);
  previous_current_ = current_engine();
  current_engine() = this;
}

Engine::~Engine() {
  {
    CurrentScope scope(this);
    for (GameObject* root : std::vector<GameObject*>(roots_)) destroy(*root);
    // Behaviours destroyed now may request further destroys; process until nothing is left.
    process_destroys();
    for (auto& s : sequences_)
      if (s->handle) s->handle.destroy();
    sequences_.clear();
    delayed_.clear();
    objects_.clear();
    // Services go last, newest first: objects may still use them while they are destroyed.
    while (!services_.empty()) services_.pop_back();
  }
  if (current_engine() == this) current_engine() = previous_current_;
}

Engine& Engine::current() {
  if (!current_engine()) throw std::logic_error("no engine is running");
  return *current_engine();
}

bool Engine::has_current() { return current_engine() != nullptr; }

// ---------------------------------------------------------------- objects

GameObject& Engine::create_object(std::string name) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  register_object(std::move(object));
  root_added(ref);
  return ref;
}

void Engine::register_object(std::unique_ptr<GameObject> object) {
  objects_.push_back(std::move(object));
  scene_changed();
}

void Engine::root_added(GameObject& object) {
  roots_.push_back(&object);
  if (building_) built_roots_.push_back(&object);
}

void Engine::root_removed(GameObject& object) { erase_value(roots_, &object); }

void Engine::destroy(GameObject& object) {
  if (object.destroy_requested_) return;
  object.destroy_requested_ = true;
  destroy_requests_.push_back(&object);
}

void Engine::destroy(Component& component) {
  if (component.destroy_requested_) return;
  component.destroy_requested_ = true;
  destroy_requests_.push_back(&component);
}

void Engine::destroy(GameObject& object, float delay_seconds) {
  timed_destroys_.push_back({Handle<GameObject>(object), scaled_now_, time_base_.ticks(delay_seconds)});
}

namespace {

// Each object followed by its descendants, depth first, into one list.
void append_depth_first(const std::vector<GameObject*>& objects, std::vector<GameObject*>& out) {
  for (GameObject* o : objects) {
    out.push_back(o);
    append_depth_first(o->children(), out);
  }
}

// Visits the objects active in the hierarchy in all_objects() order until `visit` returns true. Nothing
// under an inactive object is active, so inactive subtrees are skipped whole.
template <class F>
bool visit_active(const std::vector<GameObject*>& objects, F& visit) {
  for (GameObject* o : objects) {
    if (!o->active_in_hierarchy()) continue;
    if (visit(*o) || visit_active(o->children(), visit)) return true;
  }
  return false;
}

}  // namespace

std::vector<GameObject*> Engine::all_objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  append_depth_first(roots_, out);
  return out;
}

Handle<GameObject> Engine::find(std::string_view name) const {
  Handle<GameObject> found;
  auto match = [&](GameObject& o) {
    if (o.name() != name) return false;
    found = Handle<GameObject>(&o);
    return true;
  };
  visit_active(roots_, match);
  return found;
}

Handle<GameObject> Engine::find_with_tag(std::string_view tag) const {
  Handle<GameObject> found;
  auto match = [&](GameObject& o) {
    if (o.tag() != tag) return false;
    found = Handle<GameObject>(&o);
    return true;
  };
  visit_active(roots_, match);
  return found;
}

std::vector<Handle<GameObject>> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<Handle<GameObject>> out;
  auto collect = [&](GameObject& o) {
    if (o.tag() == tag) out.emplace_back(&o);
    return false;
  };
  visit_active(roots_, collect);
  return out;
}

void Engine::take_moved_objects(std::vector<Handle<GameObject>>& out) {
  out.clear();
  out.swap(moved_objects_);
  for (const auto& h : out) {
    if (GameObject* o = h.get()) {
      o->listed_moved_ = false;
      // Settled now, so that its next change, or its parent's, lists it again.
      (void)o->world();
    }
  }
}

// ---------------------------------------------------------------- lifecycle

void Engine::report_failure(Behaviour& behaviour, const char* what, std::string_view error) {
  const std::string where = behaviour.attached() ? behaviour.object().path() : std::string("(detached)");
  Log::error(fmt::format("{} on '{}' failed in {}: {}", behaviour.class_name(), where, what, error));
}

void Engine::component_attached(GameObject& object, Component& component) {
  (void)object;
  (void)component;
}

void Engine::behaviour_attached(Behaviour& b, unsigned hooks) {
  b.hooks_ = hooks;
  b.serial_ = next_behaviour_serial_++;
  behaviours_.push_back(&b);
  if (hooks & Behaviour::kFrame) frame_list_.push_back(&b);
  if (hooks & Behaviour::kAfterFrame) after_frame_list_.push_back(&b);
  if (hooks & Behaviour::kFixedStep) fixed_list_.push_back(&b);
  if (hooks & Behaviour::kAppPause) pause_list_.push_back(&b);
  if (hooks & Behaviour::kGuiEvent) gui_list_.push_back(&b);
  // While a scene is being built, creation calls wait until every object of the scene exists.
  if (!building_ && b.object().active_in_hierarchy()) create_and_enable(b);
}

void Engine::create_and_enable(Behaviour& b) {
  if (b.destroy_requested_) return;
  if (!b.created_) {
    b.created_ = true;
    guarded(b, "on_create", [&] { b.on_create(); });
  }
  if (b.enabled_ && !b.enable_delivered_ && b.object().active_in_hierarchy() && !b.destroy_requested_) {
    b.enable_delivered_ = true;
    list_for_start(b);
    guarded(b, "on_enable", [&] { b.on_enable(); });
  }
}

void Engine::list_for_start(Behaviour& b) {
  if (b.started_ || b.start_listed_) return;
  b.start_listed_ = true;
  // Kept in creation order; nearly always an append.
  auto at = pending_start_.end();
  while (at != pending_start_.begin() && (*(at - 1))->serial_ > b.serial_) --at;
  pending_start_.insert(at, &b);
  start_list_changed_ = true;
}

void Engine::behaviour_enabled_changed(Behaviour& b) {
  if (building_ || !b.created_ || !b.object().active_in_hierarchy()) return;
  if (b.enabled_ && !b.enable_delivered_) {
    b.enable_delivered_ = true;
    list_for_start(b);
    guarded(b, "on_enable", [&] { b.on_enable(); });
  } else if (!b.enabled_ && b.enable_delivered_) {
    b.enable_delivered_ = false;
    guarded(b, "on_disable", [&] { b.on_disable(); });
  }
}

void Engine::hierarchy_changed(GameObject& object) {
  scene_changed();
  std::vector<GameObject*> changed;
  object.refresh_active_flags(changed);
  if (building_) return;
  // Callbacks may flip objects again; each step re-checks the object's state before acting on it.
  std::vector<Handle<GameObject>> handles(changed.begin(), changed.end());
  for (auto& h : handles) {
    GameObject* o = h.get();
    if (!o || o->destroy_requested_) continue;
    if (o->active_in_hierarchy())
      activate(*o);
    else
      deactivate(*o);
  }
}

void Engine::activate(GameObject& object) {
  Handle<GameObject> keep(object);
  for (int i = 0; keep && i < object.component_count(); ++i) {
    if (!object.active_in_hierarchy()) return;
    if (auto* b = dynamic_cast<Behaviour*>(&object.component(i))) create_and_enable(*b);
  }
}

void Engine::deactivate(GameObject& object) {
  Handle<GameObject> keep(object);
  for (int i = 0; keep && i < object.component_count(); ++i) {
    if (object.active_in_hierarchy()) return;
    auto* b = dynamic_cast<Behaviour*>(&object.component(i));
    if (b && b->enable_delivered_) {
      b->enable_delivered_ = false;
      guarded(*b, "on_disable", [&] { b->on_disable(); });
    }
  }
  // Leaving the active hierarchy ends the object's sequences for good.
  if (keep && !object.active_in_hierarchy() && !sequences_.empty()) {
    stop_sequences_where([&](const SequenceState& s) {
      return ObjectRegistry::instance().alive(s.owner) && &s.owner_ptr->object() == &object;
    });
  }
}

// ---------------------------------------------------------------- sequences

SequenceHandle Engine::start_sequence(Behaviour& owner, Sequence sequence, std::string name) {
  if (!sequence.valid()) {
    Log::error(
        fmt::format("{} on '{}': cannot start an empty sequence", owner.class_name(), owner.object().path()));
    return {};
  }
  if (!owner.object().active_in_hierarchy() || owner.destroy_requested_) {
    Log::error(fmt::format("{} on '{}': sequence{}{} not started because the object is inactive",
                           owner.class_name(), owner.object().path(), name.empty() ? "" : " ", name));
    return {};  // `sequence` destroys the coroutine
  }
  auto state = std::make_unique<SequenceState>();
  state->id = next_sequence_id_++;
  state->handle = sequence.release();
  state->owner = owner.id();
  state->owner_ptr = &owner;
  state->name = std::move(name);
  SequenceState& ref = *state;
  sequences_.push_back(std::move(state));
  const SequenceHandle handle{ref.id};
  // The first step runs now, inside the start call.
  step_sequence(ref);
  return handle;
}

void Engine::step_sequence(SequenceState& s) {
  auto& promise = s.handle.promise();
  if (promise.origin.valid() && !ObjectRegistry::instance().alive(promise.origin)) {
    s.stopped = true;
    return;
  }
  promise.wait = {};
  s.running = true;
  s.handle.resume();
  s.running = false;
  if (promise.error) {
    std::string message = "unknown exception";
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
    }
    promise.error = nullptr;
    const std::string what = s.name.empty() ? std::string("a sequence") : "sequence " + s.name;
    if (ObjectRegistry::instance().alive(s.owner)) report_failure(*s.owner_ptr, what.c_str(), message);
    s.stopped = true;
  }
  if (s.handle.done()) s.stopped = true;
}

bool Engine::sequence_due(const SequenceState& s) const {
  const SequenceWait& w = s.handle.promise().wait;
  if (clock_.frame <= w.frame) return false;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::ScaledSeconds:
      return TimeBase::reached(scaled_now_.since(w.start), w.ticks);
    case WaitKind::RealSeconds:
      return TimeBase::reached(real_now_.since(w.start), w.ticks);
    case WaitKind::Until:
      return !w.until || w.until();
  }
  return true;
}

void Engine::run_sequences() {
  const std::size_t n = sequences_.size();
  for (std::size_t i = 0; i < n; ++i) {
    SequenceState* s = sequences_[i].get();
    if (s->stopped || s->running) continue;
    if (!ObjectRegistry::instance().alive(s->owner)) {
      s->stopped = true;
      continue;
    }
    bool due = false;
    guarded(*s->owner_ptr, "a sequence's wait condition", [&] { due = sequence_due(*s); });
    if (due) step_sequence(*s);
  }
}

void Engine::stop_sequences_where(const std::function<bool(const SequenceState&)>& predicate) {
  for (auto& s : sequences_)
    if (!s->stopped && predicate(*s)) s->stopped = true;
}

bool Engine::sequence_running(SequenceHandle handle) const {
  for (const auto& s : sequences_)
    if (s->id == handle.id) return !s->stopped;
  return false;
}

int Engine::running_sequence_count() const {
  return static_cast<int>(
      std::count_if(sequences_.begin(), sequences_.end(), [](const auto& s) { return !s->stopped; }));
}

void NextFrame::await_suspend(Sequence::CoroutineHandle h) const {
  const Engine& e = Engine::current();
  h.promise().wait = {WaitKind::NextFrame, e.scaled_now_, 0.0, e.clock_.frame, {}};
}

void WaitSeconds::await_suspend(Sequence::CoroutineHandle h) const {
  const Engine& e = Engine::current();
  h.promise().wait = {
      WaitKind::ScaledSeconds, e.scaled_now_, e.time_base_.ticks(seconds), e.clock_.frame, {}};
}

void WaitRealSeconds::await_suspend(Sequence::CoroutineHandle h) const {
  const Engine& e = Engine::current();
  h.promise().wait = {WaitKind::RealSeconds, e.real_now_, e.time_base_.ticks(seconds), e.clock_.frame, {}};
}

void WaitUntil::await_suspend(Sequence::CoroutineHandle h) const {
  const Engine& e = Engine::current();
  h.promise().wait = {WaitKind::Until, e.scaled_now_, 0.0, e.clock_.frame, condition};
}

// ---------------------------------------------------------------- delayed calls

void Engine::add_delayed_call(Behaviour& target, std::string_view method, float delay, float period) {
  const MethodTable::Call* call = target.methods().find_call(method);
  if (!call)
    throw std::invalid_argument(
        fmt::format("{} has no method \"{}\" to call by name", target.class_name(), method));
  if (period == 0.0f)
    throw std::invalid_argument(fmt::format("repeating call of \"{}\" needs a period above 0", method));
  auto dc = std::make_unique<DelayedCall>();
  dc->target = target.id();
  dc->target_ptr = &target;
  dc->method = std::string(method);
  dc->call = *call;
  dc->origin = scaled_now_;
  dc->delay = time_base_.ticks(delay);
  dc->period = period < 0.0f ? -1.0 : time_base_.ticks(period);
  dc->frame = clock_.frame;
  delayed_.push_back(std::move(dc));
}

void Engine::cancel_delayed_calls(const Behaviour& target, std::string_view method, bool all) {
  for (auto& dc : delayed_)
    if (dc->target == target.id() && (all || dc->method == method)) dc->cancelled = true;
}

bool Engine::has_delayed_call(const Behaviour& target, std::string_view method) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const auto& dc) {
    return !dc->cancelled && dc->target == target.id() && dc->method == method;
  });
}

int Engine::pending_call_count() const {
  return static_cast<int>(std::count_if(delayed_.begin(), delayed_.end(), [](const auto& dc) {
    return !dc->cancelled && ObjectRegistry::instance().alive(dc->target);
  }));
}

void Engine::run_delayed_calls() {
  const std::size_t n = delayed_.size();
  for (std::size_t i = 0; i < n; ++i) {
    DelayedCall* dc = delayed_[i].get();
    // Delayed calls fire whether or not the object is active or the behaviour enabled.
    int fired = 0;
    // The n-th call of a repeating call is due at delay + (n - 1) periods from the start, reckoned afresh
    // each time so that it never drifts.
    const double elapsed = scaled_now_.since(dc->origin);
    while (
        !dc->cancelled && ObjectRegistry::instance().alive(dc->target) && clock_.frame > dc->frame &&
        TimeBase::reached(elapsed, dc->delay + static_cast<double>(dc->calls) * std::max(dc->period, 0.0)) &&
        fired < 1000) {
      ++fired;
      ++dc->calls;
      if (dc->period < 0.0) dc->cancelled = true;
      Behaviour& target = *dc->target_ptr;
      guarded(target, dc->method.c_str(), [&] { dc->call(target); });
    }
  }
}

// ---------------------------------------------------------------- frames

void Engine::run_frame() { run_frame(config_.frame_delta); }

void Engine::run_frames(int count) {
  for (int i = 0; i < count && !quit_requested_; ++i) run_frame();
}

void Engine::run_seconds(double real_seconds) {
  const int frames = static_cast<int>(real_seconds / config_.frame_delta + 0.5);
  run_frames(frames);
}

template <class Call>
void Engine::walk(std::vector<Behaviour*>& list, Call call, const char* what) {
  // Behaviours added during the walk join in the next frame; removals only happen at the end of a frame.
  const std::size_t n = list.size();
  Behaviour* const* items = list.data();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = items[i];
    if (b->started_ && b->enabled_ && b->object().active_in_hierarchy() && !b->destroy_requested_)
      guarded(*b, what, [&] { call(*b); });
    items = list.data();  // a callback may have added behaviours to the list
  }
}

void Engine::run_start_calls() {
  if (pending_start_.empty()) return;
  // In creation order. A first-frame call may enable a behaviour created earlier or later than the one
  // called, or free behaviours by loading a scene at once: the walk goes on after the last serial called, so
  // a behaviour listed further on still starts in this frame. Behaviours created during the walk join next
  // frame.
  const std::uint64_t limit = next_behaviour_serial_;
  std::size_t i = 0;
  while (i < pending_start_.size()) {
    Behaviour* b = pending_start_[i];
    if (b->serial_ >= limit) break;
    if (b->started_ || !b->created_ || !b->enabled_ || !b->object().active_in_hierarchy() ||
        b->destroy_requested_) {
      ++i;
      continue;
    }
    const std::uint64_t serial = b->serial_;
    b->started_ = true;
    start_list_changed_ = false;
    guarded(*b, "on_first_frame", [&] { b->on_first_frame(); });
    if (start_list_changed_) {
      i = static_cast<std::size_t>(
          std::upper_bound(pending_start_.begin(), pending_start_.end(), serial,
                           [](std::uint64_t s, const Behaviour* x) { return s < x->serial_; }) -
          pending_start_.begin());
    } else {
      ++i;
    }
  }
  // Only behaviours that can start stay listed. One that was disabled or deactivated meanwhile (its
  // on_disable delivered) is listed again by its next on_enable.
  pending_start_.erase(std::remove_if(pending_start_.begin(), pending_start_.end(),
                                      [](Behaviour* b) {
                                        const bool drop =
                                            b->started_ || b->destroy_requested_ || !b->enable_delivered_;
                                        if (drop) b->start_listed_ = false;
                                        return drop;
                                      }),
                       pending_start_.end());
}

void Engine::run_frame(float real_delta) {
  CurrentScope scope(this);
  real_delta = std::clamp(real_delta, 0.0f, config_.max_frame_delta);
  // The configured frame is exactly its whole ticks; a host's measured frame is what it measured.
  const double real_ticks =
      real_delta == config_.frame_delta ? time_base_.frame_ticks() : time_base_.ticks(real_delta);
  const double scaled_ticks =
      clock_.scale == 1.0f ? real_ticks : real_ticks * static_cast<double>(clock_.scale);
  ++clock_.frame;
  real_now_.advance(real_ticks);
  scaled_now_.advance(scaled_ticks);
  clock_.real_delta = real_delta;
  clock_.delta = static_cast<float>(time_base_.seconds(scaled_ticks));
  clock_.time = time_base_.seconds(scaled_now_);
  clock_.real_time = time_base_.seconds(real_now_);
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->frame_begin();

  fixed_accumulator_ += scaled_ticks;
  const double step_ticks = time_base_.fixed_ticks();
  int steps = 0;
  while (step_ticks > 0.0 && TimeBase::reached(fixed_accumulator_, step_ticks)) {
    if (steps == config_.max_fixed_steps_per_frame) {
      fixed_accumulator_ = 0.0;
      break;
    }
    fixed_accumulator_ = std::max(0.0, fixed_accumulator_ - step_ticks);
    ++fixed_steps_;
    clock_.fixed_time = time_base_.seconds(static_cast<double>(fixed_steps_) * step_ticks);
    clock_.in_fixed_step = true;
    walk(
        fixed_list_, [](Behaviour& b) { b.on_fixed_step(); }, "on_fixed_step");
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->fixed_step(clock_.fixed_delta);
    clock_.in_fixed_step = false;
    ++steps;
  }

  run_start_calls();
  walk(
      frame_list_, [](Behaviour& b) { b.on_frame(); }, "on_frame");
  tweens_.update(clock_.delta, clock_.real_delta);
  run_sequences();
  run_delayed_calls();
  walk(
      after_frame_list_, [](Behaviour& b) { b.on_after_frame(); }, "on_after_frame");
  deliver_gui_events();
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->frame_end();
  end_of_frame();
}

void Engine::deliver_gui_events() {
  if (gui_events_.empty()) return;
  std::vector<GuiEvent> events;
  events.swap(gui_events_);
  for (const GuiEvent& e : events) {
    const std::size_t n = gui_list_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = gui_list_[i];
      if (b->started_ && b->enabled_ && b->object().active_in_hierarchy() && !b->destroy_requested_)
        guarded(*b, "on_gui_event", [&] { b->on_gui_event(e); });
    }
  }
}

void Engine::end_of_frame() {
  if (!timed_destroys_.empty()) {
    auto due =
        std::stable_partition(timed_destroys_.begin(), timed_destroys_.end(), [&](const TimedDestroy& t) {
          return t.object && !TimeBase::reached(scaled_now_.since(t.start), t.ticks);
        });
    std::vector<TimedDestroy> now(due, timed_destroys_.end());
    timed_destroys_.erase(due, timed_destroys_.end());
    for (auto& t : now)
      if (t.object) destroy(*t.object);
  }
  process_destroys();
  if (pending_scene_) {
    const int index = *pending_scene_;
    pending_scene_.reset();
    do_load(index);
  }
}

void Engine::process_destroys() {
  while (!destroy_requests_.empty()) {
    std::vector<Object*> batch;
    batch.swap(destroy_requests_);
    std::vector<GameObject*> doomed;  // every object going, each once: requested subtrees, depth first
    std::vector<Component*> dead_components;
    // Mark everything first and tell every behaviour, while everything still exists.
    for (Object* o : batch) {
      if (auto* g = dynamic_cast<GameObject*>(o)) {
        if (!g->doomed_) mark_doomed(*g, doomed);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) mark_dying(*b);
        dead_components.push_back(c);
      }
    }
    auto farewell = [&](Behaviour& b) {
      if (b.farewell_given_) return;
      b.farewell_given_ = true;
      if (b.enable_delivered_) {
        b.enable_delivered_ = false;
        guarded(b, "on_disable", [&] { b.on_disable(); });
      }
      if (b.created_) guarded(b, "on_destroy", [&] { b.on_destroy(); });
    };
    for (Component* c : dead_components)
      if (auto* b = dynamic_cast<Behaviour*>(c)) farewell(*b);
    // By index: a farewell may create objects, never destroy them before the next batch.
    for (std::size_t i = 0; i < doomed.size(); ++i) {
      GameObject* s = doomed[i];
      for (int k = 0; k < s->component_count(); ++k)
        if (auto* b = dynamic_cast<Behaviour*>(&s->component(k))) farewell(*b);
    }
    compact();
    // Now free them: handles read as empty from here on.
    for (Component* c : dead_components) {
      GameObject* owner = c->object_;
      if (!owner || owner->doomed_) continue;  // goes with its object
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }),
                 list.end());
    }
    if (!doomed.empty()) unlink_doomed(doomed);
    dying_.clear();
  }
}

void Engine::mark_dying(Behaviour& b) {
  if (b.dying_) return;
  b.dying_ = true;
  dying_.push_back(&b);
}

void Engine::mark_doomed(GameObject& top, std::vector<GameObject*>& doomed) {
  // Depth first, each object before its children, without recursion (deep trees) or a list per level.
  std::vector<GameObject*> stack{&top};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->doomed_) continue;
    o->doomed_ = true;
    o->destroy_requested_ = true;
    doomed.push_back(o);
    for (int k = 0; k < o->component_count(); ++k) {
      Component& c = o->component(k);
      c.destroy_requested_ = true;
      if (auto* b = dynamic_cast<Behaviour*>(&c)) mark_dying(*b);
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

void Engine::unlink_doomed(const std::vector<GameObject*>& doomed) {
  scene_changed();
  // One pass over each list that loses members, however many go.
  std::vector<GameObject*> parents;
  bool any_root = false;
  for (GameObject* g : doomed) {
    GameObject* parent = g->parent_;
    if (!parent) {
      any_root = true;
    } else if (!parent->doomed_ && !parent->losing_children_) {
      parent->losing_children_ = true;
      parents.push_back(parent);
    }
  }
  auto gone = [](const GameObject* o) { return o->doomed_; };
  for (GameObject* p : parents) {
    p->children_.erase(std::remove_if(p->children_.begin(), p->children_.end(), gone), p->children_.end());
    p->losing_children_ = false;
  }
  if (any_root) roots_.erase(std::remove_if(roots_.begin(), roots_.end(), gone), roots_.end());
  if (!built_roots_.empty())
    built_roots_.erase(std::remove_if(built_roots_.begin(), built_roots_.end(), gone), built_roots_.end());
  for (GameObject* g : doomed) g->parent_ = nullptr;
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& p) { return p->doomed_; }),
                 objects_.end());
}

void Engine::compact() {
  auto drop = [&](std::vector<Behaviour*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](Behaviour* b) { return b->dying_; }), list.end());
  };
  if (!dying_.empty()) {
    drop(behaviours_);
    drop(pending_start_);
    start_list_changed_ = true;
    drop(frame_list_);
    drop(after_frame_list_);
    drop(fixed_list_);
    drop(pause_list_);
    drop(gui_list_);
    for (auto& s : sequences_)
      if (ObjectRegistry::instance().alive(s->owner) && s->owner_ptr->dying_) s->stopped = true;
    for (auto& dc : delayed_)
      if (ObjectRegistry::instance().alive(dc->target) && dc->target_ptr->dying_) dc->cancelled = true;
  }
  // Sequences whose code belongs to a destroyed behaviour end too (checked when they would next run).
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](auto& s) {
                                    if (!s->stopped || s->running) return false;
                                    s->handle.destroy();
                                    return true;
                                  }),
                   sequences_.end());
  delayed_.erase(
      std::remove_if(delayed_.begin(), delayed_.end(), [](const auto& dc) { return dc->cancelled; }),
      delayed_.end());
}

// ---------------------------------------------------------------- scenes

void Engine::load_scene(int build_index) {
  if (!scenes_.by_index(build_index)) {
    Log::error(fmt::format("cannot load scene {}: no scene has that build index", build_index));
    return;
  }
  pending_scene_ = build_index;
}

void Engine::load_scene(std::string_view name) {
  const SceneRegistry::Scene* s = scenes_.by_name(name);
  if (!s) {
    Log::error(fmt::format("cannot load scene \"{}\": no scene has that name", name));
    return;
  }
  pending_scene_ = s->index;
}

void Engine::load_scene_now(int build_index) {
  if (!scenes_.by_index(build_index)) {
    Log::error(fmt::format("cannot load scene {}: no scene has that build index", build_index));
    return;
  }
  CurrentScope scope(this);
  do_load(build_index);
}

void Engine::do_load(int build_index) {
  const SceneRegistry::Scene* scene = scenes_.by_index(build_index);
  if (!scene) return;
  for (auto& hook : scene_load_hooks_) hook();
  for (GameObject* root : std::vector<GameObject*>(roots_))
    if (!root->keep_alive_) destroy(*root);
  process_destroys();
  compact();

  active_scene_index_ = scene->index;
  active_scene_name_ = scene->name;
  building_ = true;
  built_roots_.clear();
  const SceneRegistry::Builder build = scene->build;  // the builder may register scenes
  try {
    build(*this);
  } catch (const std::exception& e) {
    Log::error(fmt::format("building scene \"{}\" failed: {}", active_scene_name_, e.what()));
  }
  building_ = false;
  // Everything exists now: creation calls for active objects, in hierarchy order.
  std::vector<Handle<GameObject>> order;
  for (GameObject* root : std::vector<GameObject*>(built_roots_)) {
    order.emplace_back(root);
    for (GameObject* d : root->descendants()) order.emplace_back(d);
  }
  built_roots_.clear();
  for (auto& h : order)
    if (GameObject* o = h.get(); o && o->active_in_hierarchy() && !o->destroy_requested_) activate(*o);
}

// ---------------------------------------------------------------- app

void Engine::set_app_paused(bool paused) {
  CurrentScope scope(this);
  app_paused_ = paused;
  for (auto& hook : pause_hooks_) hook(paused);
  const std::size_t n = pause_list_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = pause_list_[i];
    if (b->created_ && b->enabled_ && b->object().active_in_hierarchy() && !b->destroy_requested_)
      guarded(*b, "on_app_pause", [&] { b->on_app_pause(paused); });
  }
}

void Engine::quit() {
  if (quit_requested_) return;
  quit_requested_ = true;
  for (auto& hook : quit_hooks_) hook();
}

}  // namespace engine
