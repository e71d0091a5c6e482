/*
 * Checks how TextLayout breaks text into lines, turns tags into styled runs and cuts text at the
 * bottom of a box. The fixture holds the default font and a style; a test changes the style first
 * and then calls layout(), which passes both on. Expected widths and heights come mostly from the
 * font's own measurements, so they follow the font instead of fixed pixel values.
 */
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using engine::Font;
using engine::TextLayout;
using engine::TextLayoutResult;
using engine::TextStyle;

namespace {

constexpr float kSize = 20.0f;

// The aliases further down give each group of tests its own suite name over this one fixture.
// GoogleTest builds a new fixture for every test, so a changed style does not reach the next one.
class TextLayoutTest : public testing::Test {
 protected:
  TextLayoutTest() { style.font_size = kSize; }

  // Without a width, lines break only at newlines; without a height, nothing is cut.
  TextLayoutResult layout(std::string_view text, float width = TextLayout::kUnbounded,
                          float height = TextLayout::kUnbounded) const {
    return TextLayout::layout(font, text, style, width, height);
  }

  std::vector<std::string> texts(const TextLayoutResult& result) const {
    std::vector<std::string> out;
    for (const auto& line : result.lines) out.push_back(line.text);
    return out;
  }

  // Reads the line spacing at the time of the call, so the style must be set before an expected
  // height is computed.
  float step() const { return font.line_height(kSize) * style.line_spacing; }

  const Font& font = Font::default_font();
  TextStyle style;
};

// Extraction skips whitespace of any length, so no empty words come out; a blank line gives an
// empty vector.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

const std::string kMessage =
    "Deliver the cargo to the harbour before the ferry leaves, and mind the low bridge on the coast road.";

}  // namespace

using TextLayoutWrap = TextLayoutTest;

TEST_F(TextLayoutWrap, FillsEachLineGreedilyWithinTheWidth) {
  std::size_t previous_lines = 0;
  // The widths shrink from step to step, so the line count may stay or grow but never drop.
  for (float width : {2000.0f, 400.0f, 300.0f, 200.0f, 120.0f, 90.0f}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    const TextLayoutResult result = layout(kMessage, width);
    const auto& lines = result.lines;
    ASSERT_FALSE(lines.empty());
    std::string rejoined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i].text);
      EXPECT_LE(lines[i].width, width);
      EXPECT_EQ(lines[i].width, font.measure(lines[i].text, kSize));
      EXPECT_FLOAT_EQ(lines[i].top, static_cast<float>(i) * step());
      EXPECT_FLOAT_EQ(lines[i].baseline, lines[i].top + font.ascent(kSize));
      // Greedy: the next line's first word would not have fitted on this one.
      if (i + 1 < lines.size()) {
        // Taking the first word needs a line that holds one, which is so here because the message
        // has single spaces and no newlines.
        const std::string next_word = words_of(lines[i + 1].text).front();
        EXPECT_GT(font.measure(lines[i].text + " " + next_word, kSize), width);
      }
      // A wrap drops the space it breaks at, so joining the lines with one space must give back
      // the whole message.
      rejoined += (i > 0 ? " " : "") + lines[i].text;
    }
    EXPECT_EQ(rejoined, kMessage);
    EXPECT_EQ(result.preferred_height, static_cast<float>(lines.size()) * step());
    EXPECT_EQ(TextLayout::preferred_height(font, kMessage, style, width), result.preferred_height);
    EXPECT_GE(lines.size(), previous_lines);
    previous_lines = lines.size();
  }
  EXPECT_EQ(layout(kMessage, 2000.0f).lines.size(), 1u);
  // Holds the line count of the last and narrowest width, 90. Without this check the loop would
  // also pass if nothing ever wrapped at moderate widths.
  EXPECT_GE(previous_lines, 6u);
}

TEST_F(TextLayoutWrap, BreaksAWordTooLongForTheBoxBetweenCharacters) {
  const std::string word = "Supercalifragilistic";
  // The extra pixel keeps rounding from pushing the fifth character out.
  const float width = font.measure("Super", kSize) + 1.0f;
  const TextLayoutResult result = layout("a " + word, width);
  const std::vector<std::string> lines = texts(result);
  ASSERT_GE(lines.size(), 4u);
  // The long word starts its own line rather than being split after "a ".
  EXPECT_EQ(lines.front(), "a");
  std::string pieces;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_LE(result.lines[i].width, width);
    // Each piece takes as many characters as fit.
    if (i + 1 < lines.size()) {
      // Adding the next piece's first character must overflow the box. Taking a single byte works
      // because the word is plain ASCII.
      EXPECT_GT(font.measure(lines[i] + lines[i + 1][0], kSize), width);
    }
    pieces += lines[i];
  }
  EXPECT_EQ(pieces, word);

  // A glyph wider than the box still gets a line of its own: nothing is lost and breaking ends.
  EXPECT_EQ(texts(layout("WW W", 1.0f)), (std::vector<std::string>{"W", "W", "W"}));
  // Zero is a real width, not a sign for no limit, and gives the same result as a box that is too
  // narrow.
  EXPECT_EQ(texts(layout("WW W", 0.0f)), (std::vector<std::string>{"W", "W", "W"}));
}

TEST_F(TextLayoutWrap, BreaksAtNewlinesAndHandlesSpaces) {
  struct Case {
    std::string text;
    bool wrap;
    float width;
    std::vector<std::string> lines;
  };
  const float wide = 300.0f;
  // Just wide enough for both words with the double space between them, so the third word has to
  // wrap.
  const float two_spaces = font.measure("two  spaces", kSize) + 1.0f;
  // A newline always opens another line, so "end\n" gives two and a lone newline gives two empty
  // ones. A carriage return before it is dropped. Spaces at the start and between words on one
  // line are kept, while those at a line's end are not. With wrapping off, the width of 50 has no
  // effect on the breaks.
  const std::vector<Case> cases = {
      {"one\ntwo\n\nfour", true, wide, {"one", "two", "", "four"}},
      {"end\n", true, wide, {"end", ""}},
      {"\n", true, wide, {"", ""}},
      {"dos\r\nline", true, wide, {"dos", "line"}},
      {"  indented   ", true, wide, {"  indented"}},
      {"two  spaces   wrap", true, two_spaces, {"two  spaces", "wrap"}},
      {kMessage, false, 50.0f, {kMessage}},
      {"first line\n" + kMessage, false, 50.0f, {"first line", kMessage}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    style.word_wrap = c.wrap;
    EXPECT_EQ(texts(layout(c.text, c.width)), c.lines);
  }

  style.word_wrap = false;
  const TextLayoutResult unwrapped = layout("short\n" + kMessage + "\nshort", 50.0f);
  // The preferred width is that of the widest line, here the middle one, even though it is far
  // wider than the box.
  EXPECT_EQ(unwrapped.preferred_width, font.measure(kMessage, kSize));
  style.word_wrap = true;
  // No box width is passed, so the answer is the unwrapped width although wrapping is on.
  EXPECT_EQ(TextLayout::preferred_width(font, "short\n" + kMessage, style), font.measure(kMessage, kSize));
}

TEST_F(TextLayoutWrap, HeightIsOneLineStepPerLine) {
  struct Case {
    std::string text;
    float line_spacing;
    std::size_t lines;
  };
  // Empty text and tags with nothing between them give no line at all, while a single space gives
  // one and a single newline two. Three lines at a spacing of 1.5 are 4.5 font line heights tall.
  const Case cases[] = {
      {"", 1.0f, 0},   {"<b></b>", 1.0f, 0}, {"a", 1.0f, 1},       {"a\nb", 1.0f, 2},
      {"\n", 1.0f, 2}, {"a\nb\nc", 1.5f, 3}, {"a\nb\nc", 0.8f, 3}, {" ", 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    style.line_spacing = c.line_spacing;
    const TextLayoutResult result = layout(c.text);
    EXPECT_EQ(result.lines.size(), c.lines);
    EXPECT_EQ(result.preferred_height, static_cast<float>(c.lines) * step());
  }
  EXPECT_EQ(layout("").preferred_width, 0.0f);
}

using TextLayoutRichText = TextLayoutTest;

TEST_F(TextLayoutRichText, TagsAreNeitherDrawnNorMeasured) {
  struct Case {
    const char* rich;
    const char* plain;
  };
  const Case cases[] = {
      {"<b>abc</b>", "abc"},
      {"A<i>V</i>", "AV"},  // kerning still applies across a style change
      {"<color=#ff000080>x</color>y", "xy"},
      {"<color=Red>x</color>y", "xy"},
      {"<size=20>abc</size>", "abc"},
      {"<b><b>x</b>y</b>", "xy"},
      {"a <b>b</b> c", "a b c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rich);
    const TextLayoutResult result = layout(c.rich);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].text, c.plain);
    // The width is compared exactly with the plain text measured in one go, so a tag between two
    // letters may not change the sum.
    EXPECT_EQ(result.lines[0].width, font.measure(c.plain, kSize));
  }
  style.rich_text = false;
  EXPECT_EQ(texts(layout("<b>abc</b>")), (std::vector<std::string>{"<b>abc</b>"}));
}

TEST_F(TextLayoutRichText, MalformedOrUnknownTagsAreDrawnAsText) {
  // These fail in different ways: no closing bracket, stray spaces, an unknown name or colour,
  // five or non-hex digits, a size that is missing or not above zero, a closing tag with nothing
  // open, or a capital letter. Each must stay visible in full, with its brackets.
  const char* cases[] = {
      "<b",
      "a < b > c",
      "<unknown>x",
      "<color=#12345>x",
      "<color=#GGHHII>x",
      "<color=mauve>x",
      "<size=abc>x",
      "<size=0>x",
      "<size=-4>x",
      "<size=>x",
      "</b>x",
      "x</color>",
      "<B>x</B>",
      "<b <x>",
      "<>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const TextLayoutResult result = layout(text);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].text, text);
    EXPECT_EQ(result.lines[0].width, font.measure(text, kSize));
  }
  // A bad tag does not disturb the good ones around it.
  EXPECT_EQ(texts(layout("<b>a<size=x>b</b>")), (std::vector<std::string>{"a<size=x>b"}));
}

TEST_F(TextLayoutRichText, RunsCarryTheirStyleAcrossLines) {
  // The italic tag is never closed and so lasts to the end of the text. The colour ends earlier,
  // which leaves the space before the size tag as a run of its own: italic, at normal size and
  // without a colour.
  const TextLayoutResult result =
      layout("plain <b>bold <color=#FF000080>red</color></b>\n<i><color=lime>on</color> <size=30>big</size>");
  ASSERT_EQ(result.lines.size(), 2u);

  struct Expected {
    const char* text;
    float size;
    bool bold;
    bool italic;
    // Empty means that no colour tag applies to the run, which differs from any colour a tag could
    // set.
    std::optional<glm::vec4> color;
  };
  const std::vector<std::vector<Expected>> expected = {
      {{"plain ", kSize, false, false, {}},
       {"bold ", kSize, true, false, {}},
       {"red", kSize, true, false, glm::vec4(1, 0, 0, 128 / 255.0f)}},
      {{"on", kSize, false, true, glm::vec4(0, 1, 0, 1)},
       {" ", kSize, false, true, {}},
       {"big", 30.0f, false, true, {}}},
  };
  for (std::size_t l = 0; l < expected.size(); ++l) {
    const auto& line = result.lines[l];
    // Stops the test before the loop could index past the shorter of the two lists.
    ASSERT_EQ(line.runs.size(), expected[l].size()) << line.text;
    std::string joined;
    float pen = 0.0f;
    for (std::size_t r = 0; r < line.runs.size(); ++r) {
      const auto& run = line.runs[r];
      const Expected& e = expected[l][r];
      SCOPED_TRACE(e.text);
      EXPECT_EQ(run.text, e.text);
      EXPECT_EQ(run.font_size, e.size);
      EXPECT_EQ(run.bold, e.bold);
      EXPECT_EQ(run.italic, e.italic);
      ASSERT_EQ(run.color.has_value(), e.color.has_value());
      if (e.color) {
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ((*run.color)[k], (*e.color)[k]);
      }
      EXPECT_GE(run.x, pen - 2.0f);  // at most a kerning step back from the previous run's end
      EXPECT_NEAR(run.width, font.measure(run.text, run.font_size), 1e-3f);
      pen = run.x + run.width;
      joined += run.text;
    }
    EXPECT_EQ(joined, line.text);
    // The line ends where its last run ends. Adding up the run widths could give another number,
    // since kerning may move a run's start.
    EXPECT_FLOAT_EQ(line.width, pen);
  }
}

TEST_F(TextLayoutRichText, ALargerSizeRaisesOnlyItsOwnLine) {
  const TextLayoutResult result = layout("small\nmixed <size=40>BIG</size> text\nsmall");
  ASSERT_EQ(result.lines.size(), 3u);
  // Unlike step(), this has no line spacing factor, so it matches only while the style's spacing
  // is 1.
  const float big_step = font.line_height(40);
  EXPECT_FLOAT_EQ(result.lines[0].height, step());
  EXPECT_FLOAT_EQ(result.lines[1].height, big_step);
  EXPECT_FLOAT_EQ(result.lines[2].height, step());
  EXPECT_FLOAT_EQ(result.lines[1].top, step());
  // The whole mixed line shares one baseline, set by the ascent of its largest glyphs.
  EXPECT_FLOAT_EQ(result.lines[1].baseline, step() + font.ascent(40));
  // Tops add up the heights of the lines before, so the taller second line pushes the third down
  // by its own height, not by a normal step.
  EXPECT_FLOAT_EQ(result.lines[2].top, step() + big_step);
  EXPECT_FLOAT_EQ(result.preferred_height, 2 * step() + big_step);

  // Wrapped: only the piece holding the large glyphs grows.
  const float width = font.measure("BIG", 40) + 1.0f;
  const TextLayoutResult wrapped = layout("mixed <size=40>BIG</size> text", width);
  ASSERT_EQ(texts(wrapped), (std::vector<std::string>{"mixed", "BIG", "text"}));
  EXPECT_FLOAT_EQ(wrapped.lines[0].height, step());
  EXPECT_FLOAT_EQ(wrapped.lines[1].height, big_step);
  EXPECT_FLOAT_EQ(wrapped.lines[2].height, step());

  // An empty line takes the size in effect where it ends.
  EXPECT_FLOAT_EQ(layout("a\n<size=40>\nb").lines[1].height, big_step);
}

using TextLayoutOverflow = TextLayoutTest;

TEST_F(TextLayoutOverflow, TruncateDropsLinesPastTheBoxBottom) {
  // Each line's text is its own number, so the last line kept must read as the count of lines
  // kept.
  const std::string text = "1\n2\n3\n4\n5";
  struct Case {
    float box_lines;  // box height in line steps
    std::size_t kept;
  };
  // A line stays only if all of it fits: 2.5 steps keep two lines and 0.9 keep none. A box of
  // exactly 5 steps must keep all five, so rounding may not cost the last one.
  const Case cases[] = {{10.0f, 5}, {5.0f, 5}, {3.0f, 3}, {2.5f, 2}, {0.9f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box_lines << " line steps");
    const float box_height = c.box_lines * step();

    style.overflow = TextStyle::Overflow::Truncate;
    const TextLayoutResult cut = layout(text, 100.0f, box_height);
    ASSERT_EQ(cut.lines.size(), c.kept);
    EXPECT_EQ(cut.truncated, c.kept < 5);
    // With no line kept, there is no last element to read.
    if (c.kept > 0) {
      EXPECT_EQ(cut.lines.back().text, std::to_string(c.kept));
    }
    // The preferred height covers the whole text even after a cut, so a caller can learn from it
    // how tall the box would have to be.
    EXPECT_EQ(cut.preferred_height, 5 * step());

    style.overflow = TextStyle::Overflow::Overflow;
    const TextLayoutResult kept = layout(text, 100.0f, box_height);
    EXPECT_EQ(kept.lines.size(), 5u);
    EXPECT_FALSE(kept.truncated);
  }
}
