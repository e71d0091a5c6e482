/*
 * Creates textures as shared constant records, numbered from 1 because id 0 means no texture.
 */
#include "platform/render/Texture.h"

#include <atomic>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

Texture Texture::create(std::string name, int width, int height, math::Vec4 colour) {
  if (width < 1 || height < 1)
    throw std::invalid_argument(fmt::format("texture \"{}\" has a bad size {}x{}", name, width, height));
  // Atomic, so concurrent calls still get different ids.
  static std::atomic<std::uint64_t> next_id{1};
  Texture t;
  t.data_ = std::make_shared<const Data>(Data{next_id.fetch_add(1), std::move(name), width, height, colour});
  return t;
}

const std::string& Texture::name() const {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  return data_ ? data_->name : none;
}

}  // namespace engine
