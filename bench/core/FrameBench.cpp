// One frame of N behaviours through the engine, against a plain loop of virtual calls over the same
// behaviours doing the same work: a scenery spinner, and a near-empty behaviour that adds one, where the
// engine's own per-frame bookkeeping is all there is to see. Both must stay within 1.5x at 10 000.
// Destroying roots must be linear: 8 000 roots at most 10x 1 000, 100 000 well under a second.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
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

// Near-empty: what is left is the engine's dispatch.
class Counter : public engine::Behaviour {
 public:
  void on_frame() override { ++count; }
  long count = 0;
};

template <class B>
void FrameVersusPlainLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Log::set_console_enabled(false);
  engine::Engine engine;
  std::vector<engine::Behaviour*> plain;
  plain.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::GameObject& parent = engine.create_object("Group");
    plain.push_back(&parent.create_child("Spinner").add_component<B>());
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

constexpr double kDestroyBudgetRatio = 10.0;

// Seconds to destroy `count` roots (each with a child and a behaviour) at the end of one frame.
double destroy_roots(int count) {
  engine::Engine engine;
  std::vector<engine::GameObject*> roots;
  roots.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::GameObject& root = engine.create_object("Crate");
    root.create_child("Lid").add_component<Counter>();
    roots.push_back(&root);
  }
  engine.run_frame();
  for (engine::GameObject* root : roots) engine.destroy(*root);
  const auto t0 = std::chrono::steady_clock::now();
  engine.run_frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double least(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// The sizes side by side, each measured in turn many times after one warm-up round. A busy machine only ever
// adds time, so the least of each size is compared: the run the machine disturbed least. One sample of the
// small size is eight runs in a row, as long as one of the large size, so that both are as exposed to the
// machine's interruptions.
void DestroyRoots(benchmark::State& state) {
  engine::Log::set_console_enabled(false);
  constexpr int kRounds = 15;
  std::vector<double> small, large, huge;
  for (auto _ : state) {
    destroy_roots(1000);
    destroy_roots(8000);
    for (int round = 0; round < kRounds; ++round) {
      double eight = 0.0;
      for (int i = 0; i < 8; ++i) eight += destroy_roots(1000);
      small.push_back(eight / 8.0);
      large.push_back(destroy_roots(8000));
      if (round % 5 == 0) huge.push_back(destroy_roots(100000));
    }
    state.SetIterationTime(least(large));
  }
  const double s = least(small);
  const double l = least(large);
  const double h = least(huge);
  const double ratio = s > 0.0 ? l / s : 0.0;
  state.counters["1000_ms"] = s * 1e3;
  state.counters["8000_ms"] = l * 1e3;
  state.counters["100000_ms"] = h * 1e3;
  state.counters["ratio"] = ratio;
  state.counters["budget"] = kDestroyBudgetRatio;
  state.SetLabel(fmt::format(
      "1 000: {:.2f} ms, 8 000: {:.2f} ms, ratio {:.1f} (budget <= {:.0f}, {}); "
      "100 000: {:.0f} ms (budget < 1000 ms, {})",
      s * 1e3, l * 1e3, ratio, kDestroyBudgetRatio, ratio <= kDestroyBudgetRatio ? "within" : "OVER BUDGET",
      h * 1e3, h < 1.0 ? "within" : "OVER BUDGET"));
}

BENCHMARK(FrameVersusPlainLoop<Spinner>)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameVersusPlainLoop<Counter>)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DestroyRoots)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
