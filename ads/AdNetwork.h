#pragma once

#include <cstdint>

// The ad networks the facade can route to, in the order set in `AdsController::adPriority`. The type has a
// fixed underlying integer so a stored number without a name here stays representable: it stands for a
// network that is not in the build.
enum class AdNetwork : std::int32_t {
  AdMob = 0,
};
