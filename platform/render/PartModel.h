#pragma once
// A model described as a list of simple solid parts (bevelled boxes, wedges, cylinders, spheres, wheels),
// each with its own place, turn, colour and material slot. Game code builds the list from a few look
// parameters; the renderer merges the parts into one mesh per model, so a vehicle of eighty parts costs a
// draw call per material slot, and every object showing the same model is drawn in the same call.
//
// A model never changes once made: it is shared as a pointer to const, and the renderer keeps its mesh for
// as long as anything holds the model.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/math/MathUtil.h"

namespace engine {

enum class PartShape {
  Box,       // `size` in metres; `bevel` cuts every edge
  Wedge,     // a box whose top face keeps only the back `taper` share of its depth: a raked front face
  Cylinder,  // along the part's z axis, `size.x` by `size.y` across; the +z end's radius is `taper` times
  Sphere,    // an ellipsoid filling `size`
  Wheel,  // a tyre with tread and a rim, axle along the part's x axis, `size` = (width, diameter, diameter)
};

struct ModelPart {
  PartShape shape = PartShape::Box;
  math::Vec3 centre{0.0f};
  math::Vec3 size{1.0f};
  math::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  math::Vec4 colour{1.0f};
  int slot = 0;
  float bevel = 0.0f;
  float taper = 1.0f;
  int segments = 12;  // round shapes
};

class PartModel {
 public:
  explicit PartModel(std::string name, std::vector<ModelPart> parts = {});

  const std::string& name() const { return name_; }
  const std::vector<ModelPart>& parts() const { return parts_; }
  // Bounds of the parts' boxes (turned parts count with their turned corners), in the model's frame.
  // Worked out at the first ask and kept: the parts never change.
  const math::Vec3& min_corner() const;
  const math::Vec3& max_corner() const;
  // The highest slot any part uses, plus one.
  int slot_count() const;

 private:
  std::string name_;
  std::vector<ModelPart> parts_;
  void find_bounds() const;

  mutable std::once_flag bounds_found_;
  mutable math::Vec3 min_corner_{0.0f};
  mutable math::Vec3 max_corner_{0.0f};
};

// Collects parts in a frame that can be moved and turned, for models whose pieces are placed relative to
// each other (a mirror on its arm, a stack beside the cab).
class PartModelBuilder {
 public:
  explicit PartModelBuilder(std::string name);

  // Later parts take this slot and colour.
  PartModelBuilder& slot(int slot);
  PartModelBuilder& colour(const math::Vec4& colour);

  ModelPart& box(const math::Vec3& centre, const math::Vec3& size, float bevel = 0.0f);
  ModelPart& wedge(const math::Vec3& centre, const math::Vec3& size, float top_share, float bevel = 0.0f);
  // Between two points, `diameter` across (`end_share` of it at `to`).
  ModelPart& cylinder(const math::Vec3& from, const math::Vec3& to, float diameter, float end_share = 1.0f,
                      int segments = 12);
  ModelPart& sphere(const math::Vec3& centre, const math::Vec3& size, int segments = 10);
  ModelPart& wheel(const math::Vec3& centre, float width, float diameter);
  // Any part as given, in the builder's frame.
  ModelPart& add(ModelPart part);

  // Until pop(), later parts are given in a frame whose origin is `pivot` (in the current frame) and that
  // is turned by the Euler angles (degrees). Frames nest.
  void push(const math::Vec3& pivot, const math::Vec3& euler_degrees);
  void pop();

  std::shared_ptr<const PartModel> finish();

 private:
  struct Frame {
    math::Vec3 origin{0.0f};
    math::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  std::string name_;
  std::vector<ModelPart> parts_;
  std::vector<Frame> frames_{Frame{}};
  int slot_ = 0;
  math::Vec4 colour_{1.0f};
};

}  // namespace engine
