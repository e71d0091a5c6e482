/*
 * Renders an ad error's code, message and domain as one line.
 */
#include "platform/sdk/AdError.h"

#include <fmt/format.h>

namespace engine {

std::string AdError::to_string() const {
  return fmt::format("Code: {}, Message: {}, Domain: {}", code, message, domain);
}

}  // namespace engine
