#pragma once

#include <string_view>

namespace engine {

// The user's consent for personalised ads as the ads SDK's consent information holds it. Ads may be requested
// when it is NotRequired or Obtained.
enum class ConsentStatus {
  Unknown = 0,
  NotRequired = 1,
  Required = 2,
  Obtained = 3,
};

inline std::string_view name(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "unknown";
    case ConsentStatus::NotRequired:
      return "not_required";
    case ConsentStatus::Required:
      return "required";
    case ConsentStatus::Obtained:
      return "obtained";
  }
  return "unknown";
}

inline bool allows_ad_requests(ConsentStatus status) {
  return status == ConsentStatus::NotRequired || status == ConsentStatus::Obtained;
}

}  // namespace engine
