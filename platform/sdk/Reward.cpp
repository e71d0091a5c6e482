/*
 * Formats a reward as one line of text, type first.
 */
#include "platform/sdk/Reward.h"

#include <fmt/format.h>

namespace engine {

std::string Reward::to_string() const { return fmt::format("{} {}", type, amount); }

}  // namespace engine
