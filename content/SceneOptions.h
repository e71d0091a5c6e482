#pragma once
// Start-up switches that the program hands to the scenes it registers.

namespace content {

struct SceneOptions {
  // The ad facade's switches: sample ad units of the ads SDK (off: the scene's own unit ids), and status
  // lines in the debug log. With the status lines on, the main menu also shows its ad test button.
  bool ad_test_mode = true;
  bool ad_debug_mode = false;
};

}  // namespace content
