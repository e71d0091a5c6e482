#pragma once
// The whole game in a scratch data folder, started cold from its loading scene, for the bot to play.

#include <sstream>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "app/autopilot/Autopilot.h"
#include "content/Scenes.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/PlatformServices.h"
#include "tests/support/Harness.h"

namespace autopilot_testing {

class Playthrough {
 public:
  Playthrough() {
    // The ads SDK's start-up is shared by the process: a new game starts it again.
    AdmobManager::_isInitialized.reset();
    h.engine().service<engine::PlatformServices>().set_dry_run(true);
    h.engine().service<engine::AnalyticsSdk>().set_file_enabled(false);
    content::register_scenes(h.engine());
    h.engine().load_scene_now(0);
  }

  std::vector<haulroute::LevelOutcome> play(std::vector<int> levels, haulroute::AutoplayHooks hooks = {}) {
    haulroute::AutoplayOptions options;
    options.levels = std::move(levels);
    options.hooks = std::move(hooks);
    outcomes = haulroute::autoplay(h.engine(), options, report);
    return outcomes;
  }

  std::vector<std::string> report_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(report.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  engine::testing::Harness h;
  std::ostringstream report;
  std::vector<haulroute::LevelOutcome> outcomes;
};

}  // namespace autopilot_testing
