// One physics step of a level-sized scene: a six-wheeled truck with a trailer driving in circles on a large
// ground, among 200 static boxes and 50 trigger volumes. Budget: 1000 microseconds per step.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"

namespace {

constexpr double kBudgetMicroseconds = 1000.0;

void build_level(engine::Engine& e) {
  using engine::math::Vec3;
  engine::GameObject& ground = e.create_object("Ground");
  ground.set_position({0.0f, -0.5f, 0.0f});
  ground.add_component<engine::BoxCollider>(Vec3(2000.0f, 1.0f, 2000.0f));

  // Buildings, fences and crates in a town block next to the truck's yard.
  for (int i = 0; i < 200; ++i) {
    engine::GameObject& box = e.create_object(fmt::format("Box{}", i));
    box.set_position(
        {120.0f + 12.0f * static_cast<float>(i % 20), 2.0f, -60.0f + 12.0f * static_cast<float>(i / 20)});
    box.set_euler_angles({0.0f, 7.0f * static_cast<float>(i), 0.0f});
    box.add_component<engine::BoxCollider>(Vec3(4.0f + static_cast<float>(i % 3), 4.0f, 3.0f));
  }
  // Checkpoints, some on the truck's circle so that enters and exits happen.
  for (int i = 0; i < 50; ++i) {
    engine::GameObject& zone = e.create_object(fmt::format("Zone{}", i));
    const float a = 0.1256637f * static_cast<float>(i);
    const float r = i % 2 == 0 ? 25.0f : 70.0f;
    zone.set_position({r * std::cos(a), 1.5f, 25.0f + r * std::sin(a)});
    zone.add_component<engine::BoxCollider>(Vec3(3.0f), Vec3(0.0f), true);
  }

  engine::GameObject& truck = e.create_object("Truck");
  truck.set_position({0.0f, 0.45f, 0.0f});
  truck.add_component<engine::RigidBody>();
  truck.add_component<engine::BoxCollider>(Vec3(2.5f, 1.6f, 7.0f), Vec3(0.0f, 1.3f, -0.2f));
  engine::GameObject& trailer = truck.create_child("Trailer");
  trailer.set_local_position({0.0f, 1.4f, -7.5f});
  trailer.add_component<engine::BoxCollider>(Vec3(2.5f, 2.0f, 7.0f));
  auto& drive = truck.add_component<engine::CarController>();
  drive.top_speed = 40.0f;
  drive.set_throttle(0.6f);
  drive.set_steering(0.5f);
}

void PhysicsStepLevel(benchmark::State& state) {
  engine::Log::set_console_enabled(false);
  engine::Engine engine;
  build_level(engine);
  engine.run_frames(100);  // the truck is up to speed and turning

  using clock = std::chrono::steady_clock;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    engine.run_frame();  // exactly one physics step
    seconds += std::chrono::duration<double>(clock::now() - t0).count();
  }
  const double us = seconds / static_cast<double>(state.iterations()) * 1e6;
  state.counters["us_per_step"] = us;
  state.counters["budget_us"] = kBudgetMicroseconds;
  state.counters["steps"] = static_cast<double>(engine.service<engine::PhysicsWorld>().step_count());
  state.SetLabel(fmt::format("budget {:.0f} us/step{}", kBudgetMicroseconds,
                             us <= kBudgetMicroseconds ? ", within" : ", OVER BUDGET"));
}

}  // namespace

BENCHMARK(PhysicsStepLevel)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
