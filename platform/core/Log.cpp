/*
 * Hands each line to the console sink, if enabled, and then to the added sinks in the order they
 * came. All calls share one State, whose writing flag marks a write in progress.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <string>

#include "platform/core/ConsoleLogSink.h"

namespace engine {

struct Log::State {
  std::vector<std::shared_ptr<LogSink>> sinks;
  std::shared_ptr<LogSink> console = std::make_shared<ConsoleLogSink>();
  bool console_enabled = true;
  bool writing = false;
};

// Built on first use, so logging works even from another file's static initialisers.
Log::State& Log::state() {
  static State s;
  return s;
}

void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  State& s = state();
  // A sink that logs while writing would recurse; drop the inner line instead.
  if (s.writing) return;
  s.writing = true;
  const LogLine line{level, std::string(text)};
  if (s.console_enabled) s.console->write(line);
  // Copy: a sink may be removed by another sink's write.
  const auto sinks = s.sinks;
  // A sink removed during this loop still gets the current line; one added starts with the next.
  for (const auto& sink : sinks) sink->write(line);
  s.writing = false;
}

void Log::add_sink(std::shared_ptr<LogSink> sink) {
  if (sink) state().sinks.push_back(std::move(sink));
}

// Removes every entry of a sink added more than once; an unknown sink changes nothing.
void Log::remove_sink(const std::shared_ptr<LogSink>& sink) {
  auto& sinks = state().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::set_console_enabled(bool enabled) { state().console_enabled = enabled; }
bool Log::console_enabled() { return state().console_enabled; }

}  // namespace engine
