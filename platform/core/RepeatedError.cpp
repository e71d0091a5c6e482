/*
 * Counts repeats of the current failure and writes the count when the run ends.
 */
#include "platform/core/RepeatedError.h"

#include <fmt/format.h>

#include <utility>

#include "platform/core/Log.h"

namespace engine {

RepeatedError::RepeatedError(std::string what) : what_(std::move(what)) {}

RepeatedError::~RepeatedError() { write_count(); }

void RepeatedError::failed(const std::string& reason, const std::string& line) {
  if (failing_ && reason == reason_) {
    ++repeats_;
    return;
  }
  // Must come before reason_ changes, as the count line quotes the old reason.
  write_count();
  failing_ = true;
  reason_ = reason;
  Log::error(line);
}

void RepeatedError::succeeded() {
  write_count();
  failing_ = false;
  reason_.clear();
}

void RepeatedError::write_count() {
  // Five equal failures in a row give one full line, then a count of 4.
  if (repeats_ > 0)
    Log::error(fmt::format("{}: the same failure {} more time{} ({})", what_, repeats_,
                           repeats_ == 1 ? "" : "s", reason_));
  repeats_ = 0;
}

}  // namespace engine
