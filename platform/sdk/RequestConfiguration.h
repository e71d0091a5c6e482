#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Settings that apply to every ad request from the moment they are handed to the SDK. An unset tag means the
// app has not said either way, which is not the same as false.
struct RequestConfiguration {
  std::optional<bool> child_directed;
  std::optional<bool> under_age_of_consent;
  std::optional<bool> publisher_first_party_id;
  std::optional<std::string> max_ad_content_rating;  // e.g. "G", "PG", "T", "MA"
  std::vector<std::string> test_device_ids;

  // The settings that are set, e.g. "child_directed=false, publisher_first_party_id=true"; "" when none is.
  std::string to_string() const;

  bool operator==(const RequestConfiguration&) const = default;
};

}  // namespace engine
