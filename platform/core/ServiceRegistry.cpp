#include "platform/core/ServiceRegistry.h"

#include <atomic>

namespace engine {

std::size_t ServiceRegistry::next_slot() {
  static std::atomic<std::size_t> count{0};
  return count.fetch_add(1);
}

// By index: a hook may make another service.

void ServiceRegistry::frame_begin() {
  for (std::size_t i = 0; i < frame_begin_.size(); ++i) frame_begin_[i]->frame_begin();
}

void ServiceRegistry::fixed_step(float dt) {
  for (std::size_t i = 0; i < fixed_step_.size(); ++i) fixed_step_[i]->fixed_step(dt);
}

void ServiceRegistry::frame_end() {
  for (std::size_t i = 0; i < frame_end_.size(); ++i) frame_end_[i]->frame_end();
}

void ServiceRegistry::clear() {
  // The newest service is the last of every hook list it is in; it leaves them before it goes.
  while (!services_.empty()) {
    const auto& [slot, service] = services_.back();
    const EngineSystem* newest = service.get();
    for (auto* hooked : {&frame_begin_, &fixed_step_, &frame_end_})
      if (!hooked->empty() && hooked->back() == newest) hooked->pop_back();
    by_slot_[slot] = nullptr;
    services_.pop_back();
  }
}

}  // namespace engine
