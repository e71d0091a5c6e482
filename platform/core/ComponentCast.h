#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

// Casts a component to T the way dynamic_cast does, remembering the answer for each most-derived class.
// For one most-derived class the cast always moves the pointer by the same amount, or always fails, so
// after the first component of a class the answer costs a table look-up instead of a walk of the class
// hierarchy (which compares type names on every miss). Searches by type ask this many times a frame.
template <class T>
class ComponentCast {
 public:
  static T* cast(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
      return component;
    } else {
      if (!component) return nullptr;
      const std::type_info* type = &typeid(*component);
      if (!slots_.empty()) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = slot_of(type) & mask;; i = (i + 1) & mask) {
          const Slot& s = slots_[i];
          if (s.type == type) return s.is ? shifted(component, s.offset) : nullptr;
          if (!s.type) break;
        }
      }
      T* result = dynamic_cast<T*>(component);
      remember(type, result ? address(result) - address(component) : 0, result != nullptr);
      return result;
    }
  }
  static const T* cast(const Component* component) { return cast(const_cast<Component*>(component)); }

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool is = false;
  };

  static std::intptr_t address(const void* p) { return reinterpret_cast<std::intptr_t>(p); }
  static T* shifted(Component* component, std::ptrdiff_t offset) {
    return reinterpret_cast<T*>(address(component) + offset);
  }
  static std::size_t slot_of(const std::type_info* type) {
    const std::uint64_t bits = reinterpret_cast<std::uintptr_t>(type) >> 4;
    return static_cast<std::size_t>(bits * 0x9E3779B97F4A7C15ull >> 7);
  }
  // Kept at most half full, so a look-up for a class not yet seen soon meets an empty slot.
  static void remember(const std::type_info* type, std::ptrdiff_t offset, bool is) {
    if (2 * (used_ + 1) > slots_.size()) {
      std::vector<Slot> old = std::move(slots_);
      slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
      used_ = 0;
      for (const Slot& s : old)
        if (s.type) place({s.type, s.offset, s.is});
    }
    place({type, offset, is});
  }
  static void place(const Slot& slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot_of(slot.type) & mask;
    while (slots_[i].type && slots_[i].type != slot.type) i = (i + 1) & mask;
    if (!slots_[i].type) ++used_;
    slots_[i] = slot;
  }

  static inline std::vector<Slot> slots_;
  static inline std::size_t used_ = 0;
};

}  // namespace engine
