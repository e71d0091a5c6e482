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
  // Asked on every handle's use, so it is kept inline and as short as it can be: one test of a pointer that
  // is null before the first use (it is constant-initialised, so that holds during static initialisation
  // too), where a function's static would add a check of its guard to every call. Objects are made and
  // handles used on one thread. Deliberately leaked: handles in static fields may be checked during static
  // destruction.
  static ObjectRegistry& instance() {
    if (!instance_) [[unlikely]]
      instance_ = new ObjectRegistry();
    return *instance_;
  }

  ObjectId add(Object* object);
  void remove(ObjectId id);
  bool alive(ObjectId id) const {
    return id.valid() && id.index < slots_.size() && slots_[id.index].generation == id.generation &&
           slots_[id.index].object != nullptr;
  }
  Object* get(ObjectId id) const { return alive(id) ? slots_[id.index].object : nullptr; }
  // Whether every id that `id_of` gives for the items of [first, last) is alive: one tight pass for long
  // lists of handles checked every frame.
  template <class It, class IdOf>
  bool all_alive(It first, It last, IdOf id_of) const {
    const Slot* slots = slots_.data();
    const std::size_t count = slots_.size();
    for (; first != last; ++first) {
      const ObjectId id = id_of(*first);
      if (!id.valid() || id.index >= count || slots[id.index].generation != id.generation ||
          slots[id.index].object == nullptr)
        return false;
    }
    return true;
  }
  std::size_t live_count() const { return live_; }
  // How many objects have been removed so far: a handle that was alive when this count was read can have
  // gone only once it moves, so lists of handles need checking only then.
  std::uint64_t removal_count() const { return removals_; }

 private:
  static inline ObjectRegistry* instance_ = nullptr;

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
