/*
 * Keeps what the game tells analytics: each SDK call goes into a call list, and logged events are
 * also kept in memory and, if enabled, appended to a file. Dependency checks are answered later,
 * from frame_begin(), once their delay has passed on the engine's clock. Collection being off
 * stops events from being kept, but the calls are still recorded.
 */
#include "platform/sdk/AnalyticsSdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/TextFile.h"

namespace engine {

namespace {

// The clocks are sums of float frame steps; a check due at exactly n frames completes on frame n.
constexpr double kTimeSlack = 1e-6;

}  // namespace

std::string name(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::Disabled:
      return "Disabled";
    case DependencyStatus::Invalid:
      return "Invalid";
    case DependencyStatus::Missing:
      return "Missing";
    case DependencyStatus::PermissionDenied:
      return "PermissionDenied";
    case DependencyStatus::UpdateRequired:
      return "UpdateRequired";
    case DependencyStatus::Updating:
      return "Updating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // A number outside the enum stays readable: 42 gives "DependencyStatus(42)".
  return fmt::format("DependencyStatus({})", static_cast<int>(status));
}

AnalyticsSdk::AnalyticsSdk(Engine& engine) : engine_(engine) {}

void AnalyticsSdk::record(std::string operation, std::vector<std::string> arguments) {
  calls_.push_back({std::move(operation), std::move(arguments)});
}

std::vector<std::string> AnalyticsSdk::operations() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) out.push_back(c.operation);
  return out;
}

// The status and the due time are fixed now, so changing the configured delay or status later does
// not affect a check already waiting.
void AnalyticsSdk::check_and_fix_dependencies(std::function<void(DependencyStatus)> continuation) {
  record("check_and_fix_dependencies");
  const Clock& clock = engine_.clock();
  pending_.push_back(
      {clock.real_time + dependency_delay_, clock.frame, dependency_status_, std::move(continuation)});
}

void AnalyticsSdk::frame_begin() {
  if (pending_.empty()) return;
  const Clock& clock = engine_.clock();
  // Take the due checks out first: a continuation may start another check.
  std::vector<PendingCheck> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Needs a later frame as well as the time, so even a zero delay never answers in the frame
    // that asked. The slack absorbs rounding: a check due at 0.3 passes when the clock reads
    // 0.2999995.
    if (clock.frame > it->frame && clock.real_time + kTimeSlack >= it->due) {
      due.push_back(std::move(*it));
      // erase() returns the next element, so the iterator moves on by itself here. The checks left
      // behind keep their order.
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Due checks are answered in the order they were requested. Each call is caught separately, so
  // one that throws does not cost the others their answer.
  for (auto& check : due) {
    if (!check.continuation) continue;
    try {
      check.continuation(check.status);
    } catch (const std::exception& e) {
      Log::error(fmt::format("analytics: the dependency check's continuation failed: {}", e.what()));
    } catch (...) {
      Log::error("analytics: the dependency check's continuation failed: unknown exception");
    }
  }
}

// Switching collection off leaves the events already kept in place.
void AnalyticsSdk::set_collection_enabled(bool enabled) {
  record("set_collection_enabled", {enabled ? "true" : "false"});
  collection_enabled_ = enabled;
}

// A repeated name overwrites the value, while the call list keeps both calls. Unlike events,
// properties are stored with collection off too.
void AnalyticsSdk::set_user_property(const std::string& name, const std::string& value) {
  record("set_user_property", {name, value});
  user_properties_[name] = value;
}

std::optional<std::string> AnalyticsSdk::user_property(const std::string& name) const {
  auto it = user_properties_.find(name);
  if (it == user_properties_.end()) return std::nullopt;
  return it->second;
}

void AnalyticsSdk::set_session_timeout(std::chrono::seconds timeout) {
  record("set_session_timeout", {std::to_string(timeout.count())});
  session_timeout_ = timeout;
}

void AnalyticsSdk::log_event(const std::string& name) { log_event(name, EventParameters{}); }

void AnalyticsSdk::log_event(const std::string& name, const std::string& parameter_name,
                             const std::string& parameter_value) {
  log_event(name, EventParameters{{parameter_name, parameter_value}});
}

// The other overloads end up here, so an event is recorded once whichever one is called. The
// call's arguments are flat: an event "finish" with place = 1 is recorded as "finish", "place",
// "1".
void AnalyticsSdk::log_event(const std::string& name, EventParameters parameters) {
  std::vector<std::string> arguments{name};
  for (const auto& [key, value] : parameters) {
    arguments.push_back(key);
    arguments.push_back(value);
  }
  record("log_event", std::move(arguments));
  // Like a real SDK, nothing is collected while collection is off.
  if (collection_enabled_) keep_event({name, std::move(parameters)});
}

void AnalyticsSdk::keep_event(AnalyticsEvent event) {
  events_.push_back(std::move(event));
  // The event was moved into the list, so the file line must be made from the stored copy.
  if (file_enabled_) append_to_file(events_.back());
}

// Writes one JSON object per line; the ordered type keeps the fields in the order they are set
// here.
void AnalyticsSdk::append_to_file(const AnalyticsEvent& event) {
  nlohmann::ordered_json line;
  line["event"] = event.name;
  // Set explicitly so that an event without parameters is written with [] rather than null.
  line["parameters"] = nlohmann::ordered_json::array();
  for (const auto& [key, value] : event.parameters)
    line["parameters"].push_back({{"name", key}, {"value", value}});
  line["real_time"] = engine_.clock().real_time;
  line["frame"] = engine_.clock().frame;

  // Starts as the bare name so that the error line can still name the file when finding the folder
  // is what fails.
  std::filesystem::path file = kFileName;
  try {
    file = DataFolder::ensure_current() / kFileName;
    // Texts that are not valid UTF-8 are written with replacement characters rather than lost.
    TextFile::append(file,
                     line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    file_errors_.succeeded();
  } catch (const std::exception& e) {
    // A folder that refuses one event refuses the next: one line, then a count.
    file_errors_.failed(e.what(), fmt::format("analytics: event \"{}\" not written to {}: {}", event.name,
                                              file.string(), e.what()));
  }
}

}  // namespace engine
