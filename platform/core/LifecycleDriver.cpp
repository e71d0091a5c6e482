/*
 * Turns changes of a behaviour's flag, its object's activity and the frame's progress into hook
 * calls and phase-list membership. Events go through deliver(), which looks up the move in the
 * Lifecycle table, stores the new state, lets sync() bring the lists in line and then runs the
 * hooks. The phase methods walk those same lists. Hooks can change the very objects being worked
 * on, so the loops check handles and activity again between calls.
 */
#include "platform/core/LifecycleDriver.h"

#include "platform/core/Engine.h"

namespace engine {

namespace {

// The phase lists a behaviour's overridden hooks put it in once it has started.
unsigned started_phases(unsigned hooks) {
  // FirstFrame and AppPause are absent because sync() decides them from the state.
  unsigned phases = 0;
  if (hooks & Behaviour::kFixedStep) phases |= phase_bit(FramePhase::FixedStep);
  if (hooks & Behaviour::kFrame) phases |= phase_bit(FramePhase::Frame);
  if (hooks & Behaviour::kAfterFrame) phases |= phase_bit(FramePhase::AfterFrame);
  if (hooks & Behaviour::kGuiEvent) phases |= phase_bit(FramePhase::GuiEvent);
  return phases;
}

}  // namespace

LifecycleDriver::LifecycleDriver(Engine& engine, SequenceScheduler& sequences, DelayedCalls& delayed)
    : engine_(engine), sequences_(sequences), delayed_(delayed) {}

// Hooks and serial must be set before anything is delivered: sync() reads both to file the
// behaviour in the lists.
void LifecycleDriver::attached(Behaviour& b, unsigned hooks) {
  b.driver_ = this;
  b.hooks_ = hooks;
  b.serial_ = next_serial_++;
  if (!held_ && b.object().active_in_hierarchy()) create_and_enable(b);
}

// The sync comes first so the lists follow the flag even when no call is due. A behaviour not yet
// created needs no event here, since create_and_enable() reads the flag later.
void LifecycleDriver::enabled_changed(Behaviour& b) {
  sync(b);
  if (held_ || !b.created() || !b.object().active_in_hierarchy()) return;
  deliver(b, b.enabled_ ? LifeEvent::Enable : LifeEvent::Disable);
}

void LifecycleDriver::objects_changed(const std::vector<GameObject*>& changed) {
  // Every list first, so that they are right before any callback runs.
  for (GameObject* o : changed)
    for (int i = 0; i < o->component_count(); ++i)
      if (auto* b = ComponentCast<Behaviour>::cast(&o->component(i))) sync(*b);
  if (held_) return;
  // Callbacks may flip objects again; each step re-checks the object's state before acting on it.
  std::vector<Handle<GameObject>> handles(changed.begin(), changed.end());
  // An object destroyed by an earlier callback reads as null through its handle and is skipped.
  for (auto& h : handles) {
    GameObject* o = h.get();
    if (!o || o->destroy_requested()) continue;
    if (o->active_in_hierarchy())
      activate(*o);
    else
      deactivate(*o);
  }
}

void LifecycleDriver::activate(GameObject& object) {
  Handle<GameObject> keep(object);
  // The handle is tested before the object is touched, as a hook may have freed it; the count is
  // read on every pass, so components added by a hook are reached too.
  for (int i = 0; keep && i < object.component_count(); ++i) {
    if (!object.active_in_hierarchy()) return;
    if (auto* b = ComponentCast<Behaviour>::cast(&object.component(i))) create_and_enable(*b);
  }
}

void LifecycleDriver::deactivate(GameObject& object) {
  Handle<GameObject> keep(object);
  for (int i = 0; keep && i < object.component_count(); ++i) {
    if (object.active_in_hierarchy()) return;
    if (auto* b = ComponentCast<Behaviour>::cast(&object.component(i))) deliver(*b, LifeEvent::Disable);
  }
  // Leaving the active hierarchy ends the object's sequences for good.
  if (keep && !object.active_in_hierarchy()) sequences_.stop_on(object);
}

// Create does nothing past New, so this serves reactivation as well: a Resting behaviour ignores
// Create, then Enable takes it to Running with on_enable alone.
void LifecycleDriver::create_and_enable(Behaviour& b) {
  if (b.destroy_requested()) return;
  deliver(b, LifeEvent::Create);
  if (b.enabled_ && b.object().active_in_hierarchy() && !b.destroy_requested()) deliver(b, LifeEvent::Enable);
}

bool LifecycleDriver::gone(const Behaviour& b) { return b.state_ == LifeState::Gone; }

// Sets the state without the table, so no hook runs; sync() then wants no phase for Gone and
// removes it from its lists.
void LifecycleDriver::drop(Behaviour& b) {
  b.state_ = LifeState::Gone;
  sync(b);
}

void LifecycleDriver::deliver(Behaviour& b, LifeEvent event) {
  const LifeStep step = Lifecycle::step(b.state_, event);
  if (step.to == b.state_ && step.calls == kCallNone) return;
  // State and lists change before the hooks run, so a nested event raised by a hook starts from
  // the new state. Destroy in Running, for example, stores Gone, then calls on_disable and
  // on_destroy.
  b.state_ = step.to;
  sync(b);
  if (step.calls & kCallCreate) engine_.guarded(b, "on_create", [&] { b.on_create(); });
  if (step.calls & kCallEnable) engine_.guarded(b, "on_enable", [&] { b.on_enable(); });
  if (step.calls & kCallFirstFrame) engine_.guarded(b, "on_first_frame", [&] { b.on_first_frame(); });
  if (step.calls & kCallDisable) engine_.guarded(b, "on_disable", [&] { b.on_disable(); });
  if (step.calls & kCallDestroy) engine_.guarded(b, "on_destroy", [&] { b.on_destroy(); });
}

void LifecycleDriver::sync(Behaviour& b) {
  unsigned want = 0;
  if (b.enabled_ && !b.destroy_requested() && b.object().active_in_hierarchy()) {
    switch (b.state_) {
      case LifeState::Awake:
        want = phase_bit(FramePhase::FirstFrame);
        break;
      case LifeState::Running:
      case LifeState::Resting:
        want = started_phases(b.hooks_);
        break;
      default:
        break;
    }
    if ((b.hooks_ & Behaviour::kAppPause) && b.state_ != LifeState::New && b.state_ != LifeState::Gone)
      want |= phase_bit(FramePhase::AppPause);
  }
  // Only differing bits are touched. When an Awake behaviour with just the kFrame hook turns
  // Running, the change holds FirstFrame and Frame: the first is removed, the second added.
  const unsigned change = want ^ b.phases_;
  if (change == 0) return;
  b.phases_ = want;
  for (std::size_t p = 0; p < kPhaseCount; ++p) {
    const auto phase = static_cast<FramePhase>(p);
    if (!(change & phase_bit(phase))) continue;
    if (want & phase_bit(phase))
      phases_.add(phase, b, b.serial_);
    else
      phases_.remove(phase, b.serial_);
  }
}

template <class Call>
void LifecycleDriver::walk(FramePhase phase, const char* what, Call call) {
  phases_.walk(phase, next_serial_, [&](Behaviour& b) { engine_.guarded(b, what, [&] { call(b); }); });
}

void LifecycleDriver::fixed_step() {
  walk(FramePhase::FixedStep, "on_fixed_step", [](Behaviour& b) { b.on_fixed_step(); });
}

// Uses deliver() instead of walk(), because the state must move to Running, which also takes the
// behaviour off this list before its hook runs.
void LifecycleDriver::first_frames() {
  // In creation order; one enabled further on by a first-frame call starts in this frame too.
  phases_.walk(FramePhase::FirstFrame, next_serial_,
               [&](Behaviour& b) { deliver(b, LifeEvent::FirstFrame); });
}

void LifecycleDriver::frame() {
  walk(FramePhase::Frame, "on_frame", [](Behaviour& b) { b.on_frame(); });
}

void LifecycleDriver::after_frame() {
  walk(FramePhase::AfterFrame, "on_after_frame", [](Behaviour& b) { b.on_after_frame(); });
}

void LifecycleDriver::gui_event(const GuiEvent& event) {
  walk(FramePhase::GuiEvent, "on_gui_event", [&](Behaviour& b) { b.on_gui_event(event); });
}

// Unlike on_frame, this also reaches an enabled behaviour still waiting for its first frame.
void LifecycleDriver::app_paused(bool paused) {
  walk(FramePhase::AppPause, "on_app_pause", [&](Behaviour& b) { b.on_app_pause(paused); });
}

}  // namespace engine
