#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace engine {

class Engine;

// The engine's services, one of each type, made on first use and kept in the order they were made. Each
// hook reaches them in that order; one made during a hook hears that hook too. A hook reaches only the
// services whose class (or a base of it) overrides it: most services have one or two hooks of three.
class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;
  ~ServiceRegistry() { clear(); }

  // Asked many times a frame: finding is inline, making is not, so that the finding stays small enough to be.
  template <class T>
  T& get(Engine& engine) {
    if (T* found = find<T>()) return *found;
    return create<T>(engine);
  }
  // Asked many times a frame, so it is one look into a table by the type's slot.
  template <class T>
  T* find() const {
    const std::size_t slot = slot_of<T>();
    return slot < by_slot_.size() ? static_cast<T*>(by_slot_[slot]) : nullptr;
  }

  void frame_begin();
  void fixed_step(float dt);
  void frame_end();
  // Newest first: an older service may still be used while a newer one goes.
  void clear();

 private:
  template <class T>
  [[gnu::noinline]] T& create(Engine& engine) {
    auto created = std::make_unique<T>(engine);
    T& ref = *created;
    const std::size_t slot = slot_of<T>();
    services_.emplace_back(slot, std::move(created));
    if (by_slot_.size() <= slot) by_slot_.resize(slot + 1, nullptr);
    EngineSystem* added = &ref;
    by_slot_[slot] = added;
    if (!std::is_same_v<decltype(&T::frame_begin), void (EngineSystem::*)()>) frame_begin_.push_back(added);
    if (!std::is_same_v<decltype(&T::fixed_step), void (EngineSystem::*)(float)>)
      fixed_step_.push_back(added);
    if (!std::is_same_v<decltype(&T::frame_end), void (EngineSystem::*)()>) frame_end_.push_back(added);
    return ref;
  }
  // One slot per service type, the same in every registry of the process, handed out on the type's first
  // use: finding a service is an index, where comparing type_info may compare the types' names character
  // by character.
  static std::size_t next_slot();
  template <class T>
  static std::size_t slot_of() {
    static const std::size_t slot = next_slot();
    return slot;
  }

  // With each one's slot, in the order they were made.
  std::vector<std::pair<std::size_t, std::unique_ptr<EngineSystem>>> services_;
  // The service of each slot made here, or null.
  std::vector<EngineSystem*> by_slot_;
  // The services each hook reaches, in the order they were made.
  std::vector<EngineSystem*> frame_begin_;
  std::vector<EngineSystem*> fixed_step_;
  std::vector<EngineSystem*> frame_end_;
};

}  // namespace engine
