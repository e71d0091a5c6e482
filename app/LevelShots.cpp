#include "app/LevelShots.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "ads/AdsController.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "platform/core/Engine.h"
#include "platform/sdk/MobileAdsSdk.h"

namespace haulroute {

namespace {

constexpr const char* kGameplayScene = "Game_Play";

bool shown(const GP_Manager::Object& panel) { return panel && panel->active_in_hierarchy(); }

// A full-screen ad, or the black backdrop the game keeps behind one until it has closed.
bool ad_over_screen(engine::Engine& engine) {
  const auto* ads = engine.find_service<engine::MobileAdsSdk>();
  if (ads && ads->showing()) return true;
  const auto& facade = AdsController::Instance;
  return facade && facade->BlackBackgroundImage && facade->BlackBackgroundImage->active_in_hierarchy();
}

}  // namespace

LevelShots::LevelShots(std::filesystem::path folder, Camera camera, int frames_per_second)
    : folder_(std::move(folder)), camera_(std::move(camera)), second_(std::max(frames_per_second, 1)) {}

void LevelShots::save(const std::string& name) {
  const std::filesystem::path file = folder_ / name;
  std::string error;
  if (!camera_.save(file, &error)) {
    failures_.push_back(fmt::format("{}: {}", file.string(), error));
    return;
  }
  if (std::find(saved_.begin(), saved_.end(), file) == saved_.end()) saved_.push_back(file);
}

void LevelShots::after_frame(engine::Engine& engine) {
  GP_Manager* gp = GP_Manager::_Instance.get();
  const bool playing = engine.active_scene_name() == kGameplayScene && gp && gp->started() &&
                       Game_Manager::_Instance && Game_Manager::_Instance->started();
  panel_up_ = false;
  if (!playing) {
    level_manager_ = {};
    return;
  }
  if (GP_Manager::_Instance.id() != level_manager_) {
    // A new level, or the same one played again.
    level_manager_ = GP_Manager::_Instance.id();
    level_ = Game_Manager::_Instance->Level_Number;
    frames_ = 0;
    start_saved_ = finish_clean_ = finish_saved_ = false;
  }
  ++frames_;
  const std::string stem = fmt::format("level-{:02}", level_);
  if (!start_saved_ && frames_ >= second_) {
    camera_.draw();
    save(stem + "-start.png");
    start_saved_ = true;
  }

  panel_up_ = shown(gp->Complete_Panel) || shown(gp->Failed_Panel);
  if (!panel_up_) return;
  ++since_finish_;
  const bool ad = ad_over_screen(engine);
  // The panel as the player sees it once the ad over it is closed; with an ad over it only if it never
  // shows without. While it stays up, the picture follows it about once a second.
  const bool wanted = ad ? !finish_saved_ : !finish_clean_ || since_finish_ >= second_;
  if (!wanted) return;
  camera_.draw();
  save(stem + "-finish.png");
  finish_saved_ = true;
  finish_clean_ = finish_clean_ || !ad;
  since_finish_ = 0;
}

}  // namespace haulroute
