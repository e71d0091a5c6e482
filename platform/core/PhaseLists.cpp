/*
 * Keeps each phase's entries sorted by serial, so a behaviour is found by binary search and one
 * that returns finds its own hole. An insertion corrects the walks in progress, while a removal
 * only blanks its entry, leaving their positions right.
 */
#include "platform/core/PhaseLists.h"

#include <algorithm>

namespace engine {

namespace {

template <class Entries>
auto position_of(Entries& entries, std::uint64_t serial) {
  return std::lower_bound(entries.begin(), entries.end(), serial,
                          [](const auto& e, std::uint64_t s) { return e.serial < s; });
}

}  // namespace

void PhaseLists::add(FramePhase phase, Behaviour& behaviour, std::uint64_t serial) {
  List& list = lists_[static_cast<std::size_t>(phase)];
  auto& entries = list.entries;
  // Nearly always the newest behaviour, or one coming back to its own hole.
  std::size_t index = entries.size();
  if (entries.empty() || entries.back().serial < serial) {
    entries.push_back({serial, &behaviour});
  } else {
    // The last serial is not below this one, so the search cannot give end().
    auto at = position_of(entries, serial);
    if (at->serial == serial) {
      if (!at->behaviour) --list.holes;
      at->behaviour = &behaviour;
      return;
    }
    index = static_cast<std::size_t>(at - entries.begin());
    entries.insert(at, {serial, &behaviour});
  }
  // With a walk at 2 and its end at 5, an insertion at 1 makes them 3 and 6: the behaviour being
  // called is not called twice, and the last one is still reached.
  for (Walk* w = list.walk; w; w = w->outer) {
    if (index <= w->at) ++w->at;
    if (serial < w->limit) ++w->end;
  }
}

void PhaseLists::remove(FramePhase phase, std::uint64_t serial) {
  List& list = lists_[static_cast<std::size_t>(phase)];
  auto& entries = list.entries;
  // Removals come in runs in creation order (a subtree destroyed or deactivated): try next to the last one
  // before searching.
  std::size_t at = list.next_removal;
  // An insertion may have shifted the entries since, so the remembered place counts only if its
  // serial matches.
  if (at >= entries.size() || entries[at].serial != serial)
    at = static_cast<std::size_t>(position_of(entries, serial) - entries.begin());
  if (at == entries.size() || entries[at].serial != serial || !entries[at].behaviour) return;
  entries[at].behaviour = nullptr;
  ++list.holes;
  list.next_removal = at + 1;
}

std::size_t PhaseLists::size(FramePhase phase) const {
  const List& list = lists_[static_cast<std::size_t>(phase)];
  return list.entries.size() - list.holes;
}

void PhaseLists::close_holes(List& list) {
  std::erase_if(list.entries, [](const Entry& e) { return e.behaviour == nullptr; });
  list.holes = 0;
  list.next_removal = 0;
}

}  // namespace engine
