#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

// A light at its object's transform; directional and spot lights shine along the object's forward axis.
class Light : public Behaviour {
 public:
  explicit Light(LightType type = LightType::Directional) : type_(type) {}

  LightType type() const { return type_; }
  void set_type(LightType type) { type_ = type; }
  const math::Vec3& colour() const { return colour_; }
  void set_colour(const math::Vec3& colour) { colour_ = colour; }
  float intensity() const { return intensity_; }
  void set_intensity(float intensity) { intensity_ = intensity < 0.0f ? 0.0f : intensity; }
  // Reach in metres of point and spot lights.
  float range() const { return range_; }
  void set_range(float range) { range_ = range < 0.0f ? 0.0f : range; }
  // Full cone angle in degrees of a spot light.
  float spot_angle() const { return spot_angle_; }
  void set_spot_angle(float degrees) { spot_angle_ = degrees; }

  // A lamp that is switched on only after dark: the renderer lights with it only when the main light is as
  // dim as moonlight, and then with the lamps nearest the camera first.
  bool night_only() const { return night_only_; }
  void set_night_only(bool night_only) { night_only_ = night_only; }

  bool lit() const { return is_active_and_enabled() && intensity_ > 0.0f; }

 private:
  LightType type_;
  math::Vec3 colour_{1.0f};
  float intensity_ = 1.0f;
  float range_ = 10.0f;
  float spot_angle_ = 30.0f;
  bool night_only_ = false;
};

}  // namespace engine
