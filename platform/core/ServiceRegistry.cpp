#include "platform/core/ServiceRegistry.h"

namespace engine {

// By index: a hook may make another service.

void ServiceRegistry::frame_begin() {
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->frame_begin();
}

void ServiceRegistry::fixed_step(float dt) {
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->fixed_step(dt);
}

void ServiceRegistry::frame_end() {
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->frame_end();
}

void ServiceRegistry::clear() {
  while (!services_.empty()) services_.pop_back();
}

}  // namespace engine
