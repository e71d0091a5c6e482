/*
 * Drops the alpha from a picture, encodes it as a PNG in memory with stb_image_write, then writes
 * the bytes out with POSIX calls. The target is opened only once encoding has succeeded, so a
 * refused or unencodable picture leaves an existing file as it was. Each failure returns false and
 * fills `error` if it is given.
 */
#include "presenter/Png.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    // A failure here is not reported by itself: the open below then fails and gives the reason.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  std::vector<unsigned char> rgb;
  rgb.reserve(pixels.rgba.size() / 4 * 3);
  for (std::size_t i = 0; i < pixels.rgba.size(); i += 4)
    rgb.insert(rgb.end(), {pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]});
  std::vector<unsigned char> png;
  // Captures nothing, so that it converts to the plain function pointer stb takes; the vector
  // travels through `context`.
  const auto collect = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(collect, &png, pixels.width, pixels.height, 3, rgb.data(), pixels.width * 3) ==
      0) {
    if (error) *error = "cannot encode the picture";
    return false;
  }
  // A link in the picture's place is refused, not written through.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error)
      *error = "cannot write '" + path.string() + "': " +
               (errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno)));
    return false;
  }
  // write() may take fewer bytes than offered, so each turn continues from `written`.
  std::size_t written = 0;
  while (written < png.size()) {
    const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // Closed before the outcome is judged, so no path leaks the descriptor; some file systems report
  // a failed write only here.
  const bool closed = ::close(fd) == 0;
  if (written < png.size() || !closed) {
    if (error) *error = "cannot write '" + path.string() + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace presenter
