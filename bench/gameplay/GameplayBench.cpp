// The whole program, `haulroute --headless --autoplay` of all twenty levels started as its own process with a
// fresh data folder: >= 2 000 game seconds per wall second (5 000 the stretch), from process start to exit.
//
// Then the whole game without a renderer in this process, set up as the program's headless mode sets it up (a
// fresh data folder, the file log, the store, the fixed 50 fps step), with every scene of the content:
//
// - a full twenty-level playthrough by the autopilot from a cold start, as `haulroute --headless --autoplay`
//   runs it: peak resident memory <= 96 MB, and >= 2 000 game seconds per wall second (5 000 the stretch);
// - one level driven by the autopilot: the gameplay scene's frame time, median <= 0.5 ms (99th percentile
//   beside it), and the game seconds it simulates per wall second, >= 500x real time;
// - the physics service's step in the gameplay scene of the largest level, <= 1.3x Bullet's own step of the
//   same world, both timed in the same run;
// - loading the gameplay scene from the menu up to the end of its first frame: median <= 3 ms, both as the
//   first load of a process (no level file read before) and as a load after others.
//
// The playthrough runs first in this process, so that the process's peak is the playthrough's own.

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdmobManager.h"
#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/autopilot/Autopilot.h"
#include "content/LevelCache.h"
#include "content/Scenes.h"
#include "gameplay/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

constexpr double kFrameBudgetMs = 0.5;
constexpr double kRealTimeBudget = 500.0;
constexpr double kLoadBudgetMs = 3.0;
constexpr double kPeakBudgetMb = 96.0;
constexpr double kPlaythroughBudget = 2000.0;  // game seconds per wall second
constexpr double kPlaythroughStretch = 5000.0;
constexpr double kPhysicsBudgetRatio = 1.3;
// The level with the most scenery.
constexpr int kLargestLevel = 19;
// The first level of the second mode: a truck and its route, open from a cold start.
constexpr int kDriveLevel = 10;

using clock_type = std::chrono::steady_clock;

const char* verdict(bool within) { return within ? "within" : "OVER BUDGET"; }

// A data folder of its own for each run, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            fmt::format("bench-gameplay-{}-{}", ::getpid(), counter.fetch_add(1));
    std::filesystem::remove_all(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

haulroute::AppOptions headless_options(const ScratchFolder& folder) {
  haulroute::AppOptions options;
  options.headless = true;
  options.data_dir = folder.path().string();
  return options;
}

void register_game_scenes(engine::Engine& engine, const haulroute::AppOptions& options) {
  content::SceneOptions scenes;
  scenes.ad_test_mode = !options.real_ad_ids;
  scenes.ad_debug_mode = options.debug;
  content::register_scenes(engine, scenes);
}

// One start of the program in a fresh data folder, running `loop` as its mode. Returns the exit code.
int run_game(haulroute::AppOptions options, haulroute::AppLoop& loop, std::string& errors) {
  // The ads SDK's start-up is shared by the process: a new start of the game starts it again.
  AdmobManager::_isInitialized.reset();
  haulroute::GameApp app(std::move(options), register_game_scenes);
  std::ostringstream err;
  const int code = app.run(loop, err);
  errors = err.str();
  return code;
}

// A mode that hands the engine to a function.
class CustomLoop : public haulroute::AppLoop {
 public:
  explicit CustomLoop(std::function<int(engine::Engine&)> body) : body_(std::move(body)) {}
  void attach(engine::Engine&) override {}
  int run(engine::Engine& engine) override { return body_(engine); }

 private:
  std::function<int(engine::Engine&)> body_;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Peak resident memory in MiB since the last reset_peak(): VmHWM, or the process's lifetime peak where
// the kernel does not let it be reset.
bool peak_resettable = false;

void reset_peak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5\n";
  clear.flush();
  peak_resettable = static_cast<bool>(clear);
}

double peak_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // kB
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

double cpu_seconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The program as a player starts it. The wall clock runs from the process's start to its exit and so counts
// everything the run does: starting the process, the loading scene and the menus between the levels (their
// frames count, their seconds do not: the game seconds are the levels' own), the log and the analytics file,
// and the store's saves with their syncs to the disk. The program's CPU time beside it leaves out the waits,
// which are mostly those syncs.
void WholeProgramAutoplay(benchmark::State& state) {
  double game_seconds = 0.0;
  double wall_seconds = 0.0;
  double cpu = 0.0;
  int complete = 0;
  int levels = 0;
  for (auto _ : state) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder.path());
    const std::string data = (folder.path() / "data").string();
    const std::string table = (folder.path() / "table.txt").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, table.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {HR_PROGRAM, "--headless", "--autoplay", "--data-dir", data};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    rusage before{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    const auto t0 = clock_type::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, HR_PROGRAM, &files, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    wall_seconds += std::chrono::duration<double>(clock_type::now() - t0).count();
    posix_spawn_file_actions_destroy(&files);
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    cpu += cpu_seconds(after) - cpu_seconds(before);
    std::ifstream lines(table);
    std::string summary;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("summary:", 0) == 0) summary = line;
    int done = 0, chosen = 0;
    double seconds = 0.0;
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(summary.c_str(), "summary: %d of %d levels complete, %lf game seconds", &done, &chosen,
                    &seconds) != 3) {
      state.SkipWithError(
          fmt::format("{} did not complete the playthrough (exit status {}): {}", HR_PROGRAM, status, summary)
              .c_str());
      return;
    }
    game_seconds += seconds;
    complete += done;
    levels += chosen;
  }
  const double speed = wall_seconds > 0.0 ? game_seconds / wall_seconds : 0.0;
  const double cpu_speed = cpu > 0.0 ? game_seconds / cpu : 0.0;
  state.counters["game_s"] = game_seconds;
  state.counters["wall_s"] = wall_seconds;
  state.counters["cpu_s"] = cpu;
  state.counters["x_real_time"] = speed;
  state.counters["x_cpu_time"] = cpu_speed;
  state.counters["budget_x"] = kPlaythroughBudget;
  state.SetLabel(fmt::format(
      "{} of {} levels, {:.0f} game s in {:.2f} s from process start to exit: {:.0f}x real time (budget >= "
      "{:.0f}x, {}; stretch {:.0f}x{}); {:.0f}x counting the program's CPU time alone ({:.2f} s)",
      complete, levels, game_seconds, wall_seconds, speed, kPlaythroughBudget,
      verdict(speed >= kPlaythroughBudget), kPlaythroughStretch,
      speed >= kPlaythroughStretch ? ", reached" : "", cpu_speed, cpu));
}

void FullPlaythroughPeakMemory(benchmark::State& state) {
  engine::Log::set_console_enabled(false);
  double peak = 0.0;
  double game_seconds = 0.0;
  double wall_seconds = 0.0;
  int complete = 0;
  for (auto _ : state) {
    ScratchFolder folder;
    haulroute::AppOptions options = headless_options(folder);
    options.autoplay = true;
    std::ostringstream table;
    haulroute::AutoplayLoop loop(options, table);
    haulroute::AutoplayHooks hooks;
    hooks.level_ended = [&](const haulroute::LevelOutcome& o) {
      game_seconds += o.game_seconds;
      complete += o.complete ? 1 : 0;
    };
    loop.set_hooks(hooks);
    reset_peak();
    std::string errors;
    const auto t0 = clock_type::now();
    const int code = run_game(options, loop, errors);
    wall_seconds += std::chrono::duration<double>(clock_type::now() - t0).count();
    peak = std::max(peak, peak_mb());
    if (code != 0) {
      state.SkipWithError(fmt::format("the playthrough did not complete: {}{}", table.str(), errors).c_str());
      return;
    }
  }
  state.counters["peak_mb"] = peak;
  state.counters["budget_mb"] = kPeakBudgetMb;
  state.counters["levels_complete"] = complete;
  state.counters["game_s"] = game_seconds;
  const double speed = wall_seconds > 0.0 ? game_seconds / wall_seconds : 0.0;
  state.counters["x_real_time"] = speed;
  state.counters["budget_x"] = kPlaythroughBudget;
  state.SetLabel(
      fmt::format("peak resident {:.1f} MB (budget <= {:.0f} MB, {}){}; {} levels, {:.0f} game s in {:.2f} "
                  "s: {:.0f}x real "
                  "time (budget >= {:.0f}x, {}; stretch {:.0f}x{})",
                  peak, kPeakBudgetMb, verdict(peak <= kPeakBudgetMb),
                  peak_resettable ? "" : " [process peak: VmHWM could not be reset]", complete, game_seconds,
                  wall_seconds, speed, kPlaythroughBudget, verdict(speed >= kPlaythroughBudget),
                  kPlaythroughStretch, speed >= kPlaythroughStretch ? ", reached" : ""));
}

void GameplayDrive(benchmark::State& state) {
  engine::Log::set_console_enabled(false);
  const int level = static_cast<int>(state.range(0));
  std::vector<double> frames;
  double game_seconds = 0.0;
  double wall_seconds = 0.0;
  for (auto _ : state) {
    ScratchFolder folder;
    haulroute::AppOptions options = headless_options(folder);
    options.autoplay = true;
    options.levels = {level};
    std::ostringstream table;
    haulroute::AutoplayLoop loop(options, table);
    clock_type::time_point started;
    double drive = 0.0;
    bool complete = false;
    haulroute::AutoplayHooks hooks;
    hooks.after_frame = [&](int playing, double seconds) {
      if (playing == level) frames.push_back(seconds);
    };
    hooks.level_started = [&](int playing) {
      if (playing == level) started = clock_type::now();
    };
    hooks.level_ended = [&](const haulroute::LevelOutcome& o) {
      if (o.level != level) return;
      drive = std::chrono::duration<double>(clock_type::now() - started).count();
      game_seconds += o.game_seconds;
      complete = o.complete;
    };
    loop.set_hooks(hooks);
    std::string errors;
    run_game(options, loop, errors);
    if (!complete) {
      state.SkipWithError(
          fmt::format("level {} was not completed: {}{}", level, table.str(), errors).c_str());
      return;
    }
    wall_seconds += drive;
    state.SetIterationTime(drive);
  }
  const double median = percentile(frames, 0.5) * 1e3;
  const double p99 = percentile(frames, 0.99) * 1e3;
  const double real_time = wall_seconds > 0.0 ? game_seconds / wall_seconds : 0.0;
  // The engine's frames alone, without the bot's looking and deciding between them.
  double frame_seconds = 0.0;
  for (double f : frames) frame_seconds += f;
  const double frames_real_time = frame_seconds > 0.0 ? game_seconds / frame_seconds : 0.0;
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["budget_ms"] = kFrameBudgetMs;
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["x_real_time"] = real_time;
  state.counters["budget_x"] = kRealTimeBudget;
  state.counters["x_real_time_frames"] = frames_real_time;
  state.SetLabel(fmt::format(
      "level {}: frame median {:.3f} ms (budget <= {:.1f} ms, {}), p99 {:.3f} ms; {:.0f}x real time "
      "(budget >= {:.0f}x, {}), {:.0f}x counting the frames alone",
      level, median, kFrameBudgetMs, verdict(median <= kFrameBudgetMs), p99, real_time, kRealTimeBudget,
      verdict(real_time >= kRealTimeBudget), frames_real_time));
}

void GameplaySceneLoad(benchmark::State& state) {
  engine::Log::set_console_enabled(false);
  const int level = static_cast<int>(state.range(0));
  const bool cold = state.range(1) != 0;
  std::int64_t parses = 0;
  std::vector<double> loads;
  std::string problem = "the game did not start";
  CustomLoop loop([&](engine::Engine& engine) {
    problem.clear();
    // The loading scene hands over to the menu by itself.
    for (int i = 0; i < 2000 && engine.active_scene_index() != content::kMenuSceneIndex; ++i)
      engine.run_frame();
    if (engine.active_scene_index() != content::kMenuSceneIndex) {
      problem = "the menu never came up";
      return 1;
    }
    // The keys the menu writes for the level and the truck picked.
    engine::PreferenceStore::current().set_int(ProgressKeys::kLevel, level);
    engine::PreferenceStore::current().set_int(ProgressKeys::kVehicle, 0);
    for (auto _ : state) {
      // The menu, as a player leaves it; its own load is not counted.
      engine.load_scene_now(content::kMenuSceneIndex);
      engine.run_frame();
      if (cold) content::LevelCache::shared().clear();
      const std::int64_t parsed = content::LevelCache::shared().parse_count();
      const auto t0 = clock_type::now();
      engine.load_scene_now(content::kGameplaySceneIndex);
      engine.run_frame();
      const double seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
      state.SetIterationTime(seconds);
      loads.push_back(seconds);
      parses += content::LevelCache::shared().parse_count() - parsed;
    }
    if (engine.active_scene_index() != content::kGameplaySceneIndex)
      problem = "the gameplay scene did not load";
    return 0;
  });
  ScratchFolder folder;
  std::string errors;
  run_game(headless_options(folder), loop, errors);
  if (!problem.empty()) {
    state.SkipWithError((problem + errors).c_str());
    return;
  }
  const double ms = percentile(loads, 0.5) * 1e3;
  const double files = loads.empty() ? 0.0 : static_cast<double>(parses) / static_cast<double>(loads.size());
  state.counters["load_ms"] = ms;
  state.counters["budget_ms"] = kLoadBudgetMs;
  state.counters["files_parsed"] = files;
  state.SetLabel(fmt::format(
      "level {}, {}: load and first frame, median {:.2f} ms (budget <= {:.0f} ms, {}), {:.1f} level files "
      "parsed per load",
      level, cold ? "first load of the process" : "loaded before", ms, kLoadBudgetMs,
      verdict(ms <= kLoadBudgetMs), files));
}

// The physics service's whole step (poses in, Bullet's step, poses out, contacts delivered to the game's
// behaviours) against Bullet's own step of the same world, alternating in one run, in the gameplay scene of
// the largest level with its truck on the road.
void PhysicsServiceVersusBullet(benchmark::State& state) {
  engine::Log::set_console_enabled(false);
  const int level = static_cast<int>(state.range(0));
  std::vector<double> service;
  std::vector<double> bullet;
  std::string problem = "the game did not start";
  CustomLoop loop([&](engine::Engine& engine) {
    problem.clear();
    for (int i = 0; i < 2000 && engine.active_scene_index() != content::kMenuSceneIndex; ++i)
      engine.run_frame();
    if (engine.active_scene_index() != content::kMenuSceneIndex) {
      problem = "the menu never came up";
      return 1;
    }
    engine::PreferenceStore::current().set_int("level", level);
    engine::PreferenceStore::current().set_int("Vehicle_no", 0);
    engine.load_scene_now(content::kGameplaySceneIndex);
    engine.run_frames(100);  // past the opening, the truck settled on the road
    auto* physics = engine.find_service<engine::PhysicsWorld>();
    if (!physics) {
      problem = "the gameplay scene has no physics";
      return 1;
    }
    const float dt = engine.clock().fixed_delta;
    for (auto _ : state) {
      const auto t0 = clock_type::now();
      physics->fixed_step(dt);
      const auto t1 = clock_type::now();
      physics->bullet_world().stepSimulation(dt, 1, dt);
      const auto t2 = clock_type::now();
      service.push_back(std::chrono::duration<double>(t1 - t0).count());
      bullet.push_back(std::chrono::duration<double>(t2 - t1).count());
      state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    return 0;
  });
  ScratchFolder folder;
  std::string errors;
  run_game(headless_options(folder), loop, errors);
  if (!problem.empty()) {
    state.SkipWithError((problem + errors).c_str());
    return;
  }
  const double service_us = percentile(service, 0.5) * 1e6;
  const double bullet_us = percentile(bullet, 0.5) * 1e6;
  const double ratio = bullet_us > 0.0 ? service_us / bullet_us : 0.0;
  state.counters["service_us"] = service_us;
  state.counters["bullet_us"] = bullet_us;
  state.counters["ratio"] = ratio;
  state.counters["budget"] = kPhysicsBudgetRatio;
  state.SetLabel(fmt::format(
      "level {}: service {:.1f} us, Bullet {:.1f} us per step (medians): ratio {:.2f} "
      "(budget <= {:.1f}, {})",
      level, service_us, bullet_us, ratio, kPhysicsBudgetRatio, verdict(ratio <= kPhysicsBudgetRatio)));
}

}  // namespace

BENCHMARK(WholeProgramAutoplay)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(FullPlaythroughPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(GameplayDrive)->Arg(kDriveLevel)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GameplaySceneLoad)
    ->Args({kDriveLevel, 1})
    ->Args({kDriveLevel, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PhysicsServiceVersusBullet)
    ->Arg(kLargestLevel)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
