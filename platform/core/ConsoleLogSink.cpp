/*
 * Passes the text as an argument, not as the format, so percent signs in a log line print
 * unchanged.
 */
#include "platform/core/ConsoleLogSink.h"

#include <cstdio>

namespace engine {

void ConsoleLogSink::write(const LogLine& line) {
  if (line.level == LogLevel::Error) {
    std::fprintf(stderr, "error: %s\n", line.text.c_str());
  } else {
    std::fprintf(stderr, "%s\n", line.text.c_str());
  }
}

}  // namespace engine
