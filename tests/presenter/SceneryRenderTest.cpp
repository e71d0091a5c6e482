// Offscreen frames of the scenery's models: street furniture drawn instanced and left out at low quality,
// windows that glow only after dark, and lamps that light the road only after dark, also the stretch of a
// long road that passes them.

#include <gtest/gtest.h>

#include "content/PropModels.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/RoadRenderer.h"
#include "tests/presenter/Offscreen.h"

namespace presenter::testing {
namespace {

using engine::math::Vec3;

class SceneryRender : public Offscreen {
 protected:
  // The day scene's sun and ambient dimmed to the game's night.
  void make_night(DayScene& s) {
    s.sun->set_intensity(0.1f);
    engine().service<engine::RenderSettings>().set_ambient_light({0.08f, 0.09f, 0.14f, 1.0f});
    s.sky->set_float("_Exposure", 0.15f);
  }
  engine::GameObject& lamp(const Vec3& at, float yaw = 0.0f) {
    engine::GameObject& o =
        content::play::street_lamp(engine().create_object("Lamps"), "Lamp", lamp_model, palette);
    o.set_local_position(at);
    o.set_local_rotation(engine::math::euler(0.0f, yaw, 0.0f));
    return o;
  }
  void set_quality(engine::RenderQuality q) { engine().service<engine::GraphicsQuality>().set_quality(q); }

  content::play::Palette palette;
  content::SceneryModelRef lamp_model = content::prop_parts(content::Prop::Kind::Lamp);
};

// Forty lamps cost the draw calls of one; at low quality they are not drawn at all.
TEST_F(SceneryRender, StreetFurnitureIsInstancedAndLeftOutAtLowQuality) {
  build_day_scene(engine());
  set_quality(engine::RenderQuality::Low);
  frame();
  const FrameStats plain_low = presenter().stats();
  set_quality(engine::RenderQuality::High);
  frame();
  const FrameStats plain = presenter().stats();

  lamp(Vec3(-3.0f, 0.0f, 4.0f));
  frame();
  const FrameStats one = presenter().stats();
  EXPECT_GT(one.draw_calls, plain.draw_calls) << "the lamp is drawn";
  for (int i = 1; i < 40; ++i)
    lamp(Vec3(-3.0f - static_cast<float>(i % 8) * 2.0f, 0.0f, static_cast<float>(i)));
  frame();
  const FrameStats forty = presenter().stats();
  EXPECT_EQ(forty.draw_calls, one.draw_calls);
  EXPECT_GE(forty.instances, one.instances + 39);

  set_quality(engine::RenderQuality::Low);
  frame();
  EXPECT_EQ(presenter().stats().draw_calls, plain_low.draw_calls);
  EXPECT_EQ(presenter().stats().instances, plain_low.instances);
}

// A wall of windows facing the camera: the warm glow of lit windows shows at night and not by day.
TEST_F(SceneryRender, LitWindowsGlowOnlyAtNight) {
  DayScene s = build_day_scene(engine());
  s.truck->set_active(false);
  content::Block block;
  block.at = {0.0f, 8.0f};
  block.yaw = 180.0f;  // its front (+z) towards the camera
  block.size = Vec3(16.0f, 10.0f, 6.0f);
  block.colour = Vec3(0.6f, 0.7f, 0.8f);
  content::play::scenery_model(engine().create_object("Town"), "Buildings",
                               content::buildings_parts({{block, 180.0f}}, false), palette, false);
  const auto glow = [](const glm::vec3& c) {
    return c.r > 0.8f && c.g > 0.68f && c.b > 0.35f && c.b < 0.75f * c.r;
  };
  const Pixels day = frame();
  make_night(s);
  const Pixels night = frame();
  EXPECT_LT(count_pixels(day, {}, glow), 20);
  EXPECT_GT(count_pixels(night, {}, glow), 300);
  EXPECT_LT(mean_luminance(night), mean_luminance(day)) << "and the night is still darker";
}

// The ground round a lamp is brighter at night with its light than without; by day the light changes
// nothing.
TEST_F(SceneryRender, LampsLightTheGroundOnlyAfterDark) {
  DayScene s = build_day_scene(engine());
  s.truck->set_active(false);
  engine::Handle<engine::GameObject> light = lamp(Vec3(-4.0f, 0.0f, 2.0f), 90.0f).find_child("Lamp_Light");
  ASSERT_TRUE(light);
  const Region ground{0, kHeight / 2, kWidth, kHeight};
  const Pixels day_lit = frame();
  light->set_active(false);
  const Pixels day_dark = frame();
  EXPECT_LT(changed_share(day_lit, day_dark), 0.001f);

  make_night(s);
  const Pixels night_dark = frame();
  light->set_active(true);
  const Pixels night_lit = frame();
  EXPECT_GT(mean_luminance(night_lit, ground), mean_luminance(night_dark, ground) * 1.15f)
      << "lit " << mean_luminance(night_lit, ground) << ", dark " << mean_luminance(night_dark, ground);
}

// A long road is drawn in runs of its chunks, each lit by the lamps that reach it: the run beside a lamp gets
// its light though most of the road lies out of the lamp's reach.
TEST_F(SceneryRender, ALampLightsTheStretchOfALongRoadBesideIt) {
  DayScene s = build_day_scene(engine());
  s.truck->set_active(false);
  s.ground->set_active(false);
  auto asphalt = engine::Material::create("Asphalt");
  asphalt->set_colour({0.5f, 0.5f, 0.5f, 1.0f});
  engine()
      .create_object("Road")
      .add_component<engine::RoadRenderer>(std::vector<Vec3>{{-2.0f, 0.0f, -300.0f}, {-2.0f, 0.0f, 400.0f}},
                                           10.0f)
      .set_shared_materials({asphalt, asphalt, asphalt});
  engine::Handle<engine::GameObject> light = lamp(Vec3(-4.0f, 0.0f, 2.0f), 90.0f).find_child("Lamp_Light");
  ASSERT_TRUE(light);
  make_night(s);
  const Region road{0, kHeight / 2, kWidth, kHeight};
  const Pixels lit = frame();
  light->set_active(false);
  const Pixels dark = frame();
  EXPECT_GT(mean_luminance(lit, road), mean_luminance(dark, road) * 1.15f)
      << "lit " << mean_luminance(lit, road) << ", dark " << mean_luminance(dark, road);
}

}  // namespace
}  // namespace presenter::testing
