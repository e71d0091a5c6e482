/*
 * Turns the ad request settings into one line of text, skipping those that were not set.
 */
#include "platform/sdk/RequestConfiguration.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace engine {

std::string RequestConfiguration::to_string() const {
  std::vector<std::string> parts;
  auto flag = [&](const char* key, const std::optional<bool>& value) {
    // Tests whether the tag is set, not its value, so a tag set to false still prints, as in
    // "child_directed=false".
    if (value) parts.push_back(fmt::format("{}={}", key, *value));
  };
  flag("child_directed", child_directed);
  flag("under_age_of_consent", under_age_of_consent);
  flag("publisher_first_party_id", publisher_first_party_id);
  if (max_ad_content_rating) parts.push_back(fmt::format("max_ad_content_rating={}", *max_ad_content_rating));
  if (!test_device_ids.empty())
    parts.push_back(fmt::format("test_device_ids=[{}]", fmt::join(test_device_ids, ",")));
  return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace engine
