/*
 * Writes status text to the debug log, asking the installed function again for each line.
 */
#include "services/StatusLine.h"

#include "platform/core/Log.h"

std::function<bool()>& StatusLine::Switch() {
  // Built on first use, so static initialisation order does not matter.
  static std::function<bool()> isOn;
  return isOn;
}

void StatusLine::SetSwitch(std::function<bool()> isOn) { Switch() = std::move(isOn); }

bool StatusLine::IsOn() {
  const auto& isOn = Switch();
  return isOn && isOn();
}

void StatusLine::Print(const std::string& text) {
  if (IsOn()) engine::Log::debug(text);
}
