#include "platform/core/Lifecycle.h"

#include <array>
#include <cstddef>

namespace engine {

namespace {

using S = LifeState;
constexpr std::size_t kStates = 6;
constexpr std::size_t kEvents = 5;

// Rows: states in declaration order. Columns: Create, Enable, Disable, FirstFrame, Destroy.
constexpr std::array<std::array<LifeStep, kEvents>, kStates> kTable{{
    // New: only its creation moves it; destroyed before that, it hears nothing.
    {{{S::Idle, kCallCreate},
      {S::New, kCallNone},
      {S::New, kCallNone},
      {S::New, kCallNone},
      {S::Gone, kCallNone}}},
    // Idle
    {{{S::Idle, kCallNone},
      {S::Awake, kCallEnable},
      {S::Idle, kCallNone},
      {S::Idle, kCallNone},
      {S::Gone, kCallDestroy}}},
    // Awake
    {{{S::Awake, kCallNone},
      {S::Awake, kCallNone},
      {S::Idle, kCallDisable},
      {S::Running, kCallFirstFrame},
      {S::Gone, kCallDisable | kCallDestroy}}},
    // Running
    {{{S::Running, kCallNone},
      {S::Running, kCallNone},
      {S::Resting, kCallDisable},
      {S::Running, kCallNone},
      {S::Gone, kCallDisable | kCallDestroy}}},
    // Resting: enabled again it goes on where it was, without a second first frame.
    {{{S::Resting, kCallNone},
      {S::Running, kCallEnable},
      {S::Resting, kCallNone},
      {S::Resting, kCallNone},
      {S::Gone, kCallDestroy}}},
    // Gone
    {{{S::Gone, kCallNone},
      {S::Gone, kCallNone},
      {S::Gone, kCallNone},
      {S::Gone, kCallNone},
      {S::Gone, kCallNone}}},
}};

}  // namespace

LifeStep Lifecycle::step(LifeState state, LifeEvent event) {
  const auto s = static_cast<std::size_t>(state);
  const auto e = static_cast<std::size_t>(event);
  if (s >= kStates || e >= kEvents) return {state, kCallNone};
  return kTable[s][e];
}

const char* Lifecycle::name(LifeState s) {
  switch (s) {
    case S::New:
      return "New";
    case S::Idle:
      return "Idle";
    case S::Awake:
      return "Awake";
    case S::Running:
      return "Running";
    case S::Resting:
      return "Resting";
    case S::Gone:
      return "Gone";
  }
  return "?";
}

}  // namespace engine
