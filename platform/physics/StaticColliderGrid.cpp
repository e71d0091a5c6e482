#include "platform/physics/StaticColliderGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Padding around every shape: far more than the rounding of any test below, so nothing a ray touches is
// ever sorted out.
constexpr float kPad = 0.1f;
// Colliders wider than this (the ground under a whole level) are offered to every ray.
constexpr float kWideExtent = 1000.0f;
// Large enough that a look-ahead ray or a camera's sweep crosses few cells and a vehicle's wheels nearly
// always gather from one, small enough that a cell holds only a few colliders: fewest instructions over a
// whole autoplay (16 m, 24 m, 40 m and 48 m all cost more).
constexpr float kSmallestCell = 32.0f;
constexpr long kMostCells = 1L << 18;

}  // namespace

void StaticColliderGrid::clear() {
  entries_.clear();
  stamps_.clear();
  wide_.clear();
  added_.clear();
  removed_ = 0;
  cell_start_.clear();
  cell_items_.clear();
  columns_ = 0;
  rows_ = 0;
}

void StaticColliderGrid::restamp() {
  std::fill(stamps_.begin(), stamps_.end(), 0u);
  stamp_ = 1;
}

void StaticColliderGrid::build(const std::vector<const btCollisionObject*>& objects) {
  clear();
  entries_.reserve(objects.size());
  const btVector3 pad(kPad, kPad, kPad);
  float low_x = 0.0f, low_z = 0.0f, high_x = 0.0f, high_z = 0.0f;
  bool any = false;
  std::vector<std::uint32_t> gridded;
  for (const btCollisionObject* object : objects) {
    const Entry e = entry_of(object);
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(e);
    const bool finite = std::isfinite(e.min.x()) && std::isfinite(e.min.z()) && std::isfinite(e.max.x()) &&
                        std::isfinite(e.max.z());
    if (!finite || e.max.x() - e.min.x() > kWideExtent || e.max.z() - e.min.z() > kWideExtent) {
      wide_.push_back(index);
      continue;
    }
    gridded.push_back(index);
    low_x = any ? std::min(low_x, e.min.x()) : e.min.x();
    low_z = any ? std::min(low_z, e.min.z()) : e.min.z();
    high_x = any ? std::max(high_x, e.max.x()) : e.max.x();
    high_z = any ? std::max(high_z, e.max.z()) : e.max.z();
    any = true;
  }
  stamps_.assign(entries_.size(), 0u);
  if (!any) return;

  cell_ = kSmallestCell;
  // Counted in doubles until the cells are few enough, so colliders scattered absurdly far apart only make
  // the cells coarse.
  const auto cells_along = [&](float low, float high) {
    return std::max(1.0, std::ceil((static_cast<double>(high) - low) / cell_));
  };
  while (cells_along(low_x, high_x) * cells_along(low_z, high_z) > static_cast<double>(kMostCells))
    cell_ *= 2.0f;
  const auto count = [&](float low, float high) { return static_cast<int>(cells_along(low, high)); };
  origin_x_ = low_x;
  origin_z_ = low_z;
  columns_ = count(low_x, high_x);
  rows_ = count(low_z, high_z);
  inverse_cell_ = 1.0f / cell_;
  far_x_ = origin_x_ + cell_ * static_cast<float>(columns_);
  far_z_ = origin_z_ + cell_ * static_cast<float>(rows_);
  last_column_ = static_cast<float>(columns_ - 1);
  last_row_ = static_cast<float>(rows_ - 1);

  // Two passes over the same cells: count, then fill.
  const auto cells_of = [&](const Entry& e, auto&& take) {
    const auto at = [&](float v, float origin, int n) {
      const float c = std::floor((v - origin) / cell_);
      if (!(c > 0.0f)) return 0;
      return c >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(c);
    };
    const int i0 = at(e.min.x(), origin_x_, columns_);
    const int i1 = at(e.max.x(), origin_x_, columns_);
    const int k0 = at(e.min.z(), origin_z_, rows_);
    const int k1 = at(e.max.z(), origin_z_, rows_);
    const btCollisionShape* shape = e.object->getCollisionShape();
    const bool box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btVector3 half =
        box ? static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() + pad : btVector3(0, 0, 0);
    for (int k = k0; k <= k1; ++k)
      for (int i = i0; i <= i1; ++i)
        if (!box || footprint_meets_cell(*e.object, half, i, k))
          take(static_cast<std::size_t>(k) * static_cast<std::size_t>(columns_) + i);
  };
  const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  cell_start_.assign(cells + 1, 0u);
  for (std::uint32_t index : gridded) cells_of(entries_[index], [&](std::size_t c) { ++cell_start_[c + 1]; });
  for (std::size_t c = 0; c < cells; ++c) cell_start_[c + 1] += cell_start_[c];
  cell_items_.resize(cell_start_[cells]);
  std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
  for (std::uint32_t index : gridded)
    cells_of(entries_[index], [&](std::size_t c) { cell_items_[fill[c]++] = index; });
}

StaticColliderGrid::Entry StaticColliderGrid::entry_of(const btCollisionObject* object) const {
  Entry e;
  e.object = object;
  object->getCollisionShape()->getAabb(object->getWorldTransform(), e.min, e.max);
  const btVector3 pad(kPad, kPad, kPad);
  e.min -= pad;
  e.max += pad;
  return e;
}

int StaticColliderGrid::add(const btCollisionObject* object) {
  const auto index = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(entry_of(object));
  stamps_.push_back(0u);
  added_.push_back(index);
  return static_cast<int>(index);
}

void StaticColliderGrid::remove(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= entries_.size() || !entries_[slot].object) return;
  entries_[slot].object = nullptr;
  ++removed_;
  added_.erase(std::remove(added_.begin(), added_.end(), static_cast<std::uint32_t>(slot)), added_.end());
}

bool StaticColliderGrid::footprint_meets_cell(const btCollisionObject& object, const btVector3& half, int i,
                                              int k) const {
  // Separating axes on the ground plane between the cell and the box's shadow: the cell's two sides (covered
  // by the bounds already) and the normals of the shadow's edges, which run along the box's projected axes.
  const btTransform& t = object.getWorldTransform();
  const btMatrix3x3& basis = t.getBasis();
  const float cell_half = 0.5f * cell_ + kPad;
  const float cx = origin_x_ + cell_ * (static_cast<float>(i) + 0.5f);
  const float cz = origin_z_ + cell_ * (static_cast<float>(k) + 0.5f);
  const float gap_x = t.getOrigin().x() - cx;
  const float gap_z = t.getOrigin().z() - cz;
  float axis_x[3];
  float axis_z[3];
  for (int a = 0; a < 3; ++a) {
    axis_x[a] = basis[0][a] * half[a];  // the box's a-th half axis, seen from above
    axis_z[a] = basis[2][a] * half[a];
  }
  for (int a = 0; a < 3; ++a) {
    const float nx = -axis_z[a];
    const float nz = axis_x[a];
    const float length = std::sqrt(nx * nx + nz * nz);
    if (length < 1e-6f) continue;
    float reach = 0.0f;
    for (int b = 0; b < 3; ++b) reach += std::abs(nx * axis_x[b] + nz * axis_z[b]);
    reach += cell_half * (std::abs(nx) + std::abs(nz));
    // Generous against rounding: a wrong "apart" loses a hit, a wrong "touching" costs one more test.
    if (std::abs(nx * gap_x + nz * gap_z) > reach + 1e-3f * length * (1.0f + cell_)) return false;
  }
  return true;
}

}  // namespace engine
