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

  template <class T>
  T& get(Engine& engine) {
    if (T* found = find<T>()) return *found;
    auto created = std::make_unique<T>(engine);
    T& ref = *created;
    services_.emplace_back(&kKey<T>, std::move(created));
    EngineSystem* added = &ref;
    if (!std::is_same_v<decltype(&T::frame_begin), void (EngineSystem::*)()>) frame_begin_.push_back(added);
    if (!std::is_same_v<decltype(&T::fixed_step), void (EngineSystem::*)(float)>)
      fixed_step_.push_back(added);
    if (!std::is_same_v<decltype(&T::frame_end), void (EngineSystem::*)()>) frame_end_.push_back(added);
    return ref;
  }
  template <class T>
  T* find() const {
    for (const auto& [type, s] : services_)
      if (type == &kKey<T>) return static_cast<T*>(s.get());
    return nullptr;
  }

  void frame_begin();
  void fixed_step(float dt);
  void frame_end();
  // Newest first: an older service may still be used while a newer one goes.
  void clear();

 private:
  // One address per service type: finding a service compares pointers, where comparing type_info may
  // compare the types' names character by character on every miss.
  template <class T>
  static constexpr char kKey = 0;

  std::vector<std::pair<const void*, std::unique_ptr<EngineSystem>>> services_;
  // The services each hook reaches, in the order they were made.
  std::vector<EngineSystem*> frame_begin_;
  std::vector<EngineSystem*> fixed_step_;
  std::vector<EngineSystem*> frame_end_;
};

}  // namespace engine
