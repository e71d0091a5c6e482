/*
 * Moves the world on one frame at a time: run_frame advances the clocks, pays out fixed steps,
 * then takes behaviours, tweens and timed work through their phases. Destroys, scene loads and GUI
 * events asked for meanwhile wait in queues that are emptied after the after-frame calls. The
 * destroy queue and the scene loader call back into the engine as their host, so unloading a scene
 * goes through the same batches as destroying one object.
 */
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
  // The old pointer is read before it is replaced, so scopes nest: a frame of one engine run
  // inside another's leaves the outer one current again.
  explicit CurrentScope(Engine* engine) : previous_(current_engine()) { current_engine() = engine; }
  ~CurrentScope() { current_engine() = previous_; }

 private:
  Engine* previous_;
};

}  // namespace

// The parts receive the engine while later members do not exist yet, so their constructors must
// not reach through it to anything declared after them.
Engine::Engine(EngineConfig config)
    : config_(config),
      time_(config.frame_delta, config.fixed_delta),
      sequences_(*this, time_, clock_),
      delayed_(*this, time_, clock_),
      lifecycle_(*this, sequences_, delayed_),
      graph_(*this, lifecycle_, destroys_),
      search_(graph_),
      loader_(*this, *this, graph_, lifecycle_) {
  clock_.fixed_delta = config_.fixed_delta;
  Random::set_seed(config_.seed);
  previous_current_ = current_engine();
  current_engine() = this;
}

Engine::~Engine() {
  {
    CurrentScope scope(this);
    for (GameObject* root : std::vector<GameObject*>(roots())) destroy(*root);
    // Behaviours destroyed now may request further destroys; the queue goes on until nothing is left.
    destroys_.flush(*this);
    sequences_.clear();
    delayed_.clear();
    graph_.clear();
    // Services go last: objects may still use them while they are destroyed.
    services_.clear();
  }
  if (current_engine() == this) current_engine() = previous_current_;
}

Engine& Engine::current() {
  if (!current_engine()) throw std::logic_error("no engine is running");
  return *current_engine();
}

bool Engine::has_current() { return current_engine() != nullptr; }

GameObject& Engine::create_object(std::string name) { return graph_.create(std::move(name), nullptr); }

void Engine::destroy(GameObject& object) { destroys_.request(object); }

void Engine::destroy(Component& component) {
  // A behaviour asked to go is called no more; it hears of it at the end of the frame.
  if (destroys_.request(component))
    if (auto* b = ComponentCast<Behaviour>::cast(&component)) lifecycle_.doomed(*b);
}

void Engine::destroy(GameObject& object, float delay_seconds) {
  // The wait counts scaled ticks: at scale 0.5 a 2 second delay takes 4 real seconds, and at scale
  // 0 it does not run down.
  destroys_.request_later(object, time_.scaled(), time_.base().ticks(delay_seconds));
}

void Engine::report_failure(Behaviour& behaviour, const char* what, std::string_view error) {
  const std::string where = behaviour.attached() ? behaviour.object().path() : std::string("(detached)");
  Log::error(fmt::format("{} on '{}' failed in {}: {}", behaviour.class_name(), where, what, error));
}

int Engine::running_sequence_count() const { return sequences_.count(); }

int Engine::pending_call_count() const { return delayed_.count(); }

// ---------------------------------------------------------------- frames

void Engine::run_frame() { run_frame(config_.frame_delta); }

void Engine::run_frames(int count) {
  for (int i = 0; i < count && !quit_requested(); ++i) run_frame();
}

void Engine::run_seconds(double real_seconds) {
  // Rounds to the nearest whole frame: at 0.02 s a frame, 0.075 s gives 3.75 + 0.5, cut to 4
  // frames, and 0.005 s gives none.
  const int frames = static_cast<int>(real_seconds / config_.frame_delta + 0.5);
  run_frames(frames);
}

void Engine::run_frame(float real_delta) {
  CurrentScope scope(this);
  time_.advance(std::clamp(real_delta, 0.0f, config_.max_frame_delta), config_.frame_delta, clock_);
  services_.frame_begin();

  for (int steps = 0; time_.next_fixed_step(steps, config_.max_fixed_steps_per_frame, clock_); ++steps) {
    clock_.in_fixed_step = true;
    lifecycle_.fixed_step();
    services_.fixed_step(clock_.fixed_delta);
    clock_.in_fixed_step = false;
  }

  lifecycle_.first_frames();
  lifecycle_.frame();
  tweens_.update(clock_.delta, clock_.real_delta);
  sequences_.run_due();
  delayed_.run_due();
  lifecycle_.after_frame();
  deliver_gui_events();
  services_.frame_end();
  end_of_frame();
}

void Engine::deliver_gui_events() {
  if (gui_events_.empty()) return;
  std::vector<GuiEvent> events;
  // Events queued by a handler land in the emptied member and wait for the next frame, so the list
  // being walked never grows under the loop.
  events.swap(gui_events_);
  for (const GuiEvent& e : events) lifecycle_.gui_event(e);
}

void Engine::end_of_frame() {
  // Must come before the flush, or an object whose delay has just run out would live one frame
  // longer.
  destroys_.take_due(time_.scaled());
  destroys_.flush(*this);
  loader_.load_requested();
}

// Runs between the farewells and the freeing, while the owners can still be looked at to tell
// whether they are gone.
void Engine::batch_told() {
  // What the batch's behaviours owned ends with them.
  sequences_.stop_owned_if(LifecycleDriver::gone);
  delayed_.cancel_targets_if(LifecycleDriver::gone);
  sequences_.prune();
  delayed_.prune();
}

// ---------------------------------------------------------------- scenes and app

void Engine::load_scene_now(int build_index) {
  CurrentScope scope(this);
  loader_.load_now(build_index);
}

void Engine::unload_scene() {
  // Looking at roots is enough: keep_alive() makes an object a root, and gaining a parent clears
  // the flag. A kept root saves its whole subtree.
  for (GameObject* root : std::vector<GameObject*>(roots()))
    if (!root->kept_alive()) destroy(*root);
  destroys_.flush(*this);
  sequences_.prune();
  delayed_.prune();
}

void Engine::set_app_paused(bool paused) {
  CurrentScope scope(this);
  app_.set_paused(paused);
  lifecycle_.app_paused(paused);
}

}  // namespace engine
