// One offscreen frame at 1280 x 720 of the game's gameplay scene, as the player sees it a few seconds into a
// level: a day haul, the timber level with its trees and excavator, the night storm and the snow pass.
// Budgets: 150 draw calls and 200 000 triangles a frame; the frame time is reported.
//
// HR_RENDER_BENCH_SHOT=PREFIX saves each benchmarked frame as PREFIX-level-N.png.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "presenter/Presenter.h"
#include "tests/support/GameStart.h"

namespace {

constexpr int kDrawCallBudget = 150;
constexpr std::int64_t kTriangleBudget = 200000;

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
  presenter->render(h.engine());  // textures and meshes are made on the first frame

  using clock = std::chrono::steady_clock;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    presenter->render(h.engine());
    seconds += std::chrono::duration<double>(clock::now() - t0).count();
  }
  if (const char* shot = std::getenv("HR_RENDER_BENCH_SHOT"); shot && *shot)
    presenter->screenshot(fmt::format("{}-level-{}.png", shot, level));
  const presenter::FrameStats& stats = presenter->stats();
  const double ms = seconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["frame_ms"] = ms;
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["draw_call_budget"] = kDrawCallBudget;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["triangle_budget"] = static_cast<double>(kTriangleBudget);
  state.counters["particles"] = stats.particles;
  const bool within = stats.draw_calls <= kDrawCallBudget && stats.triangles <= kTriangleBudget;
  state.SetLabel(fmt::format("level {}: {:.1f} ms a frame; {} draw calls (budget {}), {} triangles (budget {}){}; {}",
                             level, ms, stats.draw_calls, kDrawCallBudget, stats.triangles, kTriangleBudget,
                             within ? ", within" : ", OVER BUDGET", presenter->renderer_description()));
}

}  // namespace

BENCHMARK(RenderGameplayFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
