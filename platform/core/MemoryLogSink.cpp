/*
 * Appends lines to one vector and answers queries by scanning it, so results cover what arrived
 * since the last clear().
 */
#include "platform/core/MemoryLogSink.h"

#include <algorithm>

namespace engine {

void MemoryLogSink::write(const LogLine& line) { lines_.push_back(line); }

std::vector<std::string> MemoryLogSink::texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

// An empty fragment matches as soon as one line is held.
bool MemoryLogSink::contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

// Counts across both levels; with "ab" and "abc" held, "ab" counts once.
int MemoryLogSink::count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace engine
