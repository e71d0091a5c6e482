// The per-phase lists: a walk calls each listed behaviour once, in creation order, whatever the calls add or
// remove on the way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/PhaseLists.h"

using namespace engine;
using ::testing::ElementsAreArray;

namespace {

constexpr FramePhase kPhase = FramePhase::Frame;

// Behaviours with serials 1 to 6 (their index + 1).
struct Fixture {
  std::array<Behaviour, 6> b;
  PhaseLists lists;
  Behaviour& of(std::uint64_t serial) { return b[serial - 1]; }
  std::uint64_t serial(const Behaviour& x) const { return static_cast<std::uint64_t>(&x - b.data()) + 1; }
  void add(std::uint64_t s) { lists.add(kPhase, of(s), s); }
  // The serials called, with `during(serial)` run inside each call.
  std::vector<std::uint64_t> walk(std::uint64_t limit,
                                  const std::function<void(std::uint64_t)>& during = {}) {
    std::vector<std::uint64_t> called;
    lists.walk(kPhase, limit, [&](Behaviour& x) {
      called.push_back(serial(x));
      if (during) during(serial(x));
    });
    return called;
  }
};

struct Change {
  const char* what;
  std::vector<std::uint64_t> listed;  // before the walk
  std::uint64_t at;                   // during the call of this serial...
  std::vector<std::uint64_t> remove;  // ...these go...
  std::vector<std::uint64_t> add;     // ...and these come (after the removals)
  std::vector<std::uint64_t> called;  // in this walk
  std::vector<std::uint64_t> next;    // in the next
};

const Change kChanges[] = {
    {"nothing changes", {1, 2, 3}, 0, {}, {}, {1, 2, 3}, {1, 2, 3}},
    {"one ahead goes", {1, 2, 3, 4}, 2, {3}, {}, {1, 2, 4}, {1, 2, 4}},
    {"one behind goes: nobody skipped", {1, 2, 3, 4}, 3, {1, 2}, {}, {1, 2, 3, 4}, {3, 4}},
    {"the caller goes", {1, 2, 3}, 2, {2}, {}, {1, 2, 3}, {1, 3}},
    {"one comes ahead: called now", {1, 2, 5}, 2, {}, {4}, {1, 2, 4, 5}, {1, 2, 4, 5}},
    {"one comes behind: called next time", {1, 3, 5}, 3, {}, {2}, {1, 3, 5}, {1, 2, 3, 5}},
    {"one comes last, below the limit", {1, 2}, 1, {}, {4}, {1, 2, 4}, {1, 2, 4}},
    {"one made during the walk waits", {1, 2}, 1, {}, {6}, {1, 2}, {1, 2, 6}},
    {"gone and back ahead: called once", {1, 2, 3}, 1, {3}, {3}, {1, 2, 3}, {1, 2, 3}},
    {"gone and back behind: not again", {1, 2, 3}, 2, {1}, {1}, {1, 2, 3}, {1, 2, 3}},
    {"many behind go, one comes behind", {1, 2, 3, 4, 5}, 4, {1, 2, 3}, {2}, {1, 2, 3, 4, 5}, {2, 4, 5}},
};

}  // namespace

TEST(CorePhaseLists, ChangesDuringAWalk) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    Fixture f;
    for (auto s : c.listed) f.add(s);
    const auto called = f.walk(6, [&](std::uint64_t s) {
      if (s != c.at) return;
      for (auto r : c.remove) f.lists.remove(kPhase, r);
      for (auto a : c.add) f.add(a);
    });
    EXPECT_THAT(called, ElementsAreArray(c.called));
    EXPECT_THAT(f.walk(7), ElementsAreArray(c.next));
    EXPECT_EQ(f.lists.size(kPhase), c.next.size());
  }
}

// A walk inside a walk of the same list (a callback that makes the engine walk the phase again) leaves the
// outer one where it was, also when the inner one's calls insert in front of both.
TEST(CorePhaseLists, NestedWalkOfTheSameList) {
  Fixture f;
  for (std::uint64_t s : {1, 3, 5}) f.add(s);
  std::vector<std::uint64_t> inner;
  const auto outer = f.walk(6, [&](std::uint64_t s) {
    if (s != 3) return;
    inner = f.walk(6, [&](std::uint64_t t) {
      if (t == 5) f.add(2);
    });
  });
  EXPECT_THAT(inner, ElementsAreArray({1, 3, 5}));
  EXPECT_THAT(outer, ElementsAreArray({1, 3, 5}));
  EXPECT_THAT(f.walk(6), ElementsAreArray({1, 2, 3, 5}));
}

// Holes are closed between walks; the lists stay in creation order through many removals and returns.
TEST(CorePhaseLists, ManyRemovalsAndReturnsKeepTheOrder) {
  Fixture f;
  for (std::uint64_t s = 1; s <= 6; ++s) f.add(s);
  for (int round = 0; round < 20; ++round) {
    const std::uint64_t a = 1 + static_cast<std::uint64_t>(round % 6);
    const std::uint64_t b = 1 + static_cast<std::uint64_t>((round * 5 + 2) % 6);
    f.lists.remove(kPhase, a);
    f.lists.remove(kPhase, b);
    (void)f.walk(7);
    f.add(b);
    f.add(a);
  }
  EXPECT_THAT(f.walk(7), ElementsAreArray({1, 2, 3, 4, 5, 6}));
  f.lists.remove(kPhase, 9);  // never listed: nothing happens
  f.lists.remove(kPhase, 4);
  f.lists.remove(kPhase, 4);
  EXPECT_EQ(f.lists.size(kPhase), 5u);
}
