#pragma once
// A shared offscreen presenter for the tests (one per test process), the small scene most tests draw, and
// measurements of the pictures.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "presenter/Presenter.h"
#include "tests/support/Harness.h"

namespace presenter::testing {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Keeps every shared library loaded now mapped until the process ends. The GL driver stack unloads its
// modules when the context goes, and LeakSanitizer can then no longer tell that what they kept at exit was
// theirs (see lsan.supp).
inline void pin_loaded_libraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

class Offscreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    presenter_ = Presenter::create_offscreen(kWidth, kHeight, &error_);
    pin_loaded_libraries();
  }
  static void TearDownTestSuite() { presenter_.reset(); }
  void SetUp() override {
    if (!presenter_) GTEST_SKIP() << "no offscreen OpenGL ES 3 (EGL/Mesa) on this machine: " << error_;
  }

  Presenter& presenter() { return *presenter_; }
  engine::Engine& engine() { return h.engine(); }

  // Runs a frame of the fixture's engine and draws it.
  Pixels frame() {
    h.run_frames(1);
    return draw(h.engine());
  }
  // Draws an engine as it is. With HR_PRESENTER_SHOTS set to a folder, each picture is also saved there.
  Pixels draw(engine::Engine& e) {
    presenter_->render(e);
    if (const char* dir = std::getenv("HR_PRESENTER_SHOTS"); dir && *dir) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      presenter_->screenshot(std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + "-" +
                             std::to_string(++shots_) + ".png");
    }
    return presenter_->read_pixels();
  }

  engine::testing::Harness h;

 private:
  int shots_ = 0;
  static inline std::unique_ptr<Presenter> presenter_;
  static inline std::string error_;
};

// ---- measurements ----

struct Region {
  int x0 = 0, y0 = 0, x1 = kWidth, y1 = kHeight;  // pixels from the top-left, half-open
};

inline glm::vec3 pixel(const Pixels& p, int x, int y) {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4;
  return glm::vec3(p.rgba[at], p.rgba[at + 1], p.rgba[at + 2]) / 255.0f;
}

inline float luminance(const glm::vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

inline float mean_luminance(const Pixels& p, Region r = {}) {
  double sum = 0.0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) sum += luminance(pixel(p, x, y));
  return static_cast<float>(sum / ((r.x1 - r.x0) * (r.y1 - r.y0)));
}

inline float luminance_variance(const Pixels& p) {
  const float mean = mean_luminance(p);
  double sum = 0.0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const double d = luminance(pixel(p, x, y)) - mean;
      sum += d * d;
    }
  return static_cast<float>(sum / (p.width * p.height));
}

inline int count_pixels(const Pixels& p, Region r, const std::function<bool(const glm::vec3&)>& test) {
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) n += test(pixel(p, x, y)) ? 1 : 0;
  return n;
}

// Share of pixels whose colour differs by more than 4% in some channel.
inline float changed_share(const Pixels& a, const Pixels& b, Region r = {}) {
  int changed = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const glm::vec3 d = glm::abs(pixel(a, x, y) - pixel(b, x, y));
      changed += (d.r > 0.04f || d.g > 0.04f || d.b > 0.04f) ? 1 : 0;
    }
  return static_cast<float>(changed) / static_cast<float>((r.x1 - r.x0) * (r.y1 - r.y0));
}

// ---- the small day scene ----

struct DayScene {
  engine::GameObject* ground = nullptr;
  engine::GameObject* truck = nullptr;
  engine::Light* sun = nullptr;
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::Material> sky;
};

// A grass ground, a red box truck, a low sun and a camera behind and above the truck, under a day sky.
inline DayScene build_day_scene(engine::Engine& e) {
  using engine::math::Vec3;
  using engine::math::Vec4;
  DayScene s;
  s.ground = &e.create_object("Ground");
  s.ground->set_local_position({0.0f, -0.5f, 0.0f});
  auto& ground = s.ground->add_component<engine::Renderer>("ground", Vec3(80.0f, 1.0f, 80.0f));
  auto grass = engine::Material::create("Grass");
  grass->set_main_texture(engine::Texture::create("grass", 64, 64));
  ground.set_shared_material(grass);

  s.truck = &e.create_object("Truck");
  s.truck->set_local_position({0.0f, 1.5f, 0.0f});
  auto& truck = s.truck->add_component<engine::Renderer>("truck", Vec3(2.5f, 3.0f, 7.0f));
  truck.material()->set_colour({0.85f, 0.12f, 0.1f, 1.0f});

  engine::GameObject& sun = e.create_object("Sun");
  sun.set_local_euler_angles({50.0f, -30.0f, 0.0f});
  s.sun = &sun.add_component<engine::Light>(engine::LightType::Directional);

  engine::GameObject& camera = e.create_object("Camera");
  camera.set_local_position({4.0f, 5.0f, -12.0f});
  camera.look_at({0.0f, 1.0f, 0.0f});
  s.camera = &camera.add_component<engine::Camera>();

  auto& settings = e.service<engine::RenderSettings>();
  s.sky = engine::Material::create("Sky", "skybox");
  s.sky->set_float("_Exposure", 1.0f);
  settings.set_skybox(s.sky);
  settings.set_ambient_light({0.45f, 0.47f, 0.5f, 1.0f});
  return s;
}

// A UI element whose top-left corner is at `top_left` of its parent's rectangle, in canvas pixels.
inline engine::GameObject& ui_element(engine::GameObject& parent, const std::string& name,
                                      engine::math::Vec2 top_left, engine::math::Vec2 size) {
  engine::GameObject& o = parent.create_child(name);
  auto& rect = o.add_component<engine::UiRect>();
  rect.set_anchor({0.0f, 0.0f});
  rect.set_pivot({0.0f, 0.0f});
  rect.set_anchored_position(top_left);
  rect.set_size(size);
  return o;
}

// A canvas rectangle (1920 x 1080 reference) in window pixels of the test picture.
inline Region window_region(engine::math::Vec2 top_left, engine::math::Vec2 size) {
  const float sx = static_cast<float>(kWidth) / engine::Canvas::kDefaultSize.x;
  const float sy = static_cast<float>(kHeight) / engine::Canvas::kDefaultSize.y;
  return {static_cast<int>(top_left.x * sx), static_cast<int>(top_left.y * sy),
          static_cast<int>((top_left.x + size.x) * sx), static_cast<int>((top_left.y + size.y) * sy)};
}

}  // namespace presenter::testing
