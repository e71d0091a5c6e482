// One frame of N behaviours through the engine, against a plain loop of virtual calls over the same
// behaviours doing the same work. The engine's per-frame bookkeeping must stay within 1.5x at 10 000.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

constexpr double kBudgetRatio = 1.5;

// A scenery spinner: turns its object a little every frame.
class Spinner : public engine::Behaviour {
 public:
  void on_frame() override { object().rotate_local({0.0f, 0.5f, 0.0f}); }
};

void FrameVersusPlainLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Log::set_console_enabled(false);
  engine::Engine engine;
  std::vector<engine::Behaviour*> plain;
  plain.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::GameObject& parent = engine.create_object("Group");
    plain.push_back(&parent.create_child("Spinner").add_component<Spinner>());
  }
  engine.run_frames(2);  // past the first-frame calls

  using clock = std::chrono::steady_clock;
  double engine_seconds = 0.0;
  double plain_seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    engine.run_frame();
    const auto t1 = clock::now();
    for (engine::Behaviour* b : plain) b->on_frame();
    const auto t2 = clock::now();
    engine_seconds += std::chrono::duration<double>(t1 - t0).count();
    plain_seconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double iterations = static_cast<double>(state.iterations());
  const double ratio = plain_seconds > 0.0 ? engine_seconds / plain_seconds : 0.0;
  state.counters["engine_us"] = engine_seconds / iterations * 1e6;
  state.counters["plain_us"] = plain_seconds / iterations * 1e6;
  state.counters["ratio"] = ratio;
  state.counters["budget"] = kBudgetRatio;
  state.SetLabel(fmt::format("ratio {:.2f} (budget <= {:.1f}{})", ratio, kBudgetRatio,
                             count >= 10000 ? (ratio <= kBudgetRatio ? ", within" : ", OVER BUDGET") : ""));
}

}  // namespace

BENCHMARK(FrameVersusPlainLoop)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
