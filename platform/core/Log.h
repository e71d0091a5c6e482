#pragma once
// The process-wide debug and error logs. Lines go to every installed sink in order.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/LogSink.h"

namespace engine {

class Log {
 public:
  static void debug(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  static void add_sink(std::shared_ptr<LogSink> sink);
  static void remove_sink(const std::shared_ptr<LogSink>& sink);

  // The console sink is installed by default; tests and quiet runs may turn it off.
  static void set_console_enabled(bool enabled);
  static bool console_enabled();

 private:
  struct State;
  static State& state();
};

}  // namespace engine
