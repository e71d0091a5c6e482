#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Identifies a live object: a slot in the object registry plus the slot's generation at registration.
// A destroyed object's slot gets a new generation, so stale ids never match a newer object.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation

  bool valid() const { return generation != 0; }
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  std::size_t operator()(const engine::ObjectId& id) const noexcept {
    // Both halves in 64 bits, then the standard hash folds them into size_t (32 bits on WebAssembly).
    return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(id.index) << 32) | id.generation);
  }
};
