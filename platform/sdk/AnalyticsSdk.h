#pragma once
// A simulated analytics SDK. From the game's side it behaves like a real one: an asynchronous dependency
// check whose continuation comes on the main thread, a collection switch, user properties, a session time-out
// and events with text parameters. Every call is recorded in memory, and every event kept is appended as one
// JSON line to "analytics.jsonl" in the data folder, so tests and QA can see what the game reported.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/RepeatedError.h"

namespace engine {

class Engine;

// Result of the dependency check. 0 is the only value that lets analytics run.
enum class DependencyStatus {
  Available = 0,
  Disabled = 1,          // the service is installed but switched off on the device
  Invalid = 2,           // the installed service is damaged
  Missing = 3,           // the service is not installed
  PermissionDenied = 4,  // the app lacks a permission the service needs
  UpdateRequired = 5,    // the installed service is too old
  Updating = 6,          // the service is being updated right now
  UnavailableOther = 7,  // any other reason
};

// The enumerator's name, e.g. "UpdateRequired"; "DependencyStatus(<n>)" for a value outside the list.
std::string name(DependencyStatus status);

using EventParameters = std::vector<std::pair<std::string, std::string>>;

struct AnalyticsEvent {
  std::string name;
  EventParameters parameters;
};

// One call into the SDK, as the game made it.
struct AnalyticsCall {
  std::string operation;               // e.g. "log_event", "set_user_property"
  std::vector<std::string> arguments;  // the arguments as text, in order
};

class AnalyticsSdk : public EngineSystem {
 public:
  // The user property the game sets to say how the player signed up.
  static constexpr const char* kSignUpMethod = "sign_up_method";
  static constexpr const char* kFileName = "analytics.jsonl";

  explicit AnalyticsSdk(Engine& engine);

  // --- behaviour of the simulation ---
  void set_dependency_status(DependencyStatus status) { dependency_status_ = status; }
  DependencyStatus dependency_status() const { return dependency_status_; }
  // Real seconds from the start of a check to its continuation.
  void set_dependency_delay(double seconds) { dependency_delay_ = seconds; }
  double dependency_delay() const { return dependency_delay_; }
  // Whether kept events are appended to the data folder's file (on by default).
  void set_file_enabled(bool enabled) { file_enabled_ = enabled; }

  // --- what the game calls ---
  // Completes after the configured delay. The continuation always runs later on the main thread, at the start
  // of a frame, never inside this call, even with no delay. An exception it throws becomes one error line.
  void check_and_fix_dependencies(std::function<void(DependencyStatus)> continuation);
  // Events are kept only while collection is on; it is on until switched off.
  void set_collection_enabled(bool enabled);
  void set_user_property(const std::string& name, const std::string& value);
  void set_session_timeout(std::chrono::seconds timeout);
  void log_event(const std::string& name);
  void log_event(const std::string& name, const std::string& parameter_name,
                 const std::string& parameter_value);
  void log_event(const std::string& name, EventParameters parameters);

  // --- what tests read ---
  const std::vector<AnalyticsCall>& calls() const { return calls_; }
  // The operation names of calls(), in order.
  std::vector<std::string> operations() const;
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  bool collection_enabled() const { return collection_enabled_; }
  std::optional<std::string> user_property(const std::string& name) const;
  std::chrono::seconds session_timeout() const { return session_timeout_; }
  int pending_checks() const { return static_cast<int>(pending_.size()); }

  void frame_begin() override;

 private:
  struct PendingCheck {
    double due = 0.0;         // engine real time
    std::int64_t frame = 0;   // frame in which the check started; it completes in a later one
    DependencyStatus status;  // the status configured when the check started
    std::function<void(DependencyStatus)> continuation;
  };

  void record(std::string operation, std::vector<std::string> arguments = {});
  void keep_event(AnalyticsEvent event);
  void append_to_file(const AnalyticsEvent& event);

  Engine& engine_;
  DependencyStatus dependency_status_ = DependencyStatus::Available;
  double dependency_delay_ = 0.5;
  bool file_enabled_ = true;

  bool collection_enabled_ = true;
  std::map<std::string, std::string> user_properties_;
  std::chrono::seconds session_timeout_{30 * 60};

  std::vector<PendingCheck> pending_;
  std::vector<AnalyticsCall> calls_;
  std::vector<AnalyticsEvent> events_;
  RepeatedError file_errors_{"analytics: events not written"};
};

}  // namespace engine
