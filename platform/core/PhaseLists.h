#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Behaviour;

// The phases of a frame that call behaviours one by one.
enum class FramePhase : std::uint8_t { FirstFrame, FixedStep, Frame, AfterFrame, GuiEvent, AppPause };
constexpr std::size_t kPhaseCount = 6;
constexpr unsigned phase_bit(FramePhase p) { return 1u << static_cast<unsigned>(p); }

// One list per phase of exactly the behaviours that phase calls now, in creation order, so a walk is a plain
// loop with nothing to check per behaviour. The engine adds and removes behaviours as their state changes.
//
// A removal leaves a hole (kept until enough gather to be worth closing, and never closed during a walk), so
// a walk never skips or repeats anyone and a behaviour enabled again refills its own place. A walk calls the
// behaviours listed when it began (serial below the limit it took), and also those added further on while it
// runs; one added behind the walk waits for the next.
class PhaseLists {
 public:
  void add(FramePhase phase, Behaviour& behaviour, std::uint64_t serial);
  void remove(FramePhase phase, std::uint64_t serial);
  std::size_t size(FramePhase phase) const;  // behaviours listed, holes not counted

  // Calls `call(behaviour)` for every behaviour of the phase. `limit`: behaviours with this serial or a
  // later one (made during the walk) wait for the next walk.
  template <class F>
  void walk(FramePhase phase, std::uint64_t limit, F&& call) {
    List& list = lists_[static_cast<std::size_t>(phase)];
    if (!list.walk && list.holes * 4 > list.entries.size()) close_holes(list);
    Walk w{0, list.entries.size(), limit, list.walk};
    while (w.end > 0 && list.entries[w.end - 1].serial >= limit) --w.end;
    list.walk = &w;
    for (; w.at < w.end; ++w.at)
      if (Behaviour* b = list.entries[w.at].behaviour) call(*b);
    list.walk = w.outer;
  }

 private:
  struct Entry {
    std::uint64_t serial;
    Behaviour* behaviour;  // nullptr: a hole
  };
  // A walk in progress: its place and its end move when an entry is inserted in front of them.
  struct Walk {
    std::size_t at;
    std::size_t end;
    std::uint64_t limit;
    Walk* outer;  // a walk of the same list further up the stack
  };
  struct List {
    std::vector<Entry> entries;  // ascending serials
    std::size_t holes = 0;
    std::size_t next_removal = 0;  // where the entry after the last one removed is, if nothing moved since
    Walk* walk = nullptr;
  };
  static void close_holes(List& list);

  std::array<List, kPhaseCount> lists_;
};

}  // namespace engine
