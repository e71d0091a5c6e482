// Offscreen frames of a small scene: what the camera sees, how light, sky, fog, lines and particles change
// the picture, and what a frame costs.

#include <gtest/gtest.h>

#include <fstream>

#include "effects/ParticlePresets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RoadRenderer.h"
#include "platform/vehicle/CarController.h"
#include "presenter/MeshKinds.h"
#include "presenter/RoadMesh.h"
#include "tests/presenter/Offscreen.h"

namespace presenter::testing {
namespace {

using engine::math::Vec3;
using engine::math::Vec4;

class SceneRender : public Offscreen {};

TEST_F(SceneRender, DayFrameShowsTheRedTruckOnTheGroundUnderTheSky) {
  build_day_scene(engine());
  const Pixels day = frame();
  ASSERT_EQ(day.width, kWidth);
  ASSERT_EQ(day.height, kHeight);
  EXPECT_GT(luminance_variance(day), 0.002f) << "not a flat picture";
  const auto red = [](const glm::vec3& c) { return c.r > 0.35f && c.r > 2.0f * c.g && c.r > 2.0f * c.b; };
  EXPECT_GT(count_pixels(day, {110, 50, 210, 150}, red), 1500) << "the truck fills the middle";
  const auto blue_sky = [](const glm::vec3& c) { return c.b > 0.4f && c.b > c.r; };
  EXPECT_GT(count_pixels(day, {0, 0, kWidth, 20}, blue_sky), kWidth * 10) << "sky at the top";
  const auto grass = [](const glm::vec3& c) { return c.g > c.r && c.g > c.b; };
  EXPECT_GT(count_pixels(day, {0, 160, kWidth, kHeight}, grass), kWidth * 15) << "grass at the bottom";
}

TEST_F(SceneRender, NightIsDarkerThanDay) {
  DayScene s = build_day_scene(engine());
  const float day = mean_luminance(frame());
  s.sun->set_intensity(0.08f);
  engine().service<engine::RenderSettings>().set_ambient_light({0.05f, 0.06f, 0.1f, 1.0f});
  s.sky->set_float("_Exposure", 0.12f);
  const float night = mean_luminance(frame());
  EXPECT_LT(night, day * 0.4f) << "day " << day << ", night " << night;
}

// A camera draws only the layers of its culling mask: the truck on a layer of its own vanishes from a
// camera that leaves that layer out, and so does a line there.
TEST_F(SceneRender, CamerasDrawOnlyTheLayersOfTheirMask) {
  DayScene s = build_day_scene(engine());
  const auto red = [](const glm::vec3& c) { return c.r > 0.35f && c.r > 2.0f * c.g && c.r > 2.0f * c.b; };
  const Region middle{110, 50, 210, 150};
  ASSERT_GT(count_pixels(frame(), middle, red), 1500);
  const Pixels all_layers = frame();

  s.truck->set_layer(5);
  engine::GameObject& extras = engine().create_object("Map_Only");
  extras.set_layer(5);
  auto& line = extras.add_component<engine::LineRenderer>();
  line.set_positions({{-6.0f, 0.1f, 0.0f}, {6.0f, 0.1f, 0.0f}});
  line.set_width(1.0f);
  line.set_colour({1.0f, 1.0f, 0.0f, 1.0f});
  s.camera->set_culling_mask(~(1u << 5));
  const Pixels without = frame();
  EXPECT_EQ(count_pixels(without, middle, red), 0) << "the truck is left out";
  EXPECT_LT(changed_share(all_layers, without, {0, 0, kWidth, 40}), 0.01f) << "the sky is as it was";
  const auto yellow = [](const glm::vec3& c) { return c.r > 0.6f && c.g > 0.6f && c.b < 0.3f; };
  EXPECT_EQ(count_pixels(without, {}, yellow), 0) << "the line is left out";

  s.camera->set_culling_mask(1u << 5);
  const Pixels only = frame();
  EXPECT_GT(count_pixels(only, middle, red), 1500);
  EXPECT_GT(count_pixels(only, {}, yellow), 200);
  EXPECT_THROW(s.truck->set_layer(32), std::out_of_range);
}

// The engine is left-handed (x right, y up, z forward): whatever sits to the camera's right, left or above
// must show there, not mirrored.
TEST_F(SceneRender, ObjectsAppearOnTheSideOfTheViewTheyAreOn) {
  struct Case {
    Vec3 position;
    Region expected;
    const char* where;
  };
  const Case cases[] = {
      {{3.0f, 0.0f, 10.0f}, {kWidth / 2, 0, kWidth, kHeight}, "right"},
      {{-3.0f, 0.0f, 10.0f}, {0, 0, kWidth / 2, kHeight}, "left"},
      {{0.0f, 2.0f, 10.0f}, {0, 0, kWidth, kHeight / 2}, "top"},
  };
  engine::GameObject& camera = engine().create_object("Camera");
  camera.add_component<engine::Camera>().set_clear(engine::CameraClear::SolidColour);
  camera.get_component<engine::Camera>()->set_clear_colour({0.0f, 0.0f, 0.0f, 1.0f});
  engine().service<engine::RenderSettings>().set_ambient_light({1.0f, 1.0f, 1.0f, 1.0f});
  engine::GameObject& box = engine().create_object("Box");
  box.add_component<engine::Renderer>("box", Vec3(1.0f));
  const auto bright = [](const glm::vec3& c) { return c.r > 0.5f; };
  for (const Case& c : cases) {
    box.set_local_position(c.position);
    const Pixels picture = frame();
    const int inside = count_pixels(picture, c.expected, bright);
    EXPECT_GT(inside, 100) << c.where;
    EXPECT_EQ(count_pixels(picture, {}, bright), inside) << c.where << ": nothing elsewhere";
  }
}

// Weather, effects and guidance each change a day frame visibly.
TEST_F(SceneRender, WeatherEffectsAndGuideLineChangeTheDayFrame) {
  struct Case {
    const char* what;
    std::function<void(engine::Engine&, DayScene&)> apply;
    float min_changed;  // share of the picture
  };
  const Case cases[] = {
      {"fog",
       [](engine::Engine& e, DayScene&) {
         auto& settings = e.service<engine::RenderSettings>();
         settings.set_fog(true);
         settings.set_fog_colour({0.7f, 0.7f, 0.72f, 1.0f});
         settings.set_fog_density(0.06f);
       },
       0.5f},
      {"rain",
       [](engine::Engine& e, DayScene&) {
         engine::GameObject& o = e.create_object("Rain");
         o.set_local_position({0.0f, 8.0f, -4.0f});
         auto& rain = effects::add_particles(o, "rain");
         rain.settings().shape_radius = 8.0f;
         rain.emit(600);
       },
       0.008f},
      {"snow",
       [](engine::Engine& e, DayScene&) {
         engine::GameObject& o = e.create_object("Snow");
         o.set_local_position({0.0f, 4.0f, -6.0f});
         auto& snow = effects::add_particles(o, "snow");
         snow.settings().shape_radius = 5.0f;
         snow.settings().start_size = 0.3f;
         snow.emit(400);
       },
       0.05f},
      {"guide line",
       [](engine::Engine& e, DayScene&) {
         auto& line = e.create_object("Guide").add_component<engine::LineRenderer>();
         line.set_positions({{-6.0f, 0.05f, -6.0f}, {-2.0f, 0.05f, 6.0f}, {6.0f, 0.05f, 10.0f}});
         line.set_width(0.8f);
         line.set_colour({0.1f, 0.9f, 1.0f, 1.0f});
       },
       0.01f},
  };
  for (const Case& c : cases) {
    engine::testing::Harness local;
    DayScene s = build_day_scene(local.engine());
    local.run_frames(1);
    const Pixels day = draw(local.engine());
    c.apply(local.engine(), s);
    const Pixels changed = draw(local.engine());
    EXPECT_GT(changed_share(day, changed), c.min_changed) << c.what;
    EXPECT_GT(presenter().stats().draw_calls, 0);
  }
}

// Crates in two paints of one texture are one draw call, each crate in its own paint; a camera whose picture
// a later full-screen camera paints over is not drawn at all.
TEST_F(SceneRender, RenderersDifferingOnlyInPaintAreDrawnTogether) {
  DayScene s = build_day_scene(engine());
  auto red = engine::Material::create("Red Crate");
  red->set_colour({0.9f, 0.1f, 0.1f, 1.0f});
  auto blue = engine::Material::create("Blue Crate");
  blue->set_colour({0.1f, 0.2f, 0.9f, 1.0f});
  blue->set_float("_Glossiness", 0.6f);
  for (int i = 0; i < 200; ++i) {
    engine::GameObject& o = engine().create_object("Crate");
    o.set_local_position(
        {static_cast<float>(i % 20) * 2.0f - 20.0f, 0.5f, static_cast<float>(i / 20) * 2.0f + 15.0f});
    o.add_component<engine::Renderer>("box").set_shared_material(i % 20 < 10 ? red : blue);
  }
  engine::GameObject& under = engine().create_object("Under");
  under.add_component<engine::Camera>().set_depth(-5.0f);
  const Pixels p = frame();
  const FrameStats& stats = presenter().stats();
  EXPECT_EQ(stats.cameras, 1) << "the camera under the full-screen one is left out";
  EXPECT_EQ(stats.instances, 202) << "ground, truck and the crates, all in view";
  EXPECT_EQ(stats.draw_calls, 6)
      << "shadows of the truck and the crates, then sky, ground, truck (one material) and all crates";
  EXPECT_GT(stats.triangles, 200 * 12);
  const auto reddish = [](const glm::vec3& c) { return c.r > 0.3f && c.r > 2.0f * c.b && c.r > 2.0f * c.g; };
  const auto bluish = [](const glm::vec3& c) { return c.b > 0.3f && c.b > 2.0f * c.r; };
  // The crates stand beyond the truck: the left half of the rows is red, the right half blue.
  EXPECT_GT(count_pixels(p, {0, 0, kWidth / 3, kHeight}, reddish), 50);
  EXPECT_GT(count_pixels(p, {2 * kWidth / 3, 0, kWidth, kHeight}, bluish), 50);
}

// Crates the camera cannot see cost the frame nothing, wherever they are out of its sight; and of a long road
// that runs on behind the camera only the part ahead is drawn.
TEST_F(SceneRender, WhatTheCameraCannotSeeIsNotDrawn) {
  DayScene s = build_day_scene(engine());
  auto& settings = engine().service<engine::RenderSettings>();
  struct Case {
    const char* where;
    Vec3 at;
    bool fog;
  };
  for (const Case& c : {Case{"behind the camera, beyond the shadows' reach", {4.0f, 1.0f, -150.0f}, false},
                        Case{"past the far clip", {-60.0f, 1.0f, 1100.0f}, false},
                        Case{"where the fog covers everything", {-20.0f, 1.0f, 300.0f}, true}}) {
    SCOPED_TRACE(c.where);
    settings.set_fog(c.fog);
    settings.set_fog_density(0.02f);
    frame();
    const FrameStats without = presenter().stats();
    engine::GameObject& crates = engine().create_object("Crates");
    for (int i = 0; i < 10; ++i) {
      engine::GameObject& crate = crates.create_child("Crate");
      crate.set_local_position(c.at + Vec3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f));
      crate.add_component<engine::Renderer>("box");
    }
    frame();
    EXPECT_EQ(presenter().stats().triangles, without.triangles);
    EXPECT_EQ(presenter().stats().draw_calls, without.draw_calls);
    crates.set_active(false);
  }
  settings.set_fog(false);

  s.truck->set_active(false);
  frame();
  const FrameStats bare = presenter().stats();
  const std::vector<Vec3> line{{0, 0, -1500}, {0, 0, 200}};
  engine::GameObject& road = engine().create_object("Road");
  auto asphalt = engine::Material::create("Asphalt");
  asphalt->set_colour({0.2f, 0.2f, 0.22f, 1.0f});
  road.add_component<engine::RoadRenderer>(line, 10.0f).set_shared_materials({asphalt, asphalt, asphalt});
  const Pixels p = frame();
  const std::int64_t drawn = presenter().stats().triangles - bare.triangles;
  const auto whole = static_cast<std::int64_t>(build_road(line, RoadShape{10.0f, false}).triangle_count());
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, whole / 3) << "the road behind the camera is left out";
  const auto dark = [](const glm::vec3& c) { return luminance(c) < 0.25f; };
  EXPECT_GT(count_pixels(p, {kWidth / 3, kHeight / 2, 2 * kWidth / 3, kHeight}, dark), kWidth * kHeight / 20)
      << "the road ahead is drawn";
}

// At high quality the edges of a white box turned against a black background are smoothed: its outline has
// pixels part way between the two; at low it is drawn without multisampling and has hardly any.
TEST_F(SceneRender, HighQualitySmoothsEdgesWithMultisampling) {
  engine::GameObject& box = engine().create_object("Box");
  box.set_local_euler_angles({0.0f, 0.0f, 27.0f});
  box.add_component<engine::Renderer>("box", Vec3(4.0f, 4.0f, 4.0f))
      .set_shared_material(engine::Material::create("White", "unlit"));
  engine::GameObject& eye = engine().create_object("Camera");
  eye.set_local_position({0.0f, 0.0f, -10.0f});
  auto& camera = eye.add_component<engine::Camera>();
  camera.set_clear(engine::CameraClear::SolidColour);
  camera.set_clear_colour({0.0f, 0.0f, 0.0f, 1.0f});
  const auto between = [](const glm::vec3& c) { return luminance(c) > 0.1f && luminance(c) < 0.9f; };
  auto& quality = engine().service<engine::GraphicsQuality>();

  quality.set_quality(engine::RenderQuality::Low);
  const int low = count_pixels(frame(), {}, between);
  EXPECT_EQ(presenter().stats().samples, 1);
  quality.set_quality(engine::RenderQuality::High);
  const Pixels high = frame();
  if (presenter().stats().samples == 1) GTEST_SKIP() << "this driver has no multisampling";
  EXPECT_LE(low, 4);
  EXPECT_GT(count_pixels(high, {}, between), 100) << "about one in two outline pixels";
}

// The sky is drawn only where the ground does not cover it: wherever the camera stands and however it is
// turned, every pixel is the ground, the truck or the sky, never the colour the picture was cleared to.
TEST_F(SceneRender, TheSkyFillsEveryPixelTheGroundLeaves) {
  DayScene s = build_day_scene(engine());
  s.camera->set_clear_colour({1.0f, 0.0f, 1.0f, 1.0f});
  engine::GameObject& eye = s.camera->object();
  struct Pose {
    const char* name;
    Vec3 position;
    Vec3 target;
    float roll = 0.0f;
    bool orthographic = false;
  };
  const Pose poses[] = {
      {"over the truck", {4.0f, 5.0f, -12.0f}, {0.0f, 1.0f, 0.0f}},
      {"over the ground's edge", {0.0f, 3.0f, 30.0f}, {0.0f, 0.0f, 90.0f}},
      {"just above the ground", {10.0f, 0.2f, -20.0f}, {-30.0f, 0.5f, 40.0f}},
      {"rolled", {-10.0f, 6.0f, -25.0f}, {0.0f, 2.0f, 10.0f}, 35.0f},
      {"high above", {0.0f, 150.0f, -60.0f}, {0.0f, 0.0f, 0.0f}},
      {"under the ground", {0.0f, -5.0f, -20.0f}, {0.0f, 10.0f, 40.0f}},
      {"orthographic", {0.0f, 40.0f, -60.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, true},
  };
  const auto cleared = [](const glm::vec3& c) { return c.r > 0.97f && c.g < 0.03f && c.b > 0.97f; };
  auto& quality = engine().service<engine::GraphicsQuality>();
  for (const Pose& pose : poses)
    for (engine::RenderQuality q : {engine::RenderQuality::Low, engine::RenderQuality::High}) {
      quality.set_quality(q);
      eye.set_local_position(pose.position);
      eye.look_at(pose.target);
      eye.set_local_rotation(eye.local_rotation() *
                             glm::angleAxis(glm::radians(pose.roll), glm::vec3(0.0f, 0.0f, 1.0f)));
      s.camera->set_orthographic(pose.orthographic);
      s.camera->set_orthographic_size(30.0f);
      EXPECT_EQ(count_pixels(frame(), {}, cleared), 0)
          << pose.name << (q == engine::RenderQuality::High ? ", high" : ", low");
    }
}

// The overdraw counter: clearing shades nothing, the sky one fragment a pixel, and a wall filling the view
// under the sky still one, since the sky is drawn only where nothing else is; a box in front of the wall
// adds its own pixels.
TEST_F(SceneRender, OverdrawCountsTheFragmentsShadedPerPixel) {
  struct Case {
    const char* what;
    bool sky, wall, box;
    double min, max;
  };
  const Case cases[] = {
      {"cleared", false, false, false, 0.0, 0.0},
      {"sky", true, false, false, 1.0, 1.0},
      {"wall under the sky", true, true, false, 1.0, 1.0},
      {"box before the wall", true, true, true, 1.02, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::testing::Harness local;
    engine::Engine& e = local.engine();
    auto& settings = e.service<engine::RenderSettings>();
    settings.set_skybox(engine::Material::create("Sky", "skybox"));
    engine::GameObject& eye = e.create_object("Camera");
    auto& camera = eye.add_component<engine::Camera>();
    if (!c.sky) camera.set_clear(engine::CameraClear::SolidColour);
    const auto solid = engine::Material::create("Grey", "unlit");
    if (c.wall) {
      engine::GameObject& wall = e.create_object("Wall");
      wall.set_local_position({0.0f, 0.0f, 30.0f});
      wall.add_component<engine::Renderer>("box", Vec3(200.0f, 200.0f, 1.0f)).set_shared_material(solid);
    }
    if (c.box) {
      engine::GameObject& box = e.create_object("Box");
      box.set_local_position({0.0f, 0.0f, 10.0f});
      box.add_component<engine::Renderer>("box", Vec3(4.0f, 4.0f, 4.0f)).set_shared_material(solid);
    }
    local.run_frames(1);
    const double overdraw = presenter().measure_overdraw(e);
    EXPECT_GE(overdraw, c.min - 1e-3);
    EXPECT_LE(overdraw, c.max + 1e-3);
  }
}

// The driven truck's body leaves its wheels to the vehicle simulation; the towed trailer keeps its own.
TEST_F(SceneRender, DrivenTruckWheelsComeFromTheSimulation) {
  engine::GameObject& camera = engine().create_object("Camera");
  camera.set_local_position({8.0f, 4.0f, -10.0f});
  camera.look_at({0.0f, 1.0f, -3.0f});
  camera.add_component<engine::Camera>();
  engine::GameObject& truck = engine().create_object("Truck");
  truck.add_component<engine::RigidBody>();
  truck.add_component<engine::BoxCollider>(Vec3(2.5f, 1.6f, 7.0f), Vec3(0.0f, 1.3f, 0.0f));
  auto& car = truck.add_component<engine::CarController>();
  engine::GameObject& body = truck.create_child("Body");
  body.set_local_position({0.0f, 1.5f, 0.0f});
  body.add_component<engine::Renderer>("truck", Vec3(2.5f, 3.0f, 7.0f));
  engine::GameObject& trailer = truck.create_child("Trailer");
  trailer.set_local_position({0.0f, 1.2f, -7.5f});
  trailer.add_component<engine::Renderer>("trailer", Vec3(2.5f, 2.4f, 7.0f));
  frame();
  ASSERT_EQ(car.wheel_count(), 6);
  const FrameStats& stats = presenter().stats();
  EXPECT_EQ(stats.instances, 2 + 6);
  const auto triangles = [](const char* kind, bool wheels) {
    return static_cast<std::int64_t>(find_mesh_kind(kind).build(wheels).triangle_count());
  };
  EXPECT_EQ(stats.triangles,
            triangles("truck", false) + triangles("trailer", true) + 6 * triangles("wheel", true))
      << "body without wheels, trailer with, six simulated wheels";
}

TEST_F(SceneRender, ScreenshotWritesThePictureAsPng) {
  const auto dir = engine::testing::make_scratch_dir("shots");
  const auto path = dir / "deep" / "day.png";
  std::string error;
  build_day_scene(engine());
  frame();
  ASSERT_TRUE(presenter().screenshot(path, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::string head(24, '\0');
  in.read(head.data(), 24);
  ASSERT_EQ(head.substr(1, 3), "PNG");
  const auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
           (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
  };
  EXPECT_EQ(be32(16), kWidth);
  EXPECT_EQ(be32(20), kHeight);
  EXPECT_FALSE(presenter().screenshot("/proc/no/such/dir/x.png", &error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace presenter::testing

namespace presenter::testing {
namespace {

// At night the player's vehicle lights the ground ahead of it; by day, or with no vehicle driven, the same
// ground stays as dark as the moonlight leaves it.
TEST_F(SceneRender, HeadlightsBrightenTheGroundAheadOnlyAtNight) {
  DayScene s = build_day_scene(engine());
  s.truck->set_active(false);
  engine::GameObject& truck = engine().create_object("Driven");
  truck.add_component<engine::RigidBody>().set_is_kinematic(true);
  auto& car = truck.add_component<engine::CarController>();
  truck.set_position({0.0f, 0.5f, 0.0f});  // facing +z, away from the camera
  s.sun->set_intensity(0.2f);
  engine().service<engine::RenderSettings>().set_ambient_light({0.08f, 0.09f, 0.12f, 1.0f});
  const Region ahead{110, 55, 210, 95};  // the ground beyond the truck
  const float lit = mean_luminance(frame(), ahead);
  car.set_enabled(false);
  const float dark = mean_luminance(frame(), ahead);
  EXPECT_GT(lit, dark * 1.25f) << "lit " << lit << ", without headlights " << dark;

  car.set_enabled(true);
  s.sun->set_intensity(1.0f);
  const float day_with = mean_luminance(frame(), ahead);
  car.set_enabled(false);
  EXPECT_NEAR(mean_luminance(frame(), ahead), day_with, 0.01f) << "no headlights by day";
}

// Rain darkens a road and makes it shine; the dry road returns when the rain stops.
TEST_F(SceneRender, RainMakesTheRoadWet) {
  DayScene s = build_day_scene(engine());
  s.truck->set_active(false);
  engine::GameObject& road = engine().create_object("Road");
  auto asphalt = engine::Material::create("Asphalt");
  asphalt->set_colour({0.4f, 0.4f, 0.42f, 1.0f});
  road.add_component<engine::RoadRenderer>(std::vector<engine::math::Vec3>{{0, 0, -20}, {0, 0, 60}}, 10.0f)
      .set_shared_materials({asphalt, asphalt, asphalt});
  const Region middle{120, 100, 200, 170};
  const Pixels dry = frame();
  engine::GameObject& rain = engine().create_object("Rain");
  rain.add_component<engine::ParticleEmitter>("rain");
  const Pixels wet = frame();
  EXPECT_GT(changed_share(dry, wet, middle), 0.5f);
  EXPECT_LT(mean_luminance(wet, middle), mean_luminance(dry, middle));
  rain.set_active(false);
  EXPECT_LT(changed_share(dry, frame(), middle), 0.02f);
}

}  // namespace
}  // namespace presenter::testing
