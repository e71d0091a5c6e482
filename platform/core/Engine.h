#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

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
#include "platform/core/SceneRegistry.h"
#include "platform/core/Sequence.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/TweenRegistry.h"

namespace engine {

struct EngineConfig {
  float frame_delta = 1.0f / 50.0f;   // real seconds per frame when the host does not say (headless)
  float fixed_delta = 0.02f;          // scaled seconds per physics step
  int max_fixed_steps_per_frame = 8;  // a slow frame drops the backlog past this
  float max_frame_delta = 0.25f;      // longer real frames are clamped (a debugger pause is not a time jump)
  std::uint32_t seed = 1;             // seed of the engine random source
};

// The world: every scene object and the frame loop over the parts it owns (the clocks, the behaviours'
// lifecycle and phase lists, sequences, delayed calls, the destroy queue, scene loading). One frame, in
// order: advance time; fixed steps with contact events; first-frame calls; per-frame calls; tweens; timed
// sequences that are due; named delayed calls that are due; after-frame calls; GUI events; end of frame
// (deferred destroys, then a pending scene load).
class Engine : private DestroyQueue::Host {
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
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every object, roots in creation order, each followed by its descendants depth first.
  std::vector<GameObject*> all_objects() const;
  std::size_t object_count() const { return objects_.size(); }

  // --- find (over every loaded object, keep-alive ones included) ---
  Handle<GameObject> find(std::string_view name) const;
  Handle<GameObject> find_with_tag(std::string_view tag) const;
  std::vector<Handle<GameObject>> find_all_with_tag(std::string_view tag) const;
  // First component of the type on an object active in the hierarchy.
  template <class T>
  Handle<T> find_component() const {
    for (GameObject* o : all_objects())
      if (o->active_in_hierarchy())
        if (auto h = o->get_component<T>()) return h;
    return {};
  }
  template <class T>
  std::vector<Handle<T>> find_components(bool include_inactive = false) const {
    std::vector<Handle<T>> out;
    for (GameObject* o : all_objects())
      if (include_inactive || o->active_in_hierarchy())
        for (auto& h : o->get_components<T>()) out.push_back(h);
    return out;
  }

  // --- frames ---
  void run_frame();
  void run_frame(float real_delta);
  void run_frames(int count);
  // Runs frames of config().frame_delta until `real_seconds` have passed.
  void run_seconds(double real_seconds);

  // --- scenes ---
  SceneRegistry& scenes() { return scenes_; }
  // Deferred to the end of the frame. An unknown scene logs an error and loads nothing.
  void load_scene(int build_index);
  void load_scene(std::string_view name);
  // Loads at once; for start-up, outside a frame.
  void load_scene_now(int build_index);
  int active_scene_index() const { return active_scene_index_; }
  const std::string& active_scene_name() const { return active_scene_name_; }
  bool scene_load_pending() const { return pending_scene_.has_value(); }

  // --- app ---
  // The app goes to the background (true) or comes back (false).
  void set_app_paused(bool paused);
  bool app_paused() const { return app_paused_; }
  // Runs the quit hooks once; the host loop stops when quit_requested() is set.
  void quit();
  bool quit_requested() const { return quit_requested_; }

  // Hooks for platform services (the preference store flushes through these).
  void add_scene_load_hook(std::function<void()> hook) { scene_load_hooks_.push_back(std::move(hook)); }
  void add_pause_hook(std::function<void(bool)> hook) { pause_hooks_.push_back(std::move(hook)); }
  void add_quit_hook(std::function<void()> hook) { quit_hooks_.push_back(std::move(hook)); }

  // --- GUI events, delivered once per frame after the after-frame calls ---
  void queue_gui_event(const GuiEvent& event) { gui_events_.push_back(event); }

  TweenRegistry& tweens() { return tweens_; }

  // --- transform changes, for services that mirror poses ---
  // Objects that called watch_transform() and whose world transform changed since the last call, each once,
  // in the order they changed (destroyed ones read as empty). Clears the list.
  void take_moved_objects(std::vector<Handle<GameObject>>& out);
  // Changes whenever any object gets a new parent.
  std::uint64_t hierarchy_version() const { return hierarchy_version_; }
  // Changes whenever what find() and find_with_tag() see may have changed: an object created, destroyed,
  // activated, deactivated, re-parented, renamed or re-tagged. Callers that keep a found object look again
  // only then.
  std::uint64_t scene_version() const { return scene_version_; }

  // --- services ---
  template <class T>
  T& service() {
    for (auto& [type, s] : services_)
      if (type == std::type_index(typeid(T))) return static_cast<T&>(*s);
    auto created = std::make_unique<T>(*this);
    T& ref = *created;
    services_.emplace_back(std::type_index(typeid(T)), std::move(created));
    return ref;
  }
  template <class T>
  T* find_service() {
    for (auto& [type, s] : services_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
    return nullptr;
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
  friend class GameObject;
  friend class Behaviour;

  // Called by GameObject and Behaviour.
  void register_object(std::unique_ptr<GameObject> object);
  void behaviour_attached(Behaviour& behaviour, unsigned hooks);
  void hierarchy_changed(const std::vector<GameObject*>& changed);
  void behaviour_enabled_changed(Behaviour& behaviour);
  void root_added(GameObject& object);
  void root_removed(GameObject& object);
  void object_moved(GameObject& object) { moved_objects_.emplace_back(object); }
  void reparented() { ++hierarchy_version_; }
  void scene_changed() { ++scene_version_; }

  // DestroyQueue::Host
  void doomed(Behaviour& behaviour) override { lifecycle_.doomed(behaviour); }
  void farewell(Behaviour& behaviour) override { lifecycle_.farewell(behaviour); }
  void batch_told() override;
  void free_objects(const std::vector<GameObject*>& doomed) override;

  void deliver_gui_events();
  void end_of_frame();
  void do_load(int build_index);

  EngineConfig config_;
  Clock clock_;
  FrameTime time_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  SequenceScheduler sequences_;
  DelayedCalls delayed_;
  LifecycleDriver lifecycle_;
  DestroyQueue destroys_;
  bool attached_while_destroying_ = false;

  SceneRegistry scenes_;
  std::optional<int> pending_scene_;
  int active_scene_index_ = -1;
  std::string active_scene_name_;
  bool building_ = false;
  std::vector<GameObject*> built_roots_;

  std::vector<Handle<GameObject>> moved_objects_;
  std::uint64_t moved_round_ = 1;  // objects list themselves once a round; take_moved_objects starts the next
  std::uint64_t hierarchy_version_ = 1;
  std::uint64_t scene_version_ = 1;

  std::vector<GuiEvent> gui_events_;
  TweenRegistry tweens_;

  bool app_paused_ = false;
  bool quit_requested_ = false;
  std::vector<std::function<void()>> scene_load_hooks_;
  std::vector<std::function<void(bool)>> pause_hooks_;
  std::vector<std::function<void()>> quit_hooks_;

  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> services_;
  Engine* previous_current_ = nullptr;
};

}  // namespace engine
