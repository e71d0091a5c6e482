#pragma once
// A TrueType face held in memory, with its metrics at any pixel size. Text layout measures with it, and the
// renderer rasterises its glyph atlas from the same bytes, so text has the same metrics headless and on
// screen.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct stbtt_fontinfo;

namespace engine {

class Font {
 public:
  // Reads and parses a .ttf/.otf file. Throws std::runtime_error naming the file when it cannot be read or is
  // not a usable font.
  explicit Font(const std::filesystem::path& path);
  ~Font();
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // DejaVu Sans from the system font folder, loaded on first use and kept for the life of the process.
  static const Font& default_font();
  // Where default_font() loads from: $HR_FONT_PATH when set and not empty, otherwise the system font folder.
  static std::filesystem::path default_font_path();

  const std::filesystem::path& path() const { return path_; }

  // Scale from font units to pixels for a font size in pixels (ascent to descent spans `px`).
  float scale_for_size(float px) const;
  float ascent(float px) const;
  // Below the baseline, so negative.
  float descent(float px) const;
  float line_gap(float px) const;
  // Baseline to baseline distance: ascent - descent + line gap.
  float line_height(float px) const;

  // Horizontal advance of one code point; code points the face lacks use its missing-glyph box.
  float advance(char32_t codepoint, float px) const;
  // Adjustment added between `left` and `right` when they are adjacent (usually zero or negative).
  float kerning(char32_t left, char32_t right, float px) const;
  // Width of a single line: the advances plus the kerning between neighbours. Line breaks are not handled.
  float measure(std::u32string_view text, float px) const;
  float measure(std::string_view utf8, float px) const;

  // The raw font file and the parsed face, for rasterising glyphs with the same metrics.
  const unsigned char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  const stbtt_fontinfo& info() const { return *info_; }

  // UTF-8 to code points. Every byte that does not belong to a well-formed sequence (stray continuation
  // bytes, truncated sequences, overlong forms, surrogates, values past U+10FFFF) becomes one U+FFFD.
  static std::u32string decode_utf8(std::string_view utf8);
  // Code points to UTF-8; surrogates and values past U+10FFFF are written as U+FFFD.
  static std::string encode_utf8(std::u32string_view text);

 private:
  std::filesystem::path path_;
  std::vector<unsigned char> bytes_;
  std::unique_ptr<stbtt_fontinfo> info_;
  int ascent_ = 0;
  int descent_ = 0;
  int line_gap_ = 0;
};

}  // namespace engine
