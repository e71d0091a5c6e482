/*
 * Resizes a line's vertex list and guards indexed access, with checked either returning a usable
 * vector index or throwing.
 */
#include "platform/render/LineRenderer.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/GameObject.h"

namespace engine {

void LineRenderer::set_position_count(int count) {
  // Tested before the cast, which would turn -1 into a huge size.
  if (count < 0) throw std::invalid_argument(fmt::format("line renderer vertex count {} is negative", count));
  positions_.resize(static_cast<std::size_t>(count), math::Vec3(0.0f));
}

std::size_t LineRenderer::checked(int index) const {
  if (index < 0 || index >= position_count()) {
    // The path is added only when attached, as object() is needed for it.
    const std::string where = attached() ? " on '" + object().path() + "'" : std::string();
    throw std::out_of_range(fmt::format("line renderer{}: vertex {} is outside a line of {} vertices", where,
                                        index, position_count()));
  }
  return static_cast<std::size_t>(index);
}

math::Vec3 LineRenderer::get_position(int index) const { return positions_[checked(index)]; }

}  // namespace engine
