#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// One ad request: targeting keywords and free-form extras (a banner asks to be collapsible through the extra
// "collapsible" = "top" or "bottom").
struct AdRequest {
  static constexpr const char* kCollapsible = "collapsible";

  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;

  // "{}", "{collapsible=top}", "{keywords=[racing,trucks], collapsible=bottom}"
  std::string to_string() const;

  bool operator==(const AdRequest&) const = default;
};

}  // namespace engine
