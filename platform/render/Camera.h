#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {

class Engine;

// Part of the screen a camera draws into, as fractions of the screen: x, y from the bottom-left corner.
struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

enum class CameraClear { Skybox, SolidColour, DepthOnly };

// A view from its object's transform along the object's forward axis. Cameras draw in ascending depth, so a
// higher depth draws on top (a minimap camera in a corner viewport over the main view).
class Camera : public Behaviour {
 public:
  Camera();

  // The enabled camera on an active object with the highest depth; ties go to the camera created first.
  // Empty when there is none.
  static Handle<Camera> active(Engine& engine);
  // Every enabled camera on an active object, in drawing order (ascending depth, then creation order).
  static std::vector<Handle<Camera>> drawing_order(Engine& engine);
  // The same, from cameras found before (the empty, disabled and inactive ones among them are left out).
  static std::vector<Handle<Camera>> drawing_order(std::vector<Handle<Camera>> cameras);

  // Vertical field of view in degrees (perspective cameras).
  float field_of_view() const { return field_of_view_; }
  void set_field_of_view(float degrees) { field_of_view_ = degrees; }
  float near_clip() const { return near_clip_; }
  void set_near_clip(float metres) { near_clip_ = metres; }
  float far_clip() const { return far_clip_; }
  void set_far_clip(float metres) { far_clip_ = metres; }
  float depth() const { return depth_; }
  void set_depth(float depth) { depth_ = depth; }

  CameraClear clear() const { return clear_; }
  void set_clear(CameraClear clear) { clear_ = clear; }
  const math::Vec4& clear_colour() const { return clear_colour_; }
  void set_clear_colour(const math::Vec4& colour) { clear_colour_ = colour; }

  bool orthographic() const { return orthographic_; }
  void set_orthographic(bool orthographic) { orthographic_ = orthographic; }
  // Half the view's height in metres, for orthographic cameras.
  float orthographic_size() const { return orthographic_size_; }
  void set_orthographic_size(float half_height) { orthographic_size_ = half_height; }

  const ViewportRect& viewport() const { return viewport_; }
  // Clamped to the screen.
  void set_viewport(const ViewportRect& rect);

  // One bit per object layer (bit n: layer n); the camera draws only objects on the layers set. All by
  // default.
  std::uint32_t culling_mask() const { return culling_mask_; }
  void set_culling_mask(std::uint32_t mask) { culling_mask_ = mask; }
  bool draws_layer(int layer) const {
    return layer >= 0 && layer < 32 && (culling_mask_ >> static_cast<unsigned>(layer) & 1u) != 0;
  }

  std::uint64_t creation_order() const { return creation_order_; }
  // How many cameras the process has made: a list of cameras found before is whole while this stays the
  // same and none of its handles reads empty.
  static std::uint64_t made_so_far();

 private:
  float field_of_view_ = 60.0f;
  float near_clip_ = 0.3f;
  float far_clip_ = 1000.0f;
  float depth_ = 0.0f;
  CameraClear clear_ = CameraClear::Skybox;
  math::Vec4 clear_colour_{0.19f, 0.30f, 0.47f, 1.0f};
  bool orthographic_ = false;
  float orthographic_size_ = 5.0f;
  ViewportRect viewport_;
  std::uint32_t culling_mask_ = 0xFFFFFFFFu;
  std::uint64_t creation_order_;
};

}  // namespace engine
