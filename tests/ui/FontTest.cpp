/*
 * Checks Font's metrics, its loading errors and its UTF-8 conversion. Metrics are compared with
 * each other at several sizes, mostly not with fixed pixel numbers. Loading tests write files to a
 * scratch directory and expect an exception that names the path. The default path depends on a
 * process-wide environment variable, so the test that overrides it puts the old state back.
 */
#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Font;

namespace {

// File names below this directory are fixed, so runs at the same time need different HR_TEST_TMP
// values. Creating a directory that already exists is not an error, which lets each test call this
// freely.
fs::path scratch_dir() {
  const char* tmp = std::getenv("HR_TEST_TMP");
  fs::path dir = (tmp != nullptr ? fs::path(tmp) : fs::temp_directory_path()) / "ui-font";
  fs::create_directories(dir);
  return dir;
}

void write_file(const fs::path& path, const std::string& bytes) {
  // Binary mode keeps the font bytes unchanged, and truncation removes what an earlier run left
  // under the same name.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The failure is recorded only if the constructor returns. An exception of a type outside
// std::runtime_error is not caught here and fails the test as well.
void expect_load_error_naming(const fs::path& path) {
  try {
    Font font(path);
    ADD_FAILURE() << "loaded " << path;
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
  }
}

}  // namespace

TEST(FontMetrics, AreSaneForTheDefaultFont) {
  const Font& font = Font::default_font();
  EXPECT_EQ(&font, &Font::default_font());

  const float line = font.line_height(20);
  EXPECT_GE(line, 20.0f);
  EXPECT_LE(line, 30.0f);
  EXPECT_GT(font.ascent(20), 0.0f);
  EXPECT_LT(font.descent(20), 0.0f);
  EXPECT_GE(font.line_gap(20), 0.0f);
  // Descent is negative, so subtracting it adds the part below the baseline.
  EXPECT_NEAR(line, font.ascent(20) - font.descent(20) + font.line_gap(20), 1e-4f);
  // Everything scales linearly with the size.
  EXPECT_NEAR(font.line_height(40), 2 * line, 1e-4f);
  EXPECT_NEAR(font.advance(U'W', 40), 2 * font.advance(U'W', 20), 1e-4f);

  EXPECT_GT(font.measure("WW", 20), font.measure("ii", 20));
  EXPECT_LT(font.kerning(U'A', U'V', 20), 0.0f);  // DejaVu Sans kerns this pair
  // Kerning is applied once, between the two glyphs, and being negative makes the pair narrower
  // than its two advances.
  EXPECT_FLOAT_EQ(font.measure("AV", 20),
                  font.advance(U'A', 20) + font.kerning(U'A', U'V', 20) + font.advance(U'V', 20));
  EXPECT_EQ(font.measure("", 20), 0.0f);
  EXPECT_FLOAT_EQ(font.measure("Straße €5", 20), font.measure(U"Straße €5", 20));

  EXPECT_NE(font.data(), nullptr);
  EXPECT_GT(font.size(), 1000u);
}

TEST(FontLoading, MissingFileIsAnErrorNamingIt) {
  expect_load_error_naming(scratch_dir() / "no-such-font.ttf");
}

TEST(FontLoading, RejectsFilesThatAreNotUsableFonts) {
  const std::string real = read_file(Font::default_font_path());
  // Makes sure that the cuts at 10 and 200 bytes and at half the size really differ from one
  // another and from the whole font.
  ASSERT_GT(real.size(), 4096u);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty.ttf", ""},
      {"text.ttf", "this is a text file, not a font\n"},
      {"short-header.ttf", real.substr(0, 10)},
      {"directory-only.ttf", real.substr(0, 200)},  // tables point past the end
      {"truncated.ttf", real.substr(0, real.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = scratch_dir() / c.name;
    write_file(path, c.bytes);
    expect_load_error_naming(path);
  }
}

TEST(FontLoading, LoadsAFileAndDefaultPathCanBeOverridden) {
  const fs::path copy = scratch_dir() / "copy.ttf";
  fs::copy_file(Font::default_font_path(), copy, fs::copy_options::overwrite_existing);
  const Font font(copy);
  EXPECT_EQ(font.path(), copy);
  EXPECT_FLOAT_EQ(font.measure("Haul", 18), Font::default_font().measure("Haul", 18));

  const char* saved = std::getenv("HR_FONT_PATH");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string previous = saved != nullptr ? saved : "";
  setenv("HR_FONT_PATH", copy.c_str(), 1);
  EXPECT_EQ(Font::default_font_path(), copy);
  // An empty value counts as no override, so the built-in path is used.
  setenv("HR_FONT_PATH", "", 1);
  EXPECT_EQ(Font::default_font_path(), fs::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  // A variable that was not set is removed again, so its absence is kept apart from an empty
  // value.
  if (saved != nullptr) {
    setenv("HR_FONT_PATH", previous.c_str(), 1);
  } else {
    unsetenv("HR_FONT_PATH");
  }
}

TEST(FontUtf8, DecodesAndReplacesEachBadByte) {
  struct Case {
    std::string bytes;
    std::u32string code_points;
  };
  // Each bad byte gives its own U+FFFD, not one per broken sequence: the two bytes E2 82 without
  // their third give two, and an encoded surrogate gives three.
  const Case cases[] = {
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x9A", U"a\u00E9\u20AC\U0001F69A"},
      {"\x80x", U"\uFFFDx"},                              // stray continuation byte
      {"x\xE2\x82", U"x\uFFFD\uFFFD"},                    // truncated at the end
      {"\xE2\x82x", U"\uFFFD\uFFFDx"},                    // truncated before an ASCII byte
      {"\xC0\x80", U"\uFFFD\uFFFD"},                      // overlong NUL
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF5\xFF", U"\uFFFD\uFFFD"},                      // never valid
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(Font::decode_utf8(c.bytes), c.code_points);
  }
  // The literal is split because a hex escape takes every hex digit that follows it: written
  // together, the "e" would become part of the escape before it.
  const std::string valid =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9F\x9A\x9A";
  EXPECT_EQ(Font::encode_utf8(Font::decode_utf8(valid)), valid);
  // A surrogate and a value past U+10FFFF have no valid encoding, so each is written as U+FFFD,
  // the bytes EF BF BD.
  EXPECT_EQ(Font::encode_utf8(std::u32string{char32_t{0xD800}, char32_t{0x110000}}),
            "\xEF\xBF\xBD\xEF\xBF\xBD");
}
