#pragma once

#include <string>

namespace engine {

enum class LogLevel { Debug, Error };

struct LogLine {
  LogLevel level = LogLevel::Debug;
  std::string text;
};

// Receives every line written to the debug and error logs.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

}  // namespace engine
