#pragma once

#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/math/MathUtil.h"
#include "platform/render/Material.h"

namespace engine {

class Engine;

// The scene-wide look: skybox, fog and ambient light. One per engine (engine.service<RenderSettings>()).
// These are scene data, so every scene load puts them back to the defaults before the new scene is built,
// and the scene's builder sets its own.
class RenderSettings : public EngineSystem {
 public:
  static constexpr math::Vec4 kDefaultFogColour{0.5f, 0.5f, 0.5f, 1.0f};
  static constexpr float kDefaultFogDensity = 0.01f;
  static constexpr math::Vec4 kDefaultAmbient{0.21f, 0.23f, 0.26f, 1.0f};

  explicit RenderSettings(Engine& engine);

  // The running engine's settings, for game code.
  static RenderSettings& current();

  const std::shared_ptr<Material>& skybox() const { return skybox_; }
  void set_skybox(std::shared_ptr<Material> material) { skybox_ = std::move(material); }

  bool fog() const { return fog_; }
  void set_fog(bool on) { fog_ = on; }
  const math::Vec4& fog_colour() const { return fog_colour_; }
  void set_fog_colour(const math::Vec4& colour) { fog_colour_ = colour; }
  // Exponential-squared fog density per metre.
  float fog_density() const { return fog_density_; }
  void set_fog_density(float density) { fog_density_ = density < 0.0f ? 0.0f : density; }

  // RGBA; the renderer uses rgb, alpha is kept as set.
  const math::Vec4& ambient_light() const { return ambient_light_; }
  void set_ambient_light(const math::Vec4& colour) { ambient_light_ = colour; }

  void reset();

 private:
  std::shared_ptr<Material> skybox_;
  bool fog_ = false;
  math::Vec4 fog_colour_ = kDefaultFogColour;
  float fog_density_ = kDefaultFogDensity;
  math::Vec4 ambient_light_ = kDefaultAmbient;
};

}  // namespace engine
