#include "app/autopilot/Autopilot.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ostream>
#include <set>

#include "app/autopilot/LevelPilot.h"
#include "app/autopilot/MenuNavigator.h"
#include "app/autopilot/Screen.h"
#include "app/autopilot/ShownCamera.h"
#include "frontend/Main_Menu.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/ProgressKeys.h"
#include "gameplay/Timer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace haulroute {

namespace {

constexpr int kLevelCount = 20;
constexpr int kLevelsPerMode = 10;
constexpr const char* kMenuScene = "Main_Menu";
constexpr const char* kGameplayScene = "Game_Play";
// A full-screen ad is looked at for this long (real seconds) before the player closes it.
constexpr double kAdGlance = 1.0;

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

bool parse_index(const std::string& text, int& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// The whole number a label shows, or `fallback` when it shows anything else.
std::int32_t label_number(const engine::Handle<engine::Text>& label, std::int32_t fallback) {
  if (!label) return fallback;
  int value = 0;
  return parse_index(trim(label->text()), value) ? value : fallback;
}

// "0-9,12": runs of consecutive levels as ranges, the way the list is given on the command line.
std::string level_list_text(const std::vector<int>& levels) {
  std::string text;
  for (std::size_t i = 0; i < levels.size();) {
    std::size_t j = i;
    while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
    if (!text.empty()) text += ',';
    text += j > i ? fmt::format("{}-{}", levels[i], levels[j]) : std::to_string(levels[i]);
    i = j + 1;
  }
  return text;
}

// Whether the camera the player looks through sits inside a solid collider, within its near plane's reach.
bool camera_inside_collider(engine::PhysicsWorld* physics, const engine::Camera* shown) {
  if (!physics) return false;
  return shown && physics->overlaps_solid(shown->object().position(), std::max(shown->near_clip(), 0.05f));
}

std::int32_t stored_points() {
  return engine::PreferenceStore::has_current()
             ? engine::PreferenceStore::current().get_int(ProgressKeys::kPoints)
             : 0;
}

// Plays the chosen levels in order: through the menu to each one (by way of the open levels before it when it
// is still locked), the level itself, and on with "Next" or from the menu.
class Autopilot {
 public:
  Autopilot(engine::Engine& engine, const AutoplayOptions& options, std::ostream& out)
      : engine_(engine), options_(options), out_(out), screen_(engine) {}

  std::vector<LevelOutcome> run();

 private:
  void frame();
  // A service of the engine once it is there: services last as long as their engine, so a pointer found
  // is kept; one not there yet is looked for again next time.
  template <class T>
  T* service(T*& kept) {
    if (!kept) kept = engine_.find_service<T>();
    return kept;
  }
  // A full-screen ad is up: nothing under it can be touched.
  bool ad_on_screen() {
    const auto* ads = service(ads_);
    return ads && ads->showing();
  }
  float real_dt() const { return engine_.config().frame_delta; }
  bool in_scene(const char* name) const {
    return engine_.active_scene_name() == name && !engine_.scene_load_pending();
  }
  bool level_started() const {
    return in_scene(kGameplayScene) && Game_Manager::_Instance && Game_Manager::_Instance->started() &&
           GP_Manager::_Instance && GP_Manager::_Instance->started();
  }
  // Menu frames until a level starts; returns the level started, or -1 with `why` set.
  int reach_level(int goal, std::string& why);
  LevelOutcome play(int level);
  // Taps "Next" or "Home" on the outcome panel, then runs frames until the menu is up.
  bool leave(bool next, std::string& why);
  void report(const LevelOutcome& outcome, int for_level);
  void log(const std::string& line) const {
    if (options_.verbose) engine::Log::debug("autopilot: " + line);
  }

  engine::Engine& engine_;
  AutoplayOptions options_;
  std::ostream& out_;
  Screen screen_;
  ShownCamera shown_camera_;
  engine::MobileAdsSdk* ads_ = nullptr;
  engine::PhysicsWorld* physics_ = nullptr;
  double ad_on_screen_for_ = 0.0;
  int playing_ = -1;  // the level being played
  // Levels that failed: the game is deterministic, so playing one again to unlock a later level fails the
  // same way.
  std::set<int> failed_;
};

void Autopilot::frame() {
  // A full-screen ad covers everything; the player looks at it for a moment and closes it.
  if (ad_on_screen()) {
    ad_on_screen_for_ += real_dt();
    if (ad_on_screen_for_ >= kAdGlance) {
      service(ads_)->close_current();
      ad_on_screen_for_ = 0.0;
    }
  } else {
    ad_on_screen_for_ = 0.0;
  }
  // The clock is read only for a hook that hears how long the frame took.
  if (!options_.hooks.after_frame) {
    engine_.run_frame();
    return;
  }
  const auto begun = std::chrono::steady_clock::now();
  engine_.run_frame();
  options_.hooks.after_frame(playing_,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
}

int Autopilot::reach_level(int goal, std::string& why) {
  MenuNavigator navigator(engine_, screen_, options_.verbose);
  navigator.set_goal(goal, failed_);
  int tapped = -1;
  const int frames = static_cast<int>(options_.screen_timeout_seconds / real_dt());
  for (int i = 0; i < frames; ++i) {
    if (level_started()) {
      const int level = Game_Manager::_Instance->Level_Number;
      if (tapped >= 0 && level != tapped)
        log(fmt::format("tapped level {} but level {} started", tapped, level));
      return level;
    }
    if (in_scene(kMenuScene) && !ad_on_screen()) {
      const int picked = navigator.tick(static_cast<float>(real_dt()));
      if (picked >= 0) tapped = picked;
      if (!navigator.stuck().empty()) {
        why = navigator.stuck();
        return -1;
      }
    }
    frame();
  }
  why = fmt::format("no level started within {:.0f} s (last tap: {})", options_.screen_timeout_seconds,
                    navigator.last_tap().empty() ? "none" : navigator.last_tap());
  return -1;
}

LevelOutcome Autopilot::play(int level) {
  LevelOutcome outcome;
  outcome.level = level;
  const double start = engine_.clock().time;
  const double timer = Timer::Instance ? Timer::Instance->totalTimeSec : 0.0;
  LevelPilot pilot(engine_, screen_, options_.verbose);
  playing_ = level;
  if (options_.hooks.level_started) options_.hooks.level_started(level);
  double real = 0.0;
  while (!pilot.over()) {
    // The level's clock stands still while a cut scene has the screen, so the bot's patience does too. Game
    // time itself may stand still behind an ad's countdown, hence a cap in real time as well.
    const double allowed =
        std::max(timer, 60.0) + pilot.waiter().waited_seconds() + options_.level_grace_seconds;
    const double played = engine_.clock().time - start;
    if (played > allowed || real > 2.0 * allowed || !in_scene(kGameplayScene)) {
      pilot.release();
      outcome.note = in_scene(kGameplayScene) ? fmt::format("no outcome after {:.0f} s ({})", played,
                                                            LevelPilot::phase_name(pilot.phase()))
                                              : "the level was left";
      break;
    }
    // The game seconds the coming frame will last.
    pilot.tick(real_dt() * engine_.clock().scale);
    frame();
    if (camera_inside_collider(service(physics_), shown_camera_.get(engine_))) ++outcome.camera_inside_frames;
    real += real_dt();
    if (options_.verbose && std::fmod(real, 5.0) < real_dt()) log(pilot.describe());
  }
  outcome.game_seconds = engine_.clock().time - start;
  outcome.complete = pilot.phase() == LevelPilot::Phase::Complete;
  if (pilot.phase() == LevelPilot::Phase::Failed) outcome.note = "the level failed";
  GP_Manager* gp = GP_Manager::_Instance.get();
  if (outcome.complete && gp) {
    // What the completion panel shows.
    outcome.points_earned = label_number(gp->points_text, 0);
    outcome.points_balance = label_number(gp->Total_Points_text, stored_points());
  } else {
    outcome.points_balance = stored_points();
  }
  playing_ = -1;
  if (options_.hooks.level_ended) options_.hooks.level_ended(outcome);
  log(
      fmt::format("level {} over: {}; timer left {:.1f} s, waited {:.1f} s, {} tree stops, {} car swaps, "
                  "at most {:.1f} m off the route, {:.1f} s behind traffic, {:.1f} s passing hazards",
                  level, outcome.complete ? "complete" : outcome.note,
                  Timer::Instance ? Timer::Instance->totalTimeSec : 0.0f, pilot.waiter().waited_seconds(),
                  pilot.tree_stops(), pilot.swap().swaps(), pilot.worst_off_route(), pilot.traffic_seconds(),
                  pilot.hazard_seconds()));
  return outcome;
}

bool Autopilot::leave(bool next, std::string& why) {
  const char* name = next ? "Next" : "Home";
  const int frames = static_cast<int>(options_.screen_timeout_seconds / real_dt());
  bool tapped = false;
  for (int i = 0; i < frames; ++i) {
    if (tapped && in_scene(kMenuScene) && Main_Menu::instance && Main_Menu::instance->started()) return true;
    if (!tapped && in_scene(kGameplayScene) && !ad_on_screen()) {
      GP_Manager* gp = GP_Manager::_Instance.get();
      for (const auto& panel :
           {gp ? gp->Complete_Panel : GP_Manager::Object{}, gp ? gp->Failed_Panel : GP_Manager::Object{}}) {
        if (!Screen::shown(panel)) continue;
        for (auto& b : screen_.buttons_in(*panel, name))
          if (screen_.tap(*b)) {
            log(fmt::format("tapped {}", b->object().path()));
            tapped = true;
            break;
          }
        if (tapped) break;
      }
    }
    frame();
  }
  why = fmt::format("could not go on with \"{}\" from the level's panel", name);
  return false;
}

void Autopilot::report(const LevelOutcome& o, int for_level) {
  out_ << fmt::format(
      "level {:>2}  {:<8}  {:>6.1f} s  {:>+5} points  balance {:>6}  camera in collider {:>3}", o.level,
      o.complete ? "complete" : "failed", o.game_seconds, o.points_earned, o.points_balance,
      o.camera_inside_frames);
  if (for_level != o.level) out_ << fmt::format("  (to unlock level {})", for_level);
  if (!o.complete && !o.note.empty()) out_ << "  " << o.note;
  out_ << std::endl;
}

std::vector<LevelOutcome> Autopilot::run() {
  std::vector<int> plan = options_.levels;
  if (plan.empty())
    for (int i = 0; i < kLevelCount; ++i) plan.push_back(i);

  out_ << fmt::format("autoplay: levels {}{}", level_list_text(plan),
                      options_.seed ? fmt::format(", seed {}", *options_.seed) : std::string())
       << std::endl;

  if (engine_.active_scene_index() < 0 && !engine_.scene_load_pending()) engine_.load_scene_now(0);

  std::vector<LevelOutcome> chosen;
  double seconds = 0.0;
  std::int32_t earned = 0;
  std::int32_t balance = stored_points();
  bool in_level = false;  // the outcome panel of the last level is up
  bool last_complete = false;
  bool last_unlocked = false;  // it was played to open the way to a later one
  int last_level = -1;

  for (std::size_t i = 0; i < plan.size(); ++i) {
    const int goal = plan[i];
    LevelOutcome result;
    result.level = goal;
    bool reported = false;
    for (;;) {
      std::string why;
      if (in_level) {
        // Straight on when the level after the one just finished is next (the goal, or the one it just opened
        // on the way to the goal); otherwise through the menu.
        const bool next = last_complete && last_level % kLevelsPerMode != kLevelsPerMode - 1 &&
                          last_level / kLevelsPerMode == goal / kLevelsPerMode &&
                          (goal == last_level + 1 || (last_unlocked && goal > last_level + 1));
        if (!leave(next, why)) {
          result.note = why;
          break;
        }
        in_level = false;
      }
      const int level = reach_level(goal, why);
      if (level < 0) {
        result.note = why;
        break;
      }
      LevelOutcome outcome = play(level);
      in_level = true;
      last_level = level;
      last_complete = outcome.complete;
      last_unlocked = level != goal;
      seconds += outcome.game_seconds;
      earned += outcome.points_earned;
      balance = outcome.points_balance;
      report(outcome, goal);
      if (!outcome.complete) failed_.insert(level);
      if (level == goal) {
        result = outcome;
        reported = true;
        break;
      }
      if (!outcome.complete) {
        result.note = fmt::format("level {} was needed to unlock it and failed", level);
        break;
      }
    }
    if (!reported) {
      result.points_balance = stored_points();
      report(result, goal);
    }
    chosen.push_back(result);
  }

  const auto complete =
      std::count_if(chosen.begin(), chosen.end(), [](const LevelOutcome& o) { return o.complete; });
  out_ << fmt::format("summary: {} of {} levels complete, {:.1f} game seconds, {} points earned, balance {}",
                      complete, chosen.size(), seconds, earned, balance)
       << std::endl;
  return chosen;
}

}  // namespace

LevelList parse_level_list(std::string_view text) {
  LevelList out;
  const std::string all = trim(text);
  if (all.empty()) {
    out.error = "the level list is empty";
    return out;
  }
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t comma = std::min(all.find(',', start), all.size());
    const std::string item = trim(std::string_view(all).substr(start, comma - start));
    const std::size_t dash = item.find('-');
    int first = 0, last = 0;
    const bool ok = dash == std::string::npos ? parse_index(item, first) && (last = first, true)
                                              : parse_index(trim(item.substr(0, dash)), first) &&
                                                    parse_index(trim(item.substr(dash + 1)), last);
    if (!ok) {
      out.error = fmt::format("\"{}\" is not a level index or a range like 3-7", item);
      out.levels.clear();
      return out;
    }
    if (first < 0 || last >= kLevelCount || first > last) {
      out.error =
          fmt::format("\"{}\" is outside the levels 0 to {} or runs backwards", item, kLevelCount - 1);
      out.levels.clear();
      return out;
    }
    for (int level = first; level <= last; ++level) out.levels.push_back(level);
    start = comma + 1;
  }
  return out;
}

std::vector<LevelOutcome> autoplay(engine::Engine& engine, const AutoplayOptions& options,
                                   std::ostream& out) {
  Autopilot pilot(engine, options, out);
  return pilot.run();
}

int run_autoplay(engine::Engine& engine, const AutoplayOptions& options, std::ostream& out) {
  const std::vector<LevelOutcome> outcomes = autoplay(engine, options, out);
  const bool all = !outcomes.empty() && std::all_of(outcomes.begin(), outcomes.end(),
                                                    [](const LevelOutcome& o) { return o.complete; });
  return all ? 0 : 1;
}

}  // namespace haulroute
