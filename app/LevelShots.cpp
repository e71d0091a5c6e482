#include "app/LevelShots.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "ads/AdsController.h"
#include "gameplay/GP_Manager.h"
#include "platform/core/Engine.h"
#include "platform/sdk/MobileAdsSdk.h"

namespace haulroute {

namespace {

bool shown(const GP_Manager::Object& panel) { return panel && panel->active_in_hierarchy(); }

// A full-screen ad, or the black backdrop the game keeps behind one until it has closed.
bool ad_over_screen(engine::Engine& engine) {
  const auto* ads = engine.find_service<engine::MobileAdsSdk>();
  if (ads && ads->showing()) return true;
  const auto& facade = AdsController::Instance;
  return facade && facade->BlackBackgroundImage && facade->BlackBackgroundImage->active_in_hierarchy();
}

}  // namespace

LevelShots::LevelShots(engine::Engine& engine, std::filesystem::path folder, Camera camera,
                       int frames_per_second)
    : engine_(engine),
      folder_(std::move(folder)),
      camera_(std::move(camera)),
      second_(std::max(frames_per_second, 1)) {}

void LevelShots::save(const std::string& suffix) {
  camera_.draw();
  const std::filesystem::path file = folder_ / fmt::format("level-{:02}-{}.png", level_, suffix);
  std::string error;
  if (!camera_.save(file, &error)) {
    failures_.push_back(fmt::format("{}: {}", file.string(), error));
    return;
  }
  if (std::find(saved_.begin(), saved_.end(), file) == saved_.end()) saved_.push_back(file);
}

bool LevelShots::panel_up() const {
  const GP_Manager* gp = GP_Manager::_Instance.get();
  return gp && (shown(gp->Complete_Panel) || shown(gp->Failed_Panel));
}

bool LevelShots::finish_pending() const { return finish_due_ && panel_up(); }

void LevelShots::level_started(int level) {
  level_ = level;
  frames_ = 0;
  start_saved_ = false;
  finish_due_ = false;
}

void LevelShots::level_ended(const LevelOutcome&) {
  // The screen as it is now, whatever covers it; replaced below once the panel shows without an ad. A level
  // the bot gave up on has no panel, and this is its last picture.
  save("finish");
  finish_due_ = panel_up();
  start_saved_ = true;
}

void LevelShots::after_frame() {
  if (!start_saved_ && ++frames_ >= second_) {
    save("start");
    start_saved_ = true;
  }
  if (!finish_due_) return;
  if (!panel_up()) {
    // The player has moved on before the ad closed.
    finish_due_ = false;
  } else if (!ad_over_screen(engine_)) {
    save("finish");
    finish_due_ = false;
  }
}

}  // namespace haulroute
