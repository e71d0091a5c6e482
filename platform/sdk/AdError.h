#pragma once

#include <string>

namespace engine {

// Why a load or a show failed.
struct AdError {
  // Codes of the simulated SDK. Loads fail with the first four; shows with the rest.
  static constexpr int kInternalError = 0;
  static constexpr int kInvalidRequest = 1;
  static constexpr int kNetworkError = 2;
  static constexpr int kNoFill = 3;
  static constexpr int kAlreadyShown = 101;
  static constexpr int kExpired = 102;
  static constexpr int kAnotherAdShowing = 103;
  static constexpr int kAppNotInForeground = 104;
  static constexpr int kDestroyed = 105;
  static constexpr int kShowFailed = 106;

  int code = kInternalError;
  std::string message;
  std::string domain = "simulated.ads";

  // "Code: 3, Message: No fill., Domain: simulated.ads"
  std::string to_string() const;

  bool operator==(const AdError&) const = default;
};

}  // namespace engine
