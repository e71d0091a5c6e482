/*
 * Clamps the fill share, catching NaN first because std::clamp would not.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::set_fill_amount(float amount) {
  fill_amount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
