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
  // Deliberately leaked: handles in static fields may be checked during static destruction.
  static ObjectRegistry& instance() {
    static ObjectRegistry* registry = new ObjectRegistry();
    return *registry;
  }

  ObjectId add(Object* object);
  void remove(ObjectId id);
  // Asked on every handle's use, so it reads the slot table straight: no registry to reach first.
  static bool alive(ObjectId id) {
    return id.valid() && id.index < table_.count && table_.slots[id.index].generation == id.generation;
  }
  Object* get(ObjectId id) const { return alive(id) ? slots_[id.index].object : nullptr; }
  // Whether every id that `id_of` gives for the items of [first, last) is alive: one tight pass for long
  // lists of handles checked every frame.
  template <class It, class IdOf>
  bool all_alive(It first, It last, IdOf id_of) const {
    const Table table = table_;
    for (; first != last; ++first) {
      const ObjectId id = id_of(*first);
      if (!id.valid() || id.index >= table.count || table.slots[id.index].generation != id.generation)
        return false;
    }
    return true;
  }
  std::size_t live_count() const { return live_; }
  // How many objects have been removed so far: a handle that was alive when this count was read can have
  // gone only once it moves, so lists of handles need checking only then.
  std::uint64_t removal_count() const { return removals_; }

 private:
  ObjectRegistry() = default;  // the one registry is instance()'s: alive() reads its slots

  // A slot's generation moves on when its object is added and again when it is removed, so a slot in use
  // has an odd generation and a free one an even one, also across the wrap from 2^32 - 1 to 0: an id, which
  // always carries the odd generation its object was added with, never matches a free slot, and the
  // generation alone tells whether the object is still there.
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
  };
  // Where the slots are and how many: constant-initialised, so reading it takes no guard, and never torn
  // down. Set again whenever the slot list grows.
  struct Table {
    const Slot* slots;
    std::size_t count;
  };
  static constinit inline Table table_{nullptr, 0};
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
  std::uint64_t removals_ = 0;
};

}  // namespace engine
