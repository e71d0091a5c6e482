/*
 * Assigns objects to slots, reusing the most recently freed slot first and growing the table only
 * when none is free.
 */
#include "platform/core/ObjectRegistry.h"

namespace engine {

ObjectId ObjectRegistry::add(Object* object) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
    // Growing can move the slots, and alive() reads them through this address and count.
    table_ = {slots_.data(), slots_.size()};
  }
  Slot& slot = slots_[index];
  slot.object = object;
  ++slot.generation;
  ++live_;
  return {index, slot.generation};
}

void ObjectRegistry::remove(ObjectId id) {
  if (!alive(id)) return;
  Slot& slot = slots_[id.index];
  slot.object = nullptr;
  ++slot.generation;
  free_.push_back(id.index);
  --live_;
  ++removals_;
}

}  // namespace engine
