#pragma once

#include "platform/core/LogSink.h"

namespace engine {

// Debug lines to standard error with no prefix, error lines with "error: " (standard output stays free for
// machine-readable answers of the automation console).
class ConsoleLogSink : public LogSink {
 public:
  void write(const LogLine& line) override;
};

}  // namespace engine
