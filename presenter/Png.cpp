#include "presenter/Png.h"

#include <system_error>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wconversion"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace presenter {

bool write_png(const std::filesystem::path& path, const Pixels& pixels, std::string* error) {
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() !=
          static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  std::vector<unsigned char> rgb;
  rgb.reserve(pixels.rgba.size() / 4 * 3);
  for (std::size_t i = 0; i < pixels.rgba.size(); i += 4)
    rgb.insert(rgb.end(), {pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]});
  if (stbi_write_png(path.string().c_str(), pixels.width, pixels.height, 3, rgb.data(), pixels.width * 3) ==
      0) {
    if (error) *error = "cannot write '" + path.string() + "'";
    return false;
  }
  return true;
}

}  // namespace presenter
