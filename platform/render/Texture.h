#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/MathUtil.h"

namespace engine {

// A texture as content code names it. Cheap to copy; copies refer to the same texture. No pixels live here:
// the renderer keys its GPU image on id() and draws the pattern it knows for name(), tinted by colour().
// A default-constructed Texture is "no texture".
class Texture {
 public:
  Texture() = default;

  // Throws std::invalid_argument for a width or height below 1.
  static Texture create(std::string name, int width, int height, math::Vec4 colour = math::Vec4(1.0f));

  explicit operator bool() const { return data_ != nullptr; }
  // 0 for no texture; every created texture has its own id.
  std::uint64_t id() const { return data_ ? data_->id : 0; }
  const std::string& name() const;
  int width() const { return data_ ? data_->width : 0; }
  int height() const { return data_ ? data_->height : 0; }
  math::Vec4 colour() const { return data_ ? data_->colour : math::Vec4(1.0f); }

  friend bool operator==(const Texture& a, const Texture& b) { return a.id() == b.id(); }

 private:
  struct Data {
    std::uint64_t id = 0;
    std::string name;
    int width = 0;
    int height = 0;
    math::Vec4 colour{1.0f};
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace engine
