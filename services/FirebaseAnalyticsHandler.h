#pragma once
// The one entry point through which game code logs analytics events. Events logged before analytics has
// started (or when it could not start) are dropped, not queued.

#include <string>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

class FirebaseAnalyticsHandler : public engine::Behaviour {
 public:
  // The live handler; a later duplicate removes itself.
  static engine::Handle<FirebaseAnalyticsHandler> Instance;

  // Analytics has started; events reach the SDK only while set.
  bool isInitialized = false;

  void on_create() override;

  void LogFirebaseEvent(const std::string& eventName);
  void LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                        const std::string& parameterValue);
  // Logs the first `totalParameters` pairs (parameterName[i], parameterValue[i]) with the event, in array
  // order. A shorter array or a negative count throws std::out_of_range and logs nothing.
  void LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                              const engine::Array<std::string>& parameterName,
                              const engine::Array<std::string>& parameterValue);

  // Starts analytics once the SDK's dependencies are known to be available.
  void InitializeFirebase_Analytics();

 private:
  void PrintStatus(const std::string& _string, bool errorLog = false);
};
