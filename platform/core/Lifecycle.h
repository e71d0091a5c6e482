#pragma once

#include <cstdint>

namespace engine {

// Where a behaviour stands in its life. Every hook the engine delivers is the side of one transition below,
// so the pairs hold by construction: on_create once, on_enable and on_disable alternating, on_first_frame
// once, on_destroy only after on_create.
enum class LifeState : std::uint8_t {
  New,      // attached; its object has not been active yet
  Idle,     // created; not enabled and active, or never been
  Awake,    // enabled and active; its first frame is still to come
  Running,  // enabled, active and started
  Resting,  // started, then disabled or deactivated
  Gone,     // destroyed: told what it had to be told, nothing more comes
};

enum class LifeEvent : std::uint8_t {
  Create,      // its object is active in the hierarchy for the first time
  Enable,      // it is enabled and its object active
  Disable,     // it is disabled or its object left the active hierarchy
  FirstFrame,  // the start phase reached it
  Destroy,     // the end of the frame destroys it
};

// The hooks a transition delivers, in this order.
enum LifeCall : unsigned {
  kCallNone = 0,
  kCallCreate = 1u << 0,
  kCallEnable = 1u << 1,
  kCallFirstFrame = 1u << 2,
  kCallDisable = 1u << 3,
  kCallDestroy = 1u << 4,
};

struct LifeStep {
  LifeState to;
  unsigned calls;  // LifeCall bits
};

// The lifecycle as one table: what an event does in each state. An event that does not apply leaves the
// state as it is and calls nothing.
class Lifecycle {
 public:
  static LifeStep step(LifeState state, LifeEvent event);

  static bool created(LifeState s) { return s != LifeState::New; }
  // on_enable delivered and on_disable not yet.
  static bool enabled(LifeState s) { return s == LifeState::Awake || s == LifeState::Running; }
  // on_first_frame has run.
  static bool started(LifeState s) { return s == LifeState::Running || s == LifeState::Resting; }

  static const char* name(LifeState s);
};

}  // namespace engine
