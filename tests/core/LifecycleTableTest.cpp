// The behaviour lifecycle as a table: the transitions that do something, and, over every sequence of events,
// the pairs the hooks keep.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Lifecycle.h"

using namespace engine;

namespace {

using S = LifeState;
using E = LifeEvent;

struct Row {
  S from;
  E event;
  S to;
  unsigned calls;
};

// Every transition that moves or calls; all other pairs do nothing.
const Row kRows[] = {
    {S::New, E::Create, S::Idle, kCallCreate},
    {S::New, E::Destroy, S::Gone, kCallNone},  // never created: hears nothing
    {S::Idle, E::Enable, S::Awake, kCallEnable},
    {S::Idle, E::Destroy, S::Gone, kCallDestroy},
    {S::Awake, E::Disable, S::Idle, kCallDisable},  // disabled before its first frame: starts later
    {S::Awake, E::FirstFrame, S::Running, kCallFirstFrame},
    {S::Awake, E::Destroy, S::Gone, kCallDisable | kCallDestroy},
    {S::Running, E::Disable, S::Resting, kCallDisable},
    {S::Running, E::Destroy, S::Gone, kCallDisable | kCallDestroy},
    {S::Resting, E::Enable, S::Running, kCallEnable},  // no second first frame
    {S::Resting, E::Destroy, S::Gone, kCallDestroy},
};

constexpr S kStates[] = {S::New, S::Idle, S::Awake, S::Running, S::Resting, S::Gone};
constexpr E kEvents[] = {E::Create, E::Enable, E::Disable, E::FirstFrame, E::Destroy};

}  // namespace

TEST(CoreLifecycleTable, EveryStateAndEvent) {
  for (S from : kStates) {
    for (E event : kEvents) {
      S to = from;
      unsigned calls = kCallNone;
      for (const Row& r : kRows)
        if (r.from == from && r.event == event) {
          to = r.to;
          calls = r.calls;
        }
      const LifeStep step = Lifecycle::step(from, event);
      EXPECT_EQ(step.to, to) << Lifecycle::name(from) << " on event " << static_cast<int>(event);
      EXPECT_EQ(step.calls, calls) << Lifecycle::name(from) << " on event " << static_cast<int>(event);
    }
  }
}

// Whatever the engine sends, in whatever order, the hooks come in the pairs behaviours rely on.
TEST(CoreLifecycleTable, AnySequenceOfEventsKeepsTheHookPairs) {
  constexpr int kLength = 6;
  int sequence[kLength] = {};
  for (;;) {
    S state = S::New;
    bool created = false, enabled = false, started = false, destroyed = false;
    std::string trail;
    for (int i = 0; i < kLength; ++i) {
      const E event = kEvents[sequence[i]];
      trail += std::to_string(sequence[i]);
      const LifeStep step = Lifecycle::step(state, event);
      if (step.calls & kCallCreate) {
        ASSERT_FALSE(created) << trail;
        created = true;
      }
      if (step.calls & kCallEnable) {
        ASSERT_TRUE(created && !enabled) << trail;
        enabled = true;
      }
      if (step.calls & kCallFirstFrame) {
        ASSERT_TRUE(enabled && !started) << trail;
        started = true;
      }
      if (step.calls & kCallDisable) {
        ASSERT_TRUE(enabled) << trail;
        enabled = false;
      }
      if (step.calls & kCallDestroy) {
        ASSERT_TRUE(created && !enabled && !destroyed) << trail;
        destroyed = true;
      }
      if (state == S::Gone) {
        ASSERT_EQ(step.calls, kCallNone) << trail;
      }
      state = step.to;
      EXPECT_EQ(Lifecycle::created(state), created || state == S::Gone) << trail;
      EXPECT_EQ(Lifecycle::enabled(state), enabled) << trail;
      if (state != S::Gone) {
        EXPECT_EQ(Lifecycle::started(state), started) << trail;
      }
    }
    int i = 0;
    while (i < kLength && ++sequence[i] == static_cast<int>(std::size(kEvents))) sequence[i++] = 0;
    if (i == kLength) break;
  }
}
