/*
 * Keeps a list of callback entries and, on dispatch, runs those whose type matches the pointer
 * event. Dispatch walks a copy of the list, so callbacks can edit the trigger while it runs.
 */
#include "platform/ui/EventTrigger.h"

#include <stdexcept>
#include <string>

namespace engine {

const char* pointer_event_name(PointerEventType type) {
  switch (type) {
    case PointerEventType::PointerDown:
      return "pointer down";
    case PointerEventType::PointerUp:
      return "pointer up";
    case PointerEventType::PointerClick:
      return "pointer click";
    case PointerEventType::Drag:
      return "drag";
  }
  // Reached only by a value outside the enumerators.
  return "unknown pointer event";
}

// Each entry has its own heap allocation, so growth of entries_ moves only the pointers and
// earlier references stay good.
EventTrigger::Entry& EventTrigger::add_entry(PointerEventType type) {
  auto entry = std::make_shared<Entry>();
  entry->type = type;
  entries_.push_back(entry);
  return *entry;
}

EventTrigger::Entry& EventTrigger::add_entry(PointerEventType type, std::function<void()> callback) {
  Entry& entry = add_entry(type);
  entry.callback.add_listener(std::move(callback));
  return entry;
}

EventTrigger::Entry& EventTrigger::entry(int index) {
  if (index < 0 || index >= entry_count())
    throw std::out_of_range("entry " + std::to_string(index) + " is outside an event trigger of " +
                            std::to_string(entry_count()) + " entries");
  return *entries_[static_cast<std::size_t>(index)];
}

bool EventTrigger::dispatch(PointerEventType type) {
  if (!is_active_and_enabled()) return false;
  // Shared copies keep each entry alive while its callbacks run, even if one of them clears the list.
  const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
  const std::string what = std::string(pointer_event_name(type)) + " callback";
  for (const auto& entry : snapshot)
    if (entry->type == type) entry->callback.invoke(*this, what.c_str());
  // True even when no entry matched: it reports that the trigger was live, not that a callback
  // ran.
  return true;
}

}  // namespace engine
