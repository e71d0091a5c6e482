#pragma once
// The whole game in a scratch data folder, started cold from its loading scene, for the bot to play.

#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "tests/support/GameStart.h"

namespace autopilot_testing {

class Playthrough {
 public:
  Playthrough() { game_testing::start_game(h); }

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
