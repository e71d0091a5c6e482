#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"

namespace engine {

RenderSettings::RenderSettings(Engine& engine) {
  // Services live as long as their engine, so the hook never runs after this object is gone.
  engine.add_scene_load_hook([this] { reset(); });
}

RenderSettings& RenderSettings::current() { return Engine::current().service<RenderSettings>(); }

void RenderSettings::reset() {
  skybox_.reset();
  fog_ = false;
  fog_colour_ = kDefaultFogColour;
  fog_density_ = kDefaultFogDensity;
  ambient_light_ = kDefaultAmbient;
}

}  // namespace engine
