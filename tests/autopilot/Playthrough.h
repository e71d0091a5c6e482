#pragma once
// The whole game in a scratch data folder, started cold from its loading scene, for the bot to play, with a
// replay of the run kept.

#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "platform/replay/ReplayRecorder.h"
#include "tests/support/GameStart.h"

namespace autopilot_testing {

class Playthrough {
 public:
  Playthrough() {
    engine::ReplayHeader header;
    header.build = "test";
    header.fps = 50;
    header.mode = "headless";
    header.window_width = 1280;
    header.window_height = 720;
    h.engine().service<engine::ReplayRecorder>().start(header);
    game_testing::start_game(h);
  }

  engine::ReplayFile replay() { return h.engine().service<engine::ReplayRecorder>().replay(); }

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
