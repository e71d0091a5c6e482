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

Engine::Engine(EngineConfig config)
    : config_(config),
      time_(config.frame_delta, config.fixed_delta),
      sequences_(*this, time_, clock_),
      delayed_(*this, time_, clock_),
      lifecycle_(*this, sequences_) {
  clock_.fixed_delta = config_.fixed_delta;
  Random::set_seed(config_.seed);
  previous_current_ = current_engine();
  current_engine() = this;
}

Engine::~Engine() {
  {
    CurrentScope scope(this);
    for (GameObject* root : std::vector<GameObject*>(roots_)) destroy(*root);
    // Behaviours destroyed now may request further destroys; the queue goes on until nothing is left.
    destroys_.flush(*this);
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

void Engine::root_removed(GameObject& object) { std::erase(roots_, &object); }

void Engine::destroy(GameObject& object) { destroys_.request(object); }

void Engine::destroy(Component& component) {
  // A behaviour asked to go is called no more; it hears of it at the end of the frame.
  if (destroys_.request(component))
    if (auto* b = dynamic_cast<Behaviour*>(&component)) lifecycle_.doomed(*b);
}

void Engine::destroy(GameObject& object, float delay_seconds) {
  destroys_.request_later(object, time_.scaled(), time_.base().ticks(delay_seconds));
}

std::vector<GameObject*> Engine::all_objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (GameObject* root : roots_)
    GameObject::visit_subtree(*root, [&](GameObject& o) {
      out.push_back(&o);
      return true;
    });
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
  ++moved_round_;
  // Settled now, so that its next change, or its parent's, lists it again.
  for (const auto& h : out)
    if (GameObject* o = h.get()) (void)o->position();
}

// ---------------------------------------------------------------- lifecycle

void Engine::report_failure(Behaviour& behaviour, const char* what, std::string_view error) {
  const std::string where = behaviour.attached() ? behaviour.object().path() : std::string("(detached)");
  Log::error(fmt::format("{} on '{}' failed in {}: {}", behaviour.class_name(), where, what, error));
}

void Engine::behaviour_attached(Behaviour& b, unsigned hooks) {
  // While a scene is being built, creation calls wait until every object of the scene exists.
  lifecycle_.attached(b, hooks, !building_ && b.object().active_in_hierarchy());
  if (destroys_.flushing()) attached_while_destroying_ = true;
}

void Engine::behaviour_enabled_changed(Behaviour& b) { lifecycle_.enabled_changed(b, !building_); }

void Engine::hierarchy_changed(const std::vector<GameObject*>& changed) {
  scene_changed();
  lifecycle_.objects_changed(changed, !building_);
}

int Engine::running_sequence_count() const { return sequences_.count(); }

int Engine::pending_call_count() const { return delayed_.count(); }

// ---------------------------------------------------------------- frames

void Engine::run_frame() { run_frame(config_.frame_delta); }

void Engine::run_frames(int count) {
  for (int i = 0; i < count && !quit_requested_; ++i) run_frame();
}

void Engine::run_seconds(double real_seconds) {
  const int frames = static_cast<int>(real_seconds / config_.frame_delta + 0.5);
  run_frames(frames);
}

void Engine::run_frame(float real_delta) {
  CurrentScope scope(this);
  time_.advance(std::clamp(real_delta, 0.0f, config_.max_frame_delta), config_.frame_delta, clock_);
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->frame_begin();

  for (int steps = 0; time_.next_fixed_step(steps, config_.max_fixed_steps_per_frame, clock_); ++steps) {
    clock_.in_fixed_step = true;
    lifecycle_.fixed_step();
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->fixed_step(clock_.fixed_delta);
    clock_.in_fixed_step = false;
  }

  lifecycle_.first_frames();
  lifecycle_.frame();
  tweens_.update(clock_.delta, clock_.real_delta);
  sequences_.run_due();
  delayed_.run_due();
  lifecycle_.after_frame();
  deliver_gui_events();
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->frame_end();
  end_of_frame();
}

void Engine::deliver_gui_events() {
  if (gui_events_.empty()) return;
  std::vector<GuiEvent> events;
  events.swap(gui_events_);
  for (const GuiEvent& e : events) lifecycle_.gui_event(e);
}

void Engine::end_of_frame() {
  destroys_.take_due(time_.scaled());
  destroys_.flush(*this);
  if (pending_scene_) {
    const int index = *pending_scene_;
    pending_scene_.reset();
    do_load(index);
  }
}

// ---------------------------------------------------------------- destroying

void Engine::batch_told() {
  sequences_.stop_owned_if(LifecycleDriver::gone);
  delayed_.cancel_targets_if(LifecycleDriver::gone);
  sequences_.prune();
  delayed_.prune();
}

void Engine::free_objects(const std::vector<GameObject*>& doomed) {
  scene_changed();
  auto gone = [](const GameObject* o) { return DestroyQueue::doomed(*o); };
  std::erase_if(roots_, gone);
  std::erase_if(built_roots_, gone);
  // A behaviour a farewell added to a doomed object goes with it, unheard, but off every list.
  if (attached_while_destroying_) {
    attached_while_destroying_ = false;
    for (GameObject* g : doomed)
      for (int i = 0; i < g->component_count(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(&g->component(i)); b && !LifecycleDriver::gone(*b))
          lifecycle_.drop(*b);
  }
  std::erase_if(objects_, [](const auto& p) { return DestroyQueue::let_go(*p); });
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
    if (!root->kept_alive()) destroy(*root);
  destroys_.flush(*this);
  sequences_.prune();
  delayed_.prune();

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
  for (GameObject* root : std::vector<GameObject*>(built_roots_))
    GameObject::visit_subtree(*root, [&](GameObject& o) {
      order.emplace_back(&o);
      return true;
    });
  built_roots_.clear();
  for (auto& h : order)
    if (GameObject* o = h.get(); o && o->active_in_hierarchy() && !o->destroy_requested())
      lifecycle_.activate(*o);
}

// ---------------------------------------------------------------- app

void Engine::set_app_paused(bool paused) {
  CurrentScope scope(this);
  app_paused_ = paused;
  for (auto& hook : pause_hooks_) hook(paused);
  lifecycle_.app_paused(paused);
}

void Engine::quit() {
  if (quit_requested_) return;
  quit_requested_ = true;
  for (auto& hook : quit_hooks_) hook();
}

}  // namespace engine
