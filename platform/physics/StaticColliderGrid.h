#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/BulletBridge.h"

namespace engine {

// The static colliders of a world sorted into columns of a flat grid over the ground plane, so that a ray
// only meets the colliders near its path instead of walking the broadphase tree through every long road
// and wide slab the scene has. A box goes only into the columns its turned footprint covers; colliders far
// wider than the grid's area (the ground) are kept aside and offered to every ray.
//
// build() sorts a whole set in; objects added later wait in a short list that every ray tests, and a removed
// one leaves its slot empty, until building again is worth it. An object that moves or changes shape is
// removed and added again. Every footprint is padded, so an object whose shape a ray touches is always
// offered to it.
class StaticColliderGrid {
 public:
  // How far outside a cell a ray still looks into it, against rounding.
  static constexpr float kRayPad = 0.05f;

  void clear();
  // Object i takes slot i.
  void build(const std::vector<const btCollisionObject*>& objects);
  // Its slot, for remove().
  int add(const btCollisionObject* object);
  void remove(int slot);
  // Enough added or removed since build() that the rays would be quicker after building again.
  bool worn() const { return added_.size() > 32 || removed_ > 64 + entries_.size() / 2; }

  std::size_t size() const { return entries_.size() - removed_; }

  // An object with its padded world bounds.
  struct Entry {
    const btCollisionObject* object = nullptr;
    btVector3 min;
    btVector3 max;
  };

  // Calls visit(object) once for each object whose padded bounds the segment from..to may touch, or come
  // within `reach` of (a swept sphere).
  template <class F>
  void visit_ray(const btVector3& from, const btVector3& to, float reach, F&& visit);
  // Calls visit(object) once for each object whose padded bounds overlap the box.
  template <class F>
  void visit_box(const btVector3& min, const btVector3& max, F&& visit) {
    visit_box_entries(min, max, [&](const Entry& e) { visit(e.object); });
  }
  // Appends the entries visit_box() offers, for rays that all lie in the box: visit_among() then offers each
  // of those rays what visit_ray() would (and perhaps a few more).
  void collect_box(const btVector3& min, const btVector3& max, std::vector<Entry>& out) {
    visit_box_entries(min, max, [&](const Entry& e) { out.push_back(e); });
  }
  // Calls visit(object) for each of `entries` whose padded bounds the segment from..to may touch.
  template <class F>
  static void visit_among(const std::vector<Entry>& entries, const btVector3& from, const btVector3& to,
                          F&& visit);

 private:
  // A segment with its slopes worked out once for all the bounds it is tested against.
  struct Segment {
    float from[3];
    float inverse[3];  // 1 / delta, or 0 along an axis it does not move on
    bool still[3];
    float reach;
  };

  Entry entry_of(const btCollisionObject* object) const;
  static Segment segment_of(const btVector3& from, const btVector3& to, float reach);
  static bool segment_meets(const Segment& segment, const Entry& entry);
  template <class F>
  void visit_box_entries(const btVector3& min, const btVector3& max, F&& visit);
  bool footprint_meets_cell(const btCollisionObject& object, const btVector3& half, int i, int k) const;
  std::uint32_t next_stamp() {
    if (++stamp_ == 0) restamp();
    return stamp_;
  }
  void restamp();
  // The cell along one axis that holds v, clamped to the grid (NaN to the first). Cutting off the fraction
  // of a number not below zero rounds it down.
  int cell_along(float v, float origin, int last, float last_at) const {
    const float c = (v - origin) * inverse_cell_;
    if (!(c >= 0.0f)) return 0;
    return c >= last_at ? last : static_cast<int>(c);
  }
  int column_of(float x) const { return cell_along(x, origin_x_, columns_ - 1, last_column_); }
  int row_of(float z) const { return cell_along(z, origin_z_, rows_ - 1, last_row_); }
  // Calls visit_cell(i, k) for the cells from `low` to `high` on the ground, clamped to the grid; false when
  // the range lies wholly outside it.
  template <class F>
  bool visit_cells(float x_low, float z_low, float x_high, float z_high, F&& visit_cell) const;

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> stamps_;  // per entry: the query that last offered it
  std::vector<std::uint32_t> wide_;    // entries offered to every ray
  std::vector<std::uint32_t> added_;   // entries added since build(), offered to every ray
  std::size_t removed_ = 0;
  std::vector<std::uint32_t> cell_start_;  // cells_ x * depth_ + 1 offsets into cell_items_
  std::vector<std::uint32_t> cell_items_;  // entry indices, cell by cell
  float origin_x_ = 0.0f;
  float origin_z_ = 0.0f;
  float cell_ = 1.0f;
  int columns_ = 0;  // cells along x
  int rows_ = 0;     // cells along z
  // Worked out once by build() for every query: 1 / cell_, where the grid ends, the last cells' numbers.
  float inverse_cell_ = 1.0f;
  float far_x_ = 0.0f;
  float far_z_ = 0.0f;
  float last_column_ = 0.0f;
  float last_row_ = 0.0f;
  std::uint32_t stamp_ = 0;
};

template <class F>
void StaticColliderGrid::visit_box_entries(const btVector3& min, const btVector3& max, F&& visit) {
  const std::uint32_t stamp = next_stamp();
  auto offer = [&](std::uint32_t index) {
    if (stamps_[index] == stamp) return;
    stamps_[index] = stamp;
    const Entry& e = entries_[index];
    if (e.object && e.min.x() <= max.x() && e.max.x() >= min.x() && e.min.y() <= max.y() &&
        e.max.y() >= min.y() && e.min.z() <= max.z() && e.max.z() >= min.z())
      visit(e);
  };
  for (std::uint32_t index : wide_) offer(index);
  for (std::uint32_t index : added_) offer(index);
  visit_cells(min.x(), min.z(), max.x(), max.z(), [&](std::size_t cell) {
    for (std::uint32_t at = cell_start_[cell]; at < cell_start_[cell + 1]; ++at) offer(cell_items_[at]);
  });
}

template <class F>
bool StaticColliderGrid::visit_cells(float x_low, float z_low, float x_high, float z_high,
                                     F&& visit_cell) const {
  if (columns_ == 0) return false;
  if (!(x_high >= origin_x_ && x_low <= far_x_ && z_high >= origin_z_ && z_low <= far_z_)) return false;
  const int i0 = column_of(x_low);
  const int i1 = column_of(x_high);
  const int k0 = row_of(z_low);
  const int k1 = row_of(z_high);
  for (int k = k0; k <= k1; ++k)
    for (int i = i0; i <= i1; ++i)
      visit_cell(static_cast<std::size_t>(k) * static_cast<std::size_t>(columns_) +
                 static_cast<std::size_t>(i));
  return true;
}

inline StaticColliderGrid::Segment StaticColliderGrid::segment_of(const btVector3& from, const btVector3& to,
                                                                  float reach) {
  const btVector3 delta = to - from;
  Segment segment;
  for (int k = 0; k < 3; ++k) {
    segment.from[k] = from[k];
    segment.still[k] = delta[k] == 0.0f;
    segment.inverse[k] = segment.still[k] ? 0.0f : 1.0f / delta[k];
  }
  segment.reach = reach;
  return segment;
}

template <class F>
void StaticColliderGrid::visit_among(const std::vector<Entry>& entries, const btVector3& from,
                                     const btVector3& to, F&& visit) {
  const Segment segment = segment_of(from, to, 0.0f);
  for (const Entry& e : entries)
    if (segment_meets(segment, e)) visit(e.object);
}

template <class F>
void StaticColliderGrid::visit_ray(const btVector3& from, const btVector3& to, float reach, F&& visit) {
  const btVector3 delta = to - from;
  const Segment segment = segment_of(from, to, reach);
  const auto test = [&](std::uint32_t index) {
    const Entry& e = entries_[index];
    if (e.object && segment_meets(segment, e)) visit(e.object);
  };
  // The wide and the added entries are in no cell, so each comes up once without being stamped.
  for (std::uint32_t index : wide_) test(index);
  for (std::uint32_t index : added_) test(index);
  if (columns_ == 0) return;
  const float x_low = std::min(from.x(), to.x()) - reach;
  const float x_high = std::max(from.x(), to.x()) + reach;
  const float z_low = std::min(from.z(), to.z()) - reach;
  const float z_high = std::max(from.z(), to.z()) + reach;
  if (!(x_high >= origin_x_ && x_low <= far_x_ && z_high >= origin_z_ && z_low <= far_z_)) return;
  const int i0 = column_of(x_low);
  const int i1 = column_of(x_high);
  const int k0 = row_of(z_low);
  const int k1 = row_of(z_high);
  const auto cell_at = [&](int i, int k) {
    return static_cast<std::size_t>(k) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(i);
  };
  if (i0 == i1 && k0 == k1) {
    // One cell (a wheel's short ray): it lists each entry once, so nothing needs stamping.
    const std::size_t cell = cell_at(i0, k0);
    for (std::uint32_t at = cell_start_[cell]; at < cell_start_[cell + 1]; ++at) test(cell_items_[at]);
    return;
  }
  const std::uint32_t stamp = next_stamp();
  const auto visit_cell = [&](int i, int k) {
    const std::size_t cell = cell_at(i, k);
    for (std::uint32_t at = cell_start_[cell]; at < cell_start_[cell + 1]; ++at) {
      const std::uint32_t index = cell_items_[at];
      if (stamps_[index] == stamp) continue;
      stamps_[index] = stamp;
      test(index);
    }
  };
  if (i0 == i1 || k0 == k1) {
    for (int k = k0; k <= k1; ++k)
      for (int i = i0; i <= i1; ++i) visit_cell(i, k);
    return;
  }
  // Step along the axis the segment runs along most; in each column (or row) only the cells between where
  // the segment enters and leaves it, widened by the pad.
  const bool along_x = std::abs(delta.x()) >= std::abs(delta.z());
  const float start_major = along_x ? from.x() : from.z();
  const float start_minor = along_x ? from.z() : from.x();
  const float d_major = along_x ? delta.x() : delta.z();
  const float d_minor = along_x ? delta.z() : delta.x();
  const float low_major = along_x ? x_low : z_low;
  const float high_major = along_x ? x_high : z_high;
  const float origin_major = along_x ? origin_x_ : origin_z_;
  const float origin_minor = along_x ? origin_z_ : origin_x_;
  const int first = along_x ? i0 : k0;
  const int last = along_x ? i1 : k1;
  const int minor_last = along_x ? rows_ - 1 : columns_ - 1;
  const float minor_last_at = along_x ? last_row_ : last_column_;
  const float per_major = 1.0f / d_major;
  const float pad = kRayPad + reach;
  for (int m = first; m <= last; ++m) {
    const float a = m == first ? low_major : origin_major + cell_ * static_cast<float>(m) - pad;
    const float b = m == last ? high_major : origin_major + cell_ * static_cast<float>(m + 1) + pad;
    const float ta = std::clamp((a - start_major) * per_major, 0.0f, 1.0f);
    const float tb = std::clamp((b - start_major) * per_major, 0.0f, 1.0f);
    const float ma = start_minor + ta * d_minor;
    const float mb = start_minor + tb * d_minor;
    const int n0 = cell_along(std::min(ma, mb) - pad, origin_minor, minor_last, minor_last_at);
    const int n1 = cell_along(std::max(ma, mb) + pad, origin_minor, minor_last, minor_last_at);
    for (int n = n0; n <= n1; ++n) along_x ? visit_cell(m, n) : visit_cell(n, m);
  }
}

inline bool StaticColliderGrid::segment_meets(const Segment& s, const Entry& e) {
  float enter = 0.0f;
  float leave = 1.0f;
  for (int k = 0; k < 3; ++k) {
    const float low = e.min[k] - s.reach;
    const float high = e.max[k] + s.reach;
    if (s.still[k]) {
      if (s.from[k] < low || s.from[k] > high) return false;
      continue;
    }
    float a = (low - s.from[k]) * s.inverse[k];
    float b = (high - s.from[k]) * s.inverse[k];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace engine
