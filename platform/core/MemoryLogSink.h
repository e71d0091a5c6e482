#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/LogSink.h"

namespace engine {

// Keeps every line in memory, in order; tests read them back.
class MemoryLogSink : public LogSink {
 public:
  void write(const LogLine& line) override;

  const std::vector<LogLine>& lines() const { return lines_; }
  std::vector<std::string> texts(LogLevel level) const;
  std::vector<std::string> debug_lines() const { return texts(LogLevel::Debug); }
  std::vector<std::string> error_lines() const { return texts(LogLevel::Error); }
  // Whether any line of any level contains `fragment`.
  bool contains(std::string_view fragment) const;
  // Number of lines exactly equal to `text`.
  int count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

}  // namespace engine
