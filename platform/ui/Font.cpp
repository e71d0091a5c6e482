/*
 * Loads a font file into memory, checks its structure, then lets stb_truetype parse it and answer
 * metric queries. The constructor's order matters: the bytes are read, then checked, then parsed,
 * because the parsed face keeps pointing into bytes_. Vertical metrics are stored once in font
 * units and scaled per call, while advances and kerning are looked up each time. The UTF-8
 * functions turn text into the code points that measuring works on, and back, replacing malformed
 * input instead of failing.
 */
#include "platform/ui/Font.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr const char* kSystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Font files are big-endian: bytes 0x01 0x02 read as 0x0102, or 258. The caller must make sure
// that at + 1 lies inside the buffer.
std::uint32_t read_u16(const std::vector<unsigned char>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 8) | b[at + 1];
}

std::uint32_t read_u32(const std::vector<unsigned char>& b, std::size_t at) {
  return (read_u16(b, at) << 16) | read_u16(b, at + 2);
}

std::runtime_error font_error(const std::filesystem::path& path, const std::string& why) {
  return std::runtime_error("font file '" + path.string() + "': " + why);
}

// stb_truetype trusts the offsets in the file, so a truncated or foreign file would make it read past the
// buffer. Check the table directory and the fixed-size tables it reads before handing the bytes over.
void check_table_directory(const std::vector<unsigned char>& b, const std::filesystem::path& path) {
  // The fixed header takes 12 bytes, and the table count read below lies inside it.
  if (b.size() < 12) throw font_error(path, "not a TrueType or OpenType font (too short)");
  const std::uint32_t tag = read_u32(b, 0);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) {
    throw font_error(path, "not a TrueType or OpenType font");
  }
  const std::size_t num_tables = read_u16(b, 4);
  // Each directory record takes 16 bytes, so 10 tables need 12 + 160 = 172 bytes. Passing this
  // check makes every record read in the loop safe from overrun.
  if (12 + 16 * num_tables > b.size()) throw font_error(path, "truncated table directory");

  std::uint64_t hhea = 0, hhea_len = 0, hmtx_len = 0;
  for (std::size_t i = 0; i < num_tables; ++i) {
    const std::size_t record = 12 + 16 * i;
    // Held in 64 bits so that offset + length, each up to 32 bits, cannot wrap round and slip
    // under the file size.
    const std::uint64_t offset = read_u32(b, record + 8);
    const std::uint64_t length = read_u32(b, record + 12);
    if (offset + length > b.size())
      throw font_error(path, "truncated (a table lies past the end of the file)");
    const std::uint32_t name = read_u32(b, record);
    if (name == 0x68686561u /* hhea */) {
      hhea = offset;
      hhea_len = length;
    } else if (name == 0x686D7478u /* hmtx */) {
      hmtx_len = length;
    } else if (name == 0x68656164u /* head */ && length < 54) {
      throw font_error(path, "malformed head table");
    }
  }
  // A missing hhea table leaves the length at 0 and fails here too. The 36 bytes cover the 16-bit
  // count read at offset 34.
  if (hhea_len < 36) throw font_error(path, "missing or malformed hhea table");
  const std::uint64_t long_metrics = read_u16(b, static_cast<std::size_t>(hhea) + 34);
  // Each long metric takes 4 bytes, so a count of 3 needs an hmtx table of at least 12.
  if (long_metrics == 0 || hmtx_len < 4 * long_metrics) throw font_error(path, "malformed hmtx table");
}

// Length of the well-formed UTF-8 sequence at the start of `s` and its code point; 0 when there is none.
std::size_t decode_one(std::string_view s, char32_t& out) {
  // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    out = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  // The shift leaves just the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    // The second byte has already passed its own, sometimes narrower, range check.
    if (i > 1 && (byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  out = cp;
  return length;
}

}  // namespace

Font::Font(const std::filesystem::path& path) : path_(path), info_(std::make_unique<stbtt_fontinfo>()) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw font_error(path, "cannot be opened");
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) throw font_error(path, "read error");
  check_table_directory(bytes_, path);
  if (stbtt_InitFont(info_.get(), bytes_.data(), 0) == 0) {
    throw font_error(path, "not a usable font (required tables missing)");
  }
  stbtt_GetFontVMetrics(info_.get(), &ascent_, &descent_, &line_gap_);
}

// Defined here, where stbtt_fontinfo is complete, because the unique_ptr member needs the full
// type to delete it.
Font::~Font() = default;
// Moving the vector hands over its buffer without relocating it, so the parsed face's pointer into
// the bytes stays valid.
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

std::filesystem::path Font::default_font_path() {
  const char* override_path = std::getenv("HR_FONT_PATH");
  if (override_path != nullptr && *override_path != '\0') return override_path;
  return kSystemFontPath;
}

const Font& Font::default_font() {
  // Built on the first call, so later changes to the environment variable have no effect. If
  // construction throws, the next call tries again.
  static const Font font(default_font_path());
  return font;
}

float Font::scale_for_size(float px) const { return stbtt_ScaleForPixelHeight(info_.get(), px); }

float Font::ascent(float px) const { return static_cast<float>(ascent_) * scale_for_size(px); }

float Font::descent(float px) const { return static_cast<float>(descent_) * scale_for_size(px); }

float Font::line_gap(float px) const { return static_cast<float>(line_gap_) * scale_for_size(px); }

// Descent is negative, so subtracting it adds to the height. With ascent 1900, descent -500 and
// gap 0, the height is 2400 units, which at 24 px scales by 0.01 to 24 px.
float Font::line_height(float px) const {
  return static_cast<float>(ascent_ - descent_ + line_gap_) * scale_for_size(px);
}

float Font::advance(char32_t codepoint, float px) const {
  int advance_width = 0, left_side_bearing = 0;
  stbtt_GetCodepointHMetrics(info_.get(), static_cast<int>(codepoint), &advance_width, &left_side_bearing);
  return static_cast<float>(advance_width) * scale_for_size(px);
}

float Font::kerning(char32_t left, char32_t right, float px) const {
  const int units =
      stbtt_GetCodepointKernAdvance(info_.get(), static_cast<int>(left), static_cast<int>(right));
  return static_cast<float>(units) * scale_for_size(px);
}

float Font::measure(std::u32string_view text, float px) const {
  // Text layout adds kerning and advances in this same order, so a laid-out line measures exactly its width.
  float pen = 0.0f;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0) pen += kerning(text[i - 1], text[i], px);
    pen += advance(text[i], px);
  }
  return pen;
}

float Font::measure(std::string_view utf8, float px) const { return measure(decode_utf8(utf8), px); }

std::u32string Font::decode_utf8(std::string_view utf8) {
  std::u32string out;
  // Each code point consumes at least one byte, so this capacity is enough.
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t cp = 0;
    std::size_t length = decode_one(utf8, cp);
    // Skipping a single byte lets decoding resume at the next possible lead. E2 82 41 gives two
    // replacements and then 'A', so the valid letter is not swallowed.
    if (length == 0) {
      cp = kReplacement;
      length = 1;
    }
    out.push_back(cp);
    utf8.remove_prefix(length);
  }
  return out;
}

std::string Font::encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    // Replaced before the width is chosen, so the replacement itself goes through the three-byte
    // branch.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace engine
