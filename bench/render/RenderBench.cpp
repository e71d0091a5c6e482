// One offscreen frame at 1280 x 720 of a level-sized gameplay scene: a ground and a road, 200 boxes in four
// materials, 40 trees, a driving truck whose wheels come from its vehicle simulation, a trailer, the guide
// line, rain, a minimap camera and a HUD canvas. Budgets: 150 draw calls and 200 000 triangles a frame; the
// frame time is reported.
//
// HR_RENDER_BENCH_SHOT=FILE.png saves the benchmarked frame.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/CarController.h"
#include "presenter/Presenter.h"

namespace {

constexpr int kDrawCallBudget = 150;
constexpr std::int64_t kTriangleBudget = 200000;

using engine::math::Vec2;
using engine::math::Vec3;
using engine::math::Vec4;

std::shared_ptr<engine::Material> material(const char* name, Vec4 colour, const char* texture = nullptr) {
  auto m = engine::Material::create(name);
  m->set_colour(colour);
  if (texture) m->set_main_texture(engine::Texture::create(texture, 128, 128));
  return m;
}

engine::GameObject& hud_element(engine::GameObject& parent, const char* name, Vec2 top_left, Vec2 size) {
  engine::GameObject& o = parent.create_child(name);
  auto& rect = o.add_component<engine::UiRect>();
  rect.set_anchor({0.0f, 0.0f});
  rect.set_pivot({0.0f, 0.0f});
  rect.set_anchored_position(top_left);
  rect.set_size(size);
  return o;
}

void build_level(engine::Engine& e) {
  auto& settings = e.service<engine::RenderSettings>();
  auto sky = engine::Material::create("Sky", "skybox");
  sky->set_float("_Exposure", 1.0f);
  settings.set_skybox(sky);
  settings.set_ambient_light({0.42f, 0.44f, 0.48f, 1.0f});

  engine::GameObject& ground = e.create_object("Ground");
  ground.set_position({0.0f, -0.5f, 0.0f});
  ground.add_component<engine::BoxCollider>(Vec3(2000.0f, 1.0f, 2000.0f));
  ground.add_component<engine::Renderer>("ground", Vec3(600.0f, 1.0f, 600.0f))
      .set_shared_material(material("Grass", {1, 1, 1, 1}, "grass"));
  engine::GameObject& road = e.create_object("Road");
  road.set_position({0.0f, 0.02f, 60.0f});
  road.add_component<engine::Renderer>("road", Vec3(9.0f, 0.04f, 300.0f))
      .set_shared_material(material("Asphalt", {1, 1, 1, 1}, "asphalt"));

  const std::shared_ptr<engine::Material> boxes[] = {
      material("Brick", {1, 1, 1, 1}, "brick"), material("Concrete", {1, 1, 1, 1}, "concrete"),
      material("Crate", {0.75f, 0.55f, 0.3f, 1}, "wood"), material("Container", {0.2f, 0.45f, 0.8f, 1})};
  for (int i = 0; i < 200; ++i) {
    engine::GameObject& box = e.create_object(fmt::format("Box{}", i));
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    box.set_position(
        {side * (12.0f + 5.0f * static_cast<float>(i % 7)), 1.5f, -40.0f + 2.2f * static_cast<float>(i)});
    box.set_euler_angles({0.0f, 9.0f * static_cast<float>(i), 0.0f});
    box.add_component<engine::Renderer>("box", Vec3(3.0f + static_cast<float>(i % 3), 3.0f, 3.0f))
        .set_shared_material(boxes[i % 4]);
  }
  const auto trees = material("Tree", {1, 1, 1, 1});
  for (int i = 0; i < 40; ++i) {
    engine::GameObject& tree = e.create_object(fmt::format("Tree{}", i));
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    tree.set_position({side * 8.0f, 3.0f, -30.0f + 9.0f * static_cast<float>(i)});
    tree.add_component<engine::Renderer>("tree", Vec3(3.0f, 6.0f, 3.0f)).set_shared_material(trees);
  }

  engine::GameObject& truck = e.create_object("Truck");
  truck.set_position({0.0f, 0.45f, 0.0f});
  truck.add_component<engine::RigidBody>();
  truck.add_component<engine::BoxCollider>(Vec3(2.5f, 1.6f, 7.0f), Vec3(0.0f, 1.3f, -0.2f));
  engine::GameObject& body = truck.create_child("Body");
  body.set_local_position({0.0f, 1.6f, 0.0f});
  body.add_component<engine::Renderer>("truck", Vec3(2.6f, 3.2f, 7.2f))
      .set_shared_materials(
          {material("Paint", {0.9f, 0.75f, 0.1f, 1}), material("Cab", {0.85f, 0.15f, 0.1f, 1})});
  engine::GameObject& trailer = truck.create_child("Trailer");
  trailer.set_local_position({0.0f, 1.4f, -7.5f});
  trailer.add_component<engine::BoxCollider>(Vec3(2.5f, 2.0f, 7.0f));
  trailer.add_component<engine::Renderer>("trailer", Vec3(2.6f, 2.4f, 7.2f))
      .set_shared_material(material("Trailer", {0.7f, 0.7f, 0.72f, 1}));
  auto& drive = truck.add_component<engine::CarController>();
  drive.top_speed = 40.0f;
  drive.set_throttle(0.5f);

  engine::GameObject& sun = e.create_object("Sun");
  sun.set_euler_angles({45.0f, -35.0f, 0.0f});
  sun.add_component<engine::Light>(engine::LightType::Directional);

  engine::GameObject& camera = e.create_object("Camera");
  camera.set_position({6.0f, 7.0f, -18.0f});
  camera.look_at({0.0f, 1.5f, 4.0f});
  camera.add_component<engine::Camera>().set_far_clip(400.0f);
  engine::GameObject& minimap = e.create_object("Minimap");
  minimap.set_position({0.0f, 80.0f, 20.0f});
  minimap.set_euler_angles({90.0f, 0.0f, 0.0f});
  auto& map = minimap.add_component<engine::Camera>();
  map.set_orthographic(true);
  map.set_orthographic_size(60.0f);
  map.set_depth(1.0f);
  map.set_viewport({0.76f, 0.66f, 0.22f, 0.32f});
  map.set_clear(engine::CameraClear::SolidColour);

  auto& guide = e.create_object("Guide").add_component<engine::LineRenderer>();
  std::vector<Vec3> points;
  for (int i = 0; i < 60; ++i)
    points.push_back(
        {2.0f * std::sin(0.15f * static_cast<float>(i)), 0.08f, 4.0f + 3.0f * static_cast<float>(i)});
  guide.set_positions(points);
  guide.set_width(1.2f);
  guide.set_colour({0.2f, 0.9f, 1.0f, 0.8f});

  engine::GameObject& rain_object = e.create_object("Rain");
  rain_object.set_position({0.0f, 14.0f, 10.0f});
  auto& rain = rain_object.add_component<engine::ParticleEmitter>("rain");
  rain.settings().emission_rate = 800.0f;

  engine::GameObject& canvas = e.create_object("HUD");
  canvas.add_component<engine::Canvas>();
  hud_element(canvas, "Speed", {40.0f, 40.0f}, {360.0f, 120.0f})
      .add_component<engine::Image>()
      .set_color({0, 0, 0, 0.45f});
  auto& speed =
      hud_element(canvas, "SpeedText", {60.0f, 60.0f}, {320.0f, 90.0f}).add_component<engine::Text>();
  speed.set_text("42 km/h");
  speed.set_font_size(64.0f);
  speed.set_color({1, 1, 1, 1});
  for (int i = 0; i < 4; ++i) {
    engine::GameObject& pedal =
        hud_element(canvas, "Pedal", {60.0f + 230.0f * static_cast<float>(i), 820.0f}, {200.0f, 200.0f});
    auto& image = pedal.add_component<engine::Image>();
    image.set_sprite(i == 0   ? "arrow_left"
                     : i == 1 ? "arrow_right"
                     : i == 2 ? "circle_brake"
                              : "arrow_up_gas");
    image.set_color({1, 1, 1, 0.7f});
  }
}

void RenderGameplayFrame(benchmark::State& state) {
  engine::Log::set_console_enabled(false);
  std::string error;
  auto presenter = presenter::Presenter::create_offscreen(1280, 720, &error);
  if (!presenter) {
    state.SkipWithError(("no offscreen OpenGL ES 3: " + error).c_str());
    return;
  }
  engine::Engine engine;
  presenter->attach(engine);
  build_level(engine);
  engine.run_frames(60);  // the truck is rolling and the rain has filled in
  presenter->render(engine);

  using clock = std::chrono::steady_clock;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    presenter->render(engine);
    seconds += std::chrono::duration<double>(clock::now() - t0).count();
  }
  if (const char* shot = std::getenv("HR_RENDER_BENCH_SHOT"); shot && *shot) presenter->screenshot(shot);
  const presenter::FrameStats& stats = presenter->stats();
  const double ms = seconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["frame_ms"] = ms;
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["draw_call_budget"] = kDrawCallBudget;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["triangle_budget"] = static_cast<double>(kTriangleBudget);
  state.counters["particles"] = stats.particles;
  const bool within = stats.draw_calls <= kDrawCallBudget && stats.triangles <= kTriangleBudget;
  state.SetLabel(fmt::format("{:.1f} ms a frame; {} draw calls (budget {}), {} triangles (budget {}){}; {}",
                             ms, stats.draw_calls, kDrawCallBudget, stats.triangles, kTriangleBudget,
                             within ? ", within" : ", OVER BUDGET", presenter->renderer_description()));
}

}  // namespace

BENCHMARK(RenderGameplayFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
