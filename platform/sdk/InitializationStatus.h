#pragma once

#include <string>

namespace engine {

// What a successful initialisation reports. A failed one reports nothing at all.
struct InitializationStatus {
  std::string description = "Ready";
  double latency_seconds = 0.0;
};

}  // namespace engine
