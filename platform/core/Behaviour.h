#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Contact.h"
#include "platform/core/GuiEvent.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/MethodTable.h"
#include "platform/core/Sequence.h"

namespace engine {

class LifecycleDriver;

// A component with code: the engine calls its hooks through the lifecycle (see DESIGN.md, the engine
// contract). Every hook is optional; override what the class needs.
class Behaviour : public Component {
 public:
  Behaviour() = default;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, and its object is active in the hierarchy.
  bool is_active_and_enabled() const;

  // Demangled class name, for error lines.
  std::string class_name() const;

  // Methods that can be called or started by name. The default table is empty.
  virtual const MethodTable& methods() const;

  // Timed sequences owned by this behaviour. The first step runs inside the call. Starting on an object that
  // is not active in the hierarchy logs an error and starts nothing (an invalid handle).
  SequenceHandle start_sequence(Sequence sequence, std::string name = {});
  SequenceHandle start_sequence(std::string_view method);
  void stop_sequence(SequenceHandle handle);
  void stop_sequence(std::string_view method);
  void stop_all_sequences();
  bool is_running(SequenceHandle handle) const;

  // Named delayed calls in scaled time. Unknown names throw std::invalid_argument.
  void invoke(std::string_view method, float delay);
  void invoke_repeating(std::string_view method, float delay, float period);
  void cancel_invoke(std::string_view method);
  void cancel_invoke();
  bool is_invoking(std::string_view method) const;

  // --- hooks ---
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_first_frame() {}
  virtual void on_frame() {}
  virtual void on_after_frame() {}
  virtual void on_fixed_step() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_app_pause(bool /*paused*/) {}
  virtual void on_gui_event(const GuiEvent& /*event*/) {}
  virtual void on_trigger_enter(const Contact& /*other*/) {}
  virtual void on_trigger_stay(const Contact& /*other*/) {}
  virtual void on_trigger_exit(const Contact& /*other*/) {}
  virtual void on_collision_enter(const Contact& /*other*/) {}
  virtual void on_collision_stay(const Contact& /*other*/) {}
  virtual void on_collision_exit(const Contact& /*other*/) {}

  // Which per-frame hooks a class overrides; the engine only walks behaviours that have work in a phase.
  enum Hook : unsigned {
    kFrame = 1u << 0,
    kAfterFrame = 1u << 1,
    kFixedStep = 1u << 2,
    kAppPause = 1u << 3,
    kGuiEvent = 1u << 4,
  };
  template <class T>
  static constexpr unsigned hooks_of() {
    unsigned mask = 0;
    if (!std::is_same_v<decltype(&T::on_frame), void (Behaviour::*)()>) mask |= kFrame;
    if (!std::is_same_v<decltype(&T::on_after_frame), void (Behaviour::*)()>) mask |= kAfterFrame;
    if (!std::is_same_v<decltype(&T::on_fixed_step), void (Behaviour::*)()>) mask |= kFixedStep;
    if (!std::is_same_v<decltype(&T::on_app_pause), void (Behaviour::*)(bool)>) mask |= kAppPause;
    if (!std::is_same_v<decltype(&T::on_gui_event), void (Behaviour::*)(const GuiEvent&)>) mask |= kGuiEvent;
    return mask;
  }

  bool created() const { return Lifecycle::created(state_); }
  bool started() const { return Lifecycle::started(state_); }

 private:
  friend class LifecycleDriver;  // the one place a behaviour's lifecycle state and phase lists change
  // The driver of its engine, set when it is added to an object. Throws std::logic_error before that.
  LifecycleDriver& driver() const;

  LifecycleDriver* driver_ = nullptr;
  bool enabled_ = true;
  LifeState state_ = LifeState::New;
  unsigned hooks_ = ~0u;
  unsigned phases_ = 0;       // the engine's phase lists it is in now
  std::uint64_t serial_ = 0;  // creation order
};

}  // namespace engine
