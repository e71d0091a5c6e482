#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/UiEvent.h"

namespace engine {

enum class PointerEventType {
  PointerDown,   // the pointer went down over the element
  PointerUp,     // the pointer that went down over it was released, wherever it is now
  PointerClick,  // released over the same element it went down on
  Drag,          // moved while down, after going down over it
};

const char* pointer_event_name(PointerEventType type);

// Runs callbacks for pointer events on its element. Each entry pairs an event type with its callbacks;
// several entries may share a type, and all of them run.
class EventTrigger : public Behaviour {
 public:
  struct Entry {
    PointerEventType type = PointerEventType::PointerClick;
    UiEvent<> callback;
  };

  // Appends a new entry on every call, even for a type that already has one. The reference stays valid until
  // clear_entries() or the trigger's destruction.
  Entry& add_entry(PointerEventType type);
  Entry& add_entry(PointerEventType type, std::function<void()> callback);
  void clear_entries() { entries_.clear(); }
  int entry_count() const { return static_cast<int>(entries_.size()); }
  // A bad index throws std::out_of_range.
  Entry& entry(int index);

  // Runs the callbacks of every entry of the type, in entry order, when the trigger is enabled and its
  // object active in the hierarchy; returns whether it was. Entries added or cleared by a callback take
  // effect from the next dispatch.
  bool dispatch(PointerEventType type);
  bool pointer_click() { return dispatch(PointerEventType::PointerClick); }

 private:
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
