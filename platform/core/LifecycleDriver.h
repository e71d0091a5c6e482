#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/GuiEvent.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/PhaseLists.h"

namespace engine {

class Behaviour;
class DelayedCalls;
class Engine;
class GameObject;
class SequenceScheduler;

// Takes every behaviour through its lifecycle: numbers them in creation order, makes the calls each move
// calls for, and keeps the phase lists holding exactly the behaviours each phase calls now. Whatever changes
// what a behaviour should hear (enabled, its object's activity, started, asked to go) comes through here.
class LifecycleDriver {
 public:
  LifecycleDriver(Engine& engine, SequenceScheduler& sequences, DelayedCalls& delayed);

  // While held (a scene is being built), the calls a change asks for wait: the lists follow at once, the
  // creation calls come with activate() once every object of the scene exists.
  void hold_calls(bool hold) { held_ = hold; }

  // Just added to its object; created at once when its object is active.
  void attached(Behaviour& behaviour, unsigned hooks);
  // set_enabled changed the flag.
  void enabled_changed(Behaviour& behaviour);
  // These objects went in or out of the active hierarchy.
  void objects_changed(const std::vector<GameObject*>& changed);
  // Creation and enable calls for the behaviours of an object active in the hierarchy, in component order.
  void activate(GameObject& object);

  // Its destroy flag was set: it is called no more.
  void doomed(Behaviour& behaviour) { sync(behaviour); }
  // on_disable and on_destroy, as far as its state calls for them.
  void farewell(Behaviour& behaviour) { deliver(behaviour, LifeEvent::Destroy); }
  // Told of its end (or never created), and about to be freed.
  static bool gone(const Behaviour& behaviour);
  // Goes with its object unheard (added to it by a farewell after the object's turn): off every list.
  void drop(Behaviour& behaviour);

  // The phases. Behaviours made during one join the next.
  void fixed_step();
  void first_frames();
  void frame();
  void after_frame();
  void gui_event(const GuiEvent& event);
  void app_paused(bool paused);

  // What a behaviour's own calls reach: its sequences and its delayed calls.
  SequenceScheduler& sequences() { return sequences_; }
  DelayedCalls& delayed_calls() { return delayed_; }

 private:
  void deliver(Behaviour& behaviour, LifeEvent event);
  void sync(Behaviour& behaviour);
  void create_and_enable(Behaviour& behaviour);
  void deactivate(GameObject& object);
  template <class Call>
  void walk(FramePhase phase, const char* what, Call call);

  Engine& engine_;
  SequenceScheduler& sequences_;
  DelayedCalls& delayed_;
  PhaseLists phases_;
  bool held_ = false;
  std::uint64_t next_serial_ = 1;
};

}  // namespace engine
