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
  }
  Slot& slot = slots_[index];
  slot.object = object;
  if (++slot.generation == 0) slot.generation = 1;
  ++live_;
  return {index, slot.generation};
}

void ObjectRegistry::remove(ObjectId id) {
  if (!alive(id)) return;
  Slot& slot = slots_[id.index];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(id.index);
  --live_;
  ++removals_;
}

}  // namespace engine
