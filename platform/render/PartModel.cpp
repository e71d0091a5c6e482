/*
 * Collects parts through a builder that places each one in the innermost of a stack of frames,
 * then hands the list to a constant model. The shape methods all go through add(), which turns
 * frame coordinates into model coordinates, so a later push() or pop() leaves stored parts alone.
 * The model derives its bounds and slot count from that list.
 */
#include "platform/render/PartModel.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

namespace engine {

PartModel::PartModel(std::string name, std::vector<ModelPart> parts)
    : name_(std::move(name)), parts_(std::move(parts)) {}

const math::Vec3& PartModel::min_corner() const {
  // Both getters share one flag, so whichever is asked first fills both corners, and concurrent
  // callers wait until they are ready.
  std::call_once(bounds_found_, [this] { find_bounds(); });
  return min_corner_;
}

const math::Vec3& PartModel::max_corner() const {
  std::call_once(bounds_found_, [this] { find_bounds(); });
  return max_corner_;
}

void PartModel::find_bounds() const {
  // With no parts the corners keep their zeros, instead of the inverted extremes the search starts
  // from.
  if (parts_.empty()) return;
  math::Vec3 lo(std::numeric_limits<float>::max());
  math::Vec3 hi(std::numeric_limits<float>::lowest());
  for (const ModelPart& p : parts_)
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z.
      const math::Vec3 corner((i & 1 ? 0.5f : -0.5f) * p.size.x, (i & 2 ? 0.5f : -0.5f) * p.size.y,
                              (i & 4 ? 0.5f : -0.5f) * p.size.z);
      const math::Vec3 at = p.centre + p.rotation * corner;
      lo = glm::min(lo, at);
      hi = glm::max(hi, at);
    }
  min_corner_ = lo;
  max_corner_ = hi;
}

int PartModel::slot_count() const {
  int n = 0;
  // Slots 0 and 2 give 3, so a gap still counts; no parts give 0.
  for (const ModelPart& p : parts_) n = std::max(n, p.slot + 1);
  return n;
}

PartModelBuilder::PartModelBuilder(std::string name) : name_(std::move(name)) {}

PartModelBuilder& PartModelBuilder::slot(int slot) {
  slot_ = std::max(slot, 0);
  return *this;
}

PartModelBuilder& PartModelBuilder::colour(const math::Vec4& colour) {
  colour_ = colour;
  return *this;
}

// The reference points into parts_, so use it before adding another part, which may reallocate the
// list.
ModelPart& PartModelBuilder::add(ModelPart part) {
  const Frame& f = frames_.back();
  part.centre = f.origin + f.rotation * part.centre;
  // Normalised so that rounding in nested turns doesn't build up into scaling.
  part.rotation = glm::normalize(f.rotation * part.rotation);
  parts_.push_back(part);
  return parts_.back();
}

ModelPart& PartModelBuilder::box(const math::Vec3& centre, const math::Vec3& size, float bevel) {
  ModelPart p;
  p.shape = PartShape::Box;
  p.centre = centre;
  p.size = size;
  p.bevel = bevel;
  p.colour = colour_;
  p.slot = slot_;
  return add(p);
}

ModelPart& PartModelBuilder::wedge(const math::Vec3& centre, const math::Vec3& size, float top_share,
                                   float bevel) {
  ModelPart& p = box(centre, size, bevel);
  // box() has already stored and placed the part, so these edits reach the stored one.
  p.shape = PartShape::Wedge;
  p.taper = std::clamp(top_share, 0.0f, 1.0f);
  return p;
}

ModelPart& PartModelBuilder::cylinder(const math::Vec3& from, const math::Vec3& to, float diameter,
                                      float end_share, int segments) {
  const math::Vec3 along = to - from;
  const float length = glm::length(along);
  ModelPart p;
  p.shape = PartShape::Cylinder;
  p.centre = (from + to) * 0.5f;
  p.size = math::Vec3(diameter, diameter, length);
  // Turns +z onto the direction from `from` to `to`. Coinciding points keep the identity turn,
  // which avoids dividing by zero.
  if (length > 0.0f) p.rotation = math::Quat(math::Vec3(0.0f, 0.0f, 1.0f), along / length);
  p.taper = std::max(end_share, 0.0f);
  p.segments = std::max(segments, 3);
  p.colour = colour_;
  p.slot = slot_;
  return add(p);
}

ModelPart& PartModelBuilder::sphere(const math::Vec3& centre, const math::Vec3& size, int segments) {
  ModelPart& p = box(centre, size);
  p.shape = PartShape::Sphere;
  p.segments = std::max(segments, 4);
  return p;
}

ModelPart& PartModelBuilder::wheel(const math::Vec3& centre, float width, float diameter) {
  ModelPart& p = box(centre, math::Vec3(width, diameter, diameter));
  p.shape = PartShape::Wheel;
  return p;
}

void PartModelBuilder::push(const math::Vec3& pivot, const math::Vec3& euler_degrees) {
  const Frame& f = frames_.back();
  frames_.push_back(
      Frame{f.origin + f.rotation * pivot, glm::normalize(f.rotation * math::euler(euler_degrees))});
}

void PartModelBuilder::pop() {
  // The base frame has to stay, since add() and push() read frames_.back() unchecked.
  if (frames_.size() <= 1) throw std::logic_error("PartModelBuilder::pop without a push");
  frames_.pop_back();
}

std::shared_ptr<const PartModel> PartModelBuilder::finish() {
  return std::make_shared<const PartModel>(name_, std::move(parts_));
}

}  // namespace engine
