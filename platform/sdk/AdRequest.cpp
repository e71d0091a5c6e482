/*
 * Renders an ad request as one braced line, with extras in key order because of the map.
 */
#include "platform/sdk/AdRequest.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace engine {

std::string AdRequest::to_string() const {
  std::vector<std::string> parts;
  if (!keywords.empty()) parts.push_back(fmt::format("keywords=[{}]", fmt::join(keywords, ",")));
  for (const auto& [key, value] : extras) parts.push_back(fmt::format("{}={}", key, value));
  // Doubled braces print as single ones, so an empty request gives "{}".
  return fmt::format("{{{}}}", fmt::join(parts, ", "));
}

}  // namespace engine
