/*
 * Checks who sees a change to a material, and when render settings go back to their defaults.
 * Renderers share one Material by pointer until material() is called on one of them, which puts a
 * private clone in its slot. The property tests reach the same values by name and through the
 * main-texture accessors. The settings test changes values during one scene load and expects the
 * next load to clear them.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

TEST(RenderMaterial, InstanceCopyIsPrivateWhileSharedChangesReachEveryRendererStillOnIt) {
  Harness h;
  auto paint = Material::create("truck_paint");
  paint->set_float("_Glossiness", 0.5f);
  Renderer& a = h.engine().create_object("A").add_component<Renderer>("truck");
  Renderer& b = h.engine().create_object("B").add_component<Renderer>("truck");
  Renderer& c = h.engine().create_object("C").add_component<Renderer>("truck");
  for (Renderer* r : {&a, &b, &c}) r->set_shared_material(paint);

  // The first call clones paint into slot 0 and later calls return that clone, so from here on
  // changes made through a no longer reach b and c.
  std::shared_ptr<Material> own = a.material();
  ASSERT_NE(own, paint);
  EXPECT_EQ(a.material(), own) << "the copy is made once";
  EXPECT_EQ(a.shared_material(), own) << "slot 0 now holds the copy";
  EXPECT_FLOAT_EQ(own->get_float("_Glossiness"), 0.5f) << "the copy starts with the shared values";

  own->set_main_texture_offset({0.0f, -0.25f});
  own->set_float("_Glossiness", 0.9f);
  EXPECT_EQ(paint->main_texture_offset(), math::Vec2(0.0f))
      << "changing the copy leaves the shared one alone";
  EXPECT_FLOAT_EQ(paint->get_float("_Glossiness"), 0.5f);

  const Texture snow = Texture::create("truck_snow", 256, 256);
  // b and c hold paint itself and see the texture at once. The clone was taken before this line,
  // so its main texture is still unset.
  paint->set_main_texture(snow);
  EXPECT_EQ(b.shared_material()->main_texture(), snow);
  EXPECT_EQ(c.shared_material()->main_texture(), snow);
  EXPECT_FALSE(own->main_texture()) << "the copy no longer follows the shared material";

  // Assigning a shared material replaces the private copy in the slot. The copy itself lives on
  // here only through own.
  a.set_shared_material(paint);
  EXPECT_EQ(a.shared_material(), paint);
  EXPECT_FALSE(a.has_instance(0));

  Renderer& bare = h.engine().create_object("Bare").add_component<Renderer>();
  // Read before material() is called, because that call may put an instance in the slot.
  EXPECT_EQ(bare.shared_material(), nullptr);
  EXPECT_NE(bare.material(), nullptr) << "a renderer without a material gets a default copy";
}

TEST(RenderMaterial, MainTextureIsTheMainTexProperty) {
  auto m = Material::create("track");
  const Texture tracks = Texture::create("tracks", 128, 64);
  m->set_texture("_MainTex", tracks);
  EXPECT_EQ(m->main_texture(), tracks);
  EXPECT_EQ(m->main_texture().width(), 128);

  m->set_texture_offset("_MainTex", {0.0f, -1.5f});
  EXPECT_EQ(m->main_texture_offset(), math::Vec2(0.0f, -1.5f));
  // The reverse direction of the lines above: written through the accessor, read by name, so both
  // must use one stored entry.
  m->set_main_texture_offset({0.25f, 0.0f});
  EXPECT_EQ(m->texture_offset("_MainTex"), math::Vec2(0.25f, 0.0f));
  EXPECT_EQ(m->main_texture(), tracks) << "setting the offset keeps the texture";

  EXPECT_EQ(m->texture_offset("_DetailTex"), math::Vec2(0.0f));
  // Asked after the offset was read, so it also shows that reading an unset property does not
  // create a texture entry.
  EXPECT_FALSE(m->has_texture("_DetailTex"));

  auto copy = m->clone();
  // The clone has its own offset and keeps 0.25, while its texture still compares equal because
  // both materials refer to the same one.
  m->set_main_texture_offset({0.0f, 0.0f});
  EXPECT_EQ(copy->main_texture(), tracks);
  EXPECT_EQ(copy->main_texture_offset(), math::Vec2(0.25f, 0.0f));

  // Textures compare by identity, not by name and size, so the equality checks above prove that
  // the very same texture came back.
  EXPECT_NE(Texture::create("a", 1, 1), Texture::create("a", 1, 1)) << "each created texture is its own";
  EXPECT_THROW(Texture::create("broken", 0, 16), std::invalid_argument);
}

TEST(RenderMaterial, FloatPropertiesReadZeroWhenUnsetAndLogNothing) {
  Harness h;
  auto sky = Material::create("night_sky", "skybox");
  // get_float gives 0 for an unset property, so has_float is what shows that nothing was stored.
  EXPECT_FALSE(sky->has_float("_Exposure"));
  EXPECT_EQ(sky->get_float("_Exposure"), 0.0f);
  sky->set_float("_Exposure", 1.8f);
  sky->set_float("_Exposure", 1.3f);
  EXPECT_TRUE(sky->has_float("_Exposure"));
  EXPECT_FLOAT_EQ(sky->get_float("_Exposure"), 1.3f);
  // The second value replaced the first under the same name instead of adding an entry.
  EXPECT_EQ(sky->floats().size(), 1u);
  EXPECT_TRUE(h.log().lines().empty());
}

TEST(RenderSettingsTest, DefaultsChangesAndResetOnSceneLoad) {
  Harness h;
  RenderSettings& rs = h.engine().service<RenderSettings>();
  EXPECT_EQ(rs.skybox(), nullptr);
  EXPECT_FALSE(rs.fog());
  EXPECT_EQ(rs.ambient_light(), RenderSettings::kDefaultAmbient);
  EXPECT_EQ(rs.fog_colour(), RenderSettings::kDefaultFogColour);

  auto snow_sky = Material::create("snow_sky", "skybox");
  // The settings are changed inside the load callback and survive it, so the reset to defaults has
  // to come before the scene is built.
  h.load(0, "Snow", [&](Engine&) {
    RenderSettings::current().set_skybox(snow_sky);
    RenderSettings::current().set_fog(true);
    RenderSettings::current().set_ambient_light({180 / 255.0f, 180 / 255.0f, 180 / 255.0f, 0.0f});
  });
  EXPECT_EQ(&RenderSettings::current(), &rs) << "one per engine";
  EXPECT_EQ(rs.skybox(), snow_sky);
  EXPECT_TRUE(rs.fog());
  EXPECT_EQ(rs.ambient_light().a, 0.0f) << "alpha is kept as set";

  h.load(1, "Plain", [](Engine&) {});
  // rs was fetched before both loads and is still valid: a load resets the values and keeps the
  // object.
  EXPECT_EQ(rs.skybox(), nullptr) << "settings are scene data: a load starts from the defaults";
  EXPECT_FALSE(rs.fog());
  EXPECT_EQ(rs.ambient_light(), RenderSettings::kDefaultAmbient);
}
