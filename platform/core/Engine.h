#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/AppStatus.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Clock.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/DestroyQueue.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/FrameTime.h"
#include "platform/core/GameObject.h"
#include "platform/core/GuiEvent.h"
#include "platform/core/Handle.h"
#include "platform/core/LifecycleDriver.h"
#include "platform/core/ObjectSearch.h"
#include "platform/core/SceneGraph.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Sequence.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/TweenRegistry.h"

namespace engine {

struct EngineConfig {
  float frame_delta = 1.0f / 50.0f;   // real seconds per frame when the host does not say (headless)
  float fixed_delta = 0.02f;          // scaled seconds per physics step
  int max_fixed_steps_per_frame = 8;  // a slow frame drops the backlog past this
  float max_frame_delta = 0.25f;      // longer real frames are clamped (a debugger pause is not a time jump)
  std::uint32_t seed = 1;             // seed of the engine random source
  // False when nothing will ever draw this engine's frames (a headless run): work done only for the picture
  // may then be left out, as long as nothing the game reads changes.
  bool draws_frames = true;
};

// The world: the frame loop over the parts it owns (the clocks, the behaviours' lifecycle and phase lists,
// sequences, delayed calls, the destroy queue, the scene graph and its searches, scene loading, the app's
// state and the services); the methods here hand each request to its part. One frame, in
// order: advance time; fixed steps with contact events; first-frame calls; per-frame calls; tweens; timed
// sequences that are due; named delayed calls that are due; after-frame calls; GUI events; end of frame
// (deferred destroys, then a pending scene load).
class Engine : private DestroyQueue::Host, private SceneLoader::Host {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine game code runs in. Throws std::logic_error when there is none.
  static Engine& current();
  static bool has_current();

  const EngineConfig& config() const { return config_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  // --- objects ---
  // A new root object. Active; its behaviours get their creation calls as they are added (or, while a scene
  // is being built, once the whole scene exists).
  GameObject& create_object(std::string name);
  // Deferred to the end of the frame; handles read as empty from then on.
  void destroy(GameObject& object);
  void destroy(Component& component);
  void destroy(GameObject& object, float delay_seconds);
  const std::vector<GameObject*>& roots() const { return graph_.roots(); }
  // Every object, roots in creation order, each followed by its descendants depth first.
  std::vector<GameObject*> all_objects() const { return graph_.all_objects(); }
  std::size_t object_count() const { return graph_.count(); }

  // --- find (over every loaded object, keep-alive ones included) ---
  Handle<GameObject> find(std::string_view name) const { return search_.named(name); }
  Handle<GameObject> find_with_tag(std::string_view tag) const { return search_.tagged(tag); }
  std::vector<Handle<GameObject>> find_all_with_tag(std::string_view tag) const {
    return search_.all_tagged(tag);
  }
  // First component of the type on an object active in the hierarchy.
  template <class T>
  Handle<T> find_component() const {
    return search_.first_component<T>();
  }
  template <class T>
  std::vector<Handle<T>> find_components(bool include_inactive = false) const {
    return search_.components<T>(include_inactive);
  }

  // --- frames ---
  void run_frame();
  void run_frame(float real_delta);
  void run_frames(int count);
  // Runs frames of config().frame_delta until `real_seconds` have passed.
  void run_seconds(double real_seconds);

  // --- scenes ---
  SceneRegistry& scenes() { return loader_.scenes(); }
  // Deferred to the end of the frame. An unknown scene logs an error and loads nothing.
  void load_scene(int build_index) { loader_.request(build_index); }
  void load_scene(std::string_view name) { loader_.request(name); }
  // Loads at once; for start-up, outside a frame.
  void load_scene_now(int build_index);
  int active_scene_index() const { return loader_.active_index(); }
  const std::string& active_scene_name() const { return loader_.active_name(); }
  bool scene_load_pending() const { return loader_.requested(); }

  // --- app ---
  // The app goes to the background (true) or comes back (false).
  void set_app_paused(bool paused);
  bool app_paused() const { return app_.paused(); }
  // Runs the quit hooks once; the host loop stops when quit_requested() is set.
  void quit() { app_.quit(); }
  bool quit_requested() const { return app_.quit_requested(); }

  // Hooks for platform services (the preference store flushes through these).
  void add_scene_load_hook(std::function<void()> hook) { loader_.add_load_hook(std::move(hook)); }
  void add_pause_hook(std::function<void(bool)> hook) { app_.add_pause_hook(std::move(hook)); }
  void add_quit_hook(std::function<void()> hook) { app_.add_quit_hook(std::move(hook)); }

  // --- GUI events, delivered once per frame after the after-frame calls ---
  void queue_gui_event(const GuiEvent& event) { gui_events_.push_back(event); }

  TweenRegistry& tweens() { return tweens_; }

  // --- transform changes, for services that mirror poses ---
  // Objects that called watch_transform() and whose world transform changed since the last call, each once,
  // in the order they changed (destroyed ones read as empty). Clears the list.
  void take_moved_objects(std::vector<Handle<GameObject>>& out) { graph_.take_moved(out); }
  // Changes whenever any object gets a new parent.
  std::uint64_t hierarchy_version() const { return graph_.hierarchy_version(); }
  // Changes whenever what find() and find_with_tag() see may have changed: an object created, destroyed,
  // activated, deactivated, re-parented, renamed or re-tagged. Callers that keep a found object look again
  // only then.
  std::uint64_t scene_version() const { return graph_.scene_version(); }

  // --- services ---
  // Made on first use, one of each type, destroyed after every object, newest first.
  template <class T>
  T& service() {
    return services_.get<T>(*this);
  }
  template <class T>
  T* find_service() {
    return services_.find<T>();
  }

  // Runs a behaviour callback; an exception becomes one error line naming the class, the object and the
  // error, and the frame goes on.
  template <class F>
  void guarded(Behaviour& behaviour, const char* what, F&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      report_failure(behaviour, what, e.what());
    } catch (...) {
      report_failure(behaviour, what, "unknown exception");
    }
  }
  void report_failure(Behaviour& behaviour, const char* what, std::string_view error);

  // Number of sequences and delayed calls alive, for tests and diagnostics.
  int running_sequence_count() const;
  int pending_call_count() const;

 private:
  // DestroyQueue::Host
  void doomed(Behaviour& behaviour) override { lifecycle_.doomed(behaviour); }
  void farewell(Behaviour& behaviour) override { lifecycle_.farewell(behaviour); }
  void batch_told() override;
  void free_objects(const std::vector<GameObject*>& doomed) override { graph_.free(doomed); }
  // SceneLoader::Host
  void unload_scene() override;

  void deliver_gui_events();
  void end_of_frame();

  // In the order they depend on one another; destroyed in reverse.
  EngineConfig config_;
  Clock clock_;
  FrameTime time_;
  SequenceScheduler sequences_;
  DelayedCalls delayed_;
  LifecycleDriver lifecycle_;
  DestroyQueue destroys_;
  SceneGraph graph_;
  ObjectSearch search_;
  SceneLoader loader_;
  TweenRegistry tweens_;
  AppStatus app_;
  std::vector<GuiEvent> gui_events_;
  ServiceRegistry services_;
  Engine* previous_current_ = nullptr;
};

}  // namespace engine
