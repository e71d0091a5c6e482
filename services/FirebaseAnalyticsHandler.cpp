/*
 * Forwards game events to the analytics SDK, gated by one flag. on_create claims the static handle
 * for the first live component, and InitializeFirebase_Analytics configures the SDK before it sets
 * isInitialized. Until then the logging overloads return without touching the SDK. Status text
 * takes a separate path through StatusLine.
 */
#include "services/FirebaseAnalyticsHandler.h"

#include <chrono>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "services/StatusLine.h"

engine::Handle<FirebaseAnalyticsHandler> FirebaseAnalyticsHandler::Instance;

void FirebaseAnalyticsHandler::on_create() {
  // A handle whose component was destroyed reads as empty, so a handler created after that can
  // take its place.
  if (!Instance) {
    Instance = this;
  } else {
    // Only this component goes; its scene object may carry other things.
    engine().destroy(*this);
  }
}

void FirebaseAnalyticsHandler::InitializeFirebase_Analytics() {
  auto& sdk = engine().service<engine::AnalyticsSdk>();
  PrintStatus("Enabling data collection.");
  sdk.set_collection_enabled(true);

  PrintStatus("Set user properties.");
  sdk.set_user_property(engine::AnalyticsSdk::kSignUpMethod, "Google");

  sdk.set_session_timeout(std::chrono::minutes(30));
  // Set last, so no event passes the logging methods before collection, the user property and the
  // timeout are in place.
  isInitialized = true;
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName) {
  if (!isInitialized) return;
  engine().service<engine::AnalyticsSdk>().log_event(eventName);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName,
                                                const std::string& parameterName,
                                                const std::string& parameterValue) {
  if (!isInitialized) return;
  engine().service<engine::AnalyticsSdk>().log_event(eventName, parameterName, parameterValue);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                                                      const engine::Array<std::string>& parameterName,
                                                      const engine::Array<std::string>& parameterValue) {
  if (!isInitialized) return;
  // Must come before the cast below, which would turn -1 into a huge size for reserve. Zero passes
  // and logs the event with an empty parameter list.
  if (totalParameters < 0)
    throw std::out_of_range("LogFirebaseEvent_Group: totalParameters is " + std::to_string(totalParameters));
  // Every pair is read before anything is logged, so a short array logs nothing.
  engine::EventParameters parameters;
  parameters.reserve(static_cast<std::size_t>(totalParameters));
  // With totalParameters 2, pairs 0 and 1 are sent and further array entries are ignored.
  for (int i = 0; i < totalParameters; ++i) parameters.emplace_back(parameterName[i], parameterValue[i]);
  engine().service<engine::AnalyticsSdk>().log_event(eventName, std::move(parameters));
}

void FirebaseAnalyticsHandler::PrintStatus(const std::string& _string, bool /*errorLog*/) {
  StatusLine::Print(_string);
}
