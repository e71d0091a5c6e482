#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/ObjectId.h"

namespace engine {

class Object;

// Process-wide table of live objects. Handles check it before they give out a pointer, so a handle to a
// destroyed object reads as empty instead of dangling. It is never torn down, so static handles stay safe
// at process exit.
class ObjectRegistry {
 public:
  // Asked on every handle's use, so it is kept inline. Deliberately leaked: handles in static fields may be
  // checked during static destruction.
  static ObjectRegistry& instance() {
    static ObjectRegistry* registry = new ObjectRegistry();
    return *registry;
  }

  ObjectId add(Object* object);
  void remove(ObjectId id);
  bool alive(ObjectId id) const {
    return id.valid() && id.index < slots_.size() && slots_[id.index].generation == id.generation &&
           slots_[id.index].object != nullptr;
  }
  Object* get(ObjectId id) const { return alive(id) ? slots_[id.index].object : nullptr; }
  std::size_t live_count() const { return live_; }
  // How many objects have been removed so far: a handle that was alive when this count was read can have
  // gone only once it moves, so lists of handles need checking only then.
  std::uint64_t removal_count() const { return removals_; }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
  std::uint64_t removals_ = 0;
};

}  // namespace engine
