#pragma once
// Status lines of the ad and analytics classes. A line reaches the debug log only while the ad facade exists
// and has its DebugMode flag set.
//
// The facade lives in ads/, which builds on this folder, so this folder cannot ask it directly. Instead the
// facade installs a switch when it is created: a function that looks at the facade's static instance each
// time, so it reads false again once the facade is destroyed. Until a facade installs it, the switch is off.

#include <functional>
#include <string>

class StatusLine {
 public:
  // Writes `text` to the debug log when the switch is on; otherwise nothing.
  static void Print(const std::string& text);

  // Installs the function that says whether status lines are shown; an empty function turns them off.
  static void SetSwitch(std::function<bool()> isOn);
  static bool IsOn();

 private:
  static std::function<bool()>& Switch();
};
