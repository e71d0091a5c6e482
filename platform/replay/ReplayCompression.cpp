/*
 * Packs a replay's text into a smaller binary form and unpacks it again, with stb's image code
 * doing the deflate work. pack() returns nothing when the result is not worth having, so its
 * caller must be ready to keep the plain text. unpack() tests the announced size before it
 * reserves memory, then the decoded length, then the checksum, and throws ReplayError at the first
 * that fails.
 */
#include "platform/replay/ReplayCompression.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "platform/replay/ReplayFile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr int kLevel = 8;
constexpr std::size_t kPrefix = ReplayCompression::kMagic.size() + 4;

// The zlib stream's own checksum of what it holds; the decoder does not check it, so a damaged stream that
// still decodes is caught here.
std::uint32_t adler32(std::string_view data) {
  // Both sums stay below 65521 and so fit 16 bits each; for "a" (97) they are 98 and 98, which
  // gives 0x00620062.
  std::uint32_t a = 1, b = 0;
  for (const char c : data) {
    a = (a + static_cast<unsigned char>(c)) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

}  // namespace

std::optional<std::string> ReplayCompression::pack(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  int size = 0;
  // stb allocates the result with malloc, so it has to be released with free.
  std::unique_ptr<unsigned char, decltype(&std::free)> zlib(
      stbi_zlib_compress(reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())),
                         static_cast<int>(text.size()), &size, kLevel),
      &std::free);
  // The prefix counts too: 1000 bytes of text must come to at most 750 with its 8 bytes included.
  // Empty text fails this test.
  if (!zlib || size <= 0 || static_cast<std::size_t>(size) + kPrefix > text.size() * 3 / 4)
    return std::nullopt;
  std::string out(kMagic);
  const auto n = static_cast<std::uint32_t>(text.size());
  // A size of 300 is written as the bytes 44, 1, 0, 0, whatever the machine's own byte order.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xffu);
  out.append(reinterpret_cast<const char*>(zlib.get()), static_cast<std::size_t>(size));
  return out;
}

std::string ReplayCompression::unpack(std::string_view bytes, std::size_t max_size) {
  if (!packed(bytes) || bytes.size() < kPrefix) throw ReplayError("the packed replay is cut off");
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[kMagic.size() + i])) << (8 * i);
  if (n > max_size)
    throw ReplayError(fmt::format("the packed replay unpacks to {} bytes, more than the {} a replay may have",
                                  n, max_size));
  const std::string_view zlib = bytes.substr(kPrefix);
  if (zlib.size() > static_cast<std::size_t>(INT32_MAX)) throw ReplayError("the packed replay is too big");
  // One byte more than announced: a stream that fills it says more than its size and is refused.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  const int got = stbi_zlib_decode_buffer(text.data(), static_cast<int>(text.size()), zlib.data(),
                                          static_cast<int>(zlib.size()));
  // The test for 4 bytes also keeps zlib.size() - 4 below from wrapping round.
  if (got < 0 || static_cast<std::uint32_t>(got) != n || zlib.size() < 4)
    throw ReplayError("the packed replay is damaged (its compressed data does not unpack to its size)");
  text.resize(n);
  std::uint32_t stored = 0;
  // The checksum is the stream's last four bytes, most significant first, the reverse of the order
  // used for the size.
  for (std::size_t i = zlib.size() - 4; i < zlib.size(); ++i)
    stored = (stored << 8) | static_cast<unsigned char>(zlib[i]);
  if (stored != adler32(text))
    throw ReplayError("the packed replay is damaged (its checksum does not match)");
  return text;
}

}  // namespace engine
