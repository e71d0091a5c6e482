// One offscreen frame at 1280 x 720 of the game's gameplay scene, as the player sees it a few seconds into
// each of the twenty levels, drawn at low and at high quality by turns in the same run. Budgets: at high 150
// draw calls and 300 000 triangles a frame and an overdraw (fragments shaded per pixel, counted by the
// renderer's own counter pass) of at most 2.5; at low 80 draw calls and a frame no slower than the plain
// renderer's 28-40 ms (the upper end is the budget: the figure depends on the machine and its load); the high
// frame's median time at most twice the low one's. Each figure is printed beside its budget; the times are
// medians of kFramePairs frames at each quality, a fixed count so that every level's medians rest on as
// many frames however fast the host is at the moment.
//
// HR_RENDER_BENCH_SHOT=PREFIX saves each level's frame at both qualities as PREFIX-level-N-low.png and
// PREFIX-level-N-high.png.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/GraphicsQuality.h"
#include "presenter/Presenter.h"
#include "tests/support/GameStart.h"

namespace {

constexpr int kDrawCallBudget = 150;
constexpr int kLowDrawCallBudget = 80;
constexpr std::int64_t kTriangleBudget = 300000;
constexpr double kHighOverLowBudget = 2.0;
constexpr double kOverdrawBudget = 2.5;
constexpr double kLowMsBudget = 40.0;
constexpr int kFramePairs = 80;  // timed frames at each quality, low and high by turns

void RenderGameplayFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  std::string error;
  auto presenter = presenter::Presenter::create_offscreen(1280, 720, &error);
  if (!presenter) {
    state.SkipWithError(("no offscreen OpenGL ES 3: " + error).c_str());
    return;
  }
  engine::testing::Harness h;
  presenter->attach(h.engine());
  game_testing::start_level(h, level, 3.0);

  using clock = std::chrono::steady_clock;
  auto& quality = h.engine().service<engine::GraphicsQuality>();
  const double overdraw = presenter->measure_overdraw(h.engine());
  // Textures and meshes are made on the first frame, and a driver may build its programs for each target
  // on the first frame drawn into it: one frame at each quality is drawn before any is timed, after the
  // overdraw pass (whose own targets and state the driver may build for again). Otherwise a first timed
  // frame that builds them can take longer than the benchmark's whole minimum time and be the only frame
  // measured.
  for (engine::RenderQuality q : {engine::RenderQuality::Low, engine::RenderQuality::High}) {
    quality.set_quality(q);
    presenter->render(h.engine());
  }
  std::vector<double> low_times, high_times;
  presenter::FrameStats low, high;
  for (auto _ : state) {
    for (engine::RenderQuality q : {engine::RenderQuality::Low, engine::RenderQuality::High}) {
      quality.set_quality(q);
      const auto t0 = clock::now();
      presenter->render(h.engine());
      const double took = std::chrono::duration<double>(clock::now() - t0).count();
      (q == engine::RenderQuality::Low ? low_times : high_times).push_back(took);
      (q == engine::RenderQuality::Low ? low : high) = presenter->stats();
    }
  }
  if (const char* shot = std::getenv("HR_RENDER_BENCH_SHOT"); shot && *shot)
    for (engine::RenderQuality q : {engine::RenderQuality::Low, engine::RenderQuality::High}) {
      quality.set_quality(q);
      presenter->render(h.engine());
      presenter->screenshot(
          fmt::format("{}-level-{}-{}.png", shot, level, q == engine::RenderQuality::Low ? "low" : "high"));
    }
  const auto median_ms = [](std::vector<double>& times) {
    if (times.empty()) return 0.0;
    auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle * 1e3;
  };
  const double low_ms = median_ms(low_times), high_ms = median_ms(high_times);
  const double ratio = low_ms > 0.0 ? high_ms / low_ms : 0.0;
  state.counters["low_ms"] = low_ms;
  state.counters["high_ms"] = high_ms;
  state.counters["high_over_low"] = ratio;
  state.counters["high_over_low_budget"] = kHighOverLowBudget;
  state.counters["draw_calls"] = high.draw_calls;
  state.counters["draw_call_budget"] = kDrawCallBudget;
  state.counters["low_draw_calls"] = low.draw_calls;
  state.counters["low_draw_call_budget"] = kLowDrawCallBudget;
  state.counters["triangles"] = static_cast<double>(high.triangles);
  state.counters["triangle_budget"] = static_cast<double>(kTriangleBudget);
  state.counters["overdraw"] = overdraw;
  state.counters["overdraw_budget"] = kOverdrawBudget;
  state.counters["low_ms_budget"] = kLowMsBudget;
  // The verdict names each figure over its budget.
  std::vector<std::string> over;
  if (low_ms > kLowMsBudget) over.emplace_back("low frame time");
  if (ratio > kHighOverLowBudget) over.emplace_back("high over low");
  if (high.draw_calls > kDrawCallBudget) over.emplace_back("high draw calls");
  if (high.triangles > kTriangleBudget) over.emplace_back("high triangles");
  if (overdraw > kOverdrawBudget) over.emplace_back("overdraw");
  if (low.draw_calls > kLowDrawCallBudget) over.emplace_back("low draw calls");
  const std::string verdict =
      over.empty() ? std::string("all within budget") : fmt::format("OVER BUDGET: {}", fmt::join(over, ", "));
  state.SetLabel(fmt::format(
      "level {}: low {:.1f} ms (budget {:.0f} ms), high {:.1f} ms ({:.2f}x, budget {:.1f}x), {}x "
      "multisampled; high {} draw calls (budget {}), {} triangles (budget {}), overdraw {:.2f} (budget "
      "{:.1f}); low {} draw calls (budget {}); {}; {}",
      level, low_ms, kLowMsBudget, high_ms, ratio, kHighOverLowBudget, high.samples, high.draw_calls,
      kDrawCallBudget, high.triangles, kTriangleBudget, overdraw, kOverdrawBudget, low.draw_calls,
      kLowDrawCallBudget, verdict, presenter->renderer_description()));
}

}  // namespace

BENCHMARK(RenderGameplayFrame)->DenseRange(0, 19)->Unit(benchmark::kMillisecond)->Iterations(kFramePairs);

BENCHMARK_MAIN();
