// `screenshot FILE`: which file names a script may use, and what the console answers with and without a
// renderer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandParser.h"
#include "platform/storage/DataFolder.h"
#include "tests/console/ConsoleScene.h"

namespace haulroute {
namespace {

using testing::ConsoleScene;
using ::testing::HasSubstr;

// Works on the parser alone: accepted lines must yield a Screenshot command, refused ones an error
// that gives the reason.
TEST(ScreenshotCommand, TakesOnlyPngFilesInsideTheDataFolder) {
  // Two dots are refused only as a whole path part, so "..png" and "a..b/c.png" pass; "./a.PNG"
  // shows that a leading "./" and a capital extension are fine too.
  for (const char* line : {"screenshot menu.png", "screenshot shots/day/1.png", "screenshot ./a.PNG",
                           "screenshot \"level 3.png\"", "screenshot ..png", "screenshot a..b/c.png"}) {
    const ParsedLine p = CommandParser::parse(line);
    // Stops here on a refused line, since std::get below throws when the command is not a
    // Screenshot.
    ASSERT_EQ(p.kind, ParsedLine::Kind::Command) << line << ": " << p.error;
    EXPECT_FALSE(std::get<Screenshot>(p.command).file.empty());
  }
  EXPECT_EQ(std::get<Screenshot>(CommandParser::parse("screenshot \"level 3.png\"").command).file,
            "level 3.png");

  struct Row {
    const char* line;
    const char* reason;
  };
  // Each row pins the rule that must answer. "shots/.." names the data folder itself and
  // "shots/../../menu.png" climbs above it, yet both get the same reason; ".png" is a bare
  // extension with no name before it. The tab in the last row is a real one, inside the quotes.
  const Row rows[] = {
      {"screenshot", "usage: screenshot FILE"},
      {"screenshot a.png b.png", "usage: screenshot FILE"},
      {"screenshot \"\"", "must not be empty"},
      {"screenshot /tmp/menu.png", "relative to the data folder"},
      {"screenshot ../menu.png", "inside the data folder"},
      {"screenshot shots/../../menu.png", "inside the data folder"},
      {"screenshot shots/..", "inside the data folder"},
      {"screenshot menu.jpg", ".png file"},
      {"screenshot menu", ".png file"},
      {"screenshot .png", ".png file"},
      {"screenshot shots/.png", ".png file"},
      {"screenshot shots/", ".png file"},
      {"screenshot \"a\tb.png\"", "control characters"},
  };
  for (const Row& row : rows) {
    const ParsedLine p = CommandParser::parse(row.line);
    EXPECT_EQ(p.kind, ParsedLine::Kind::Error) << row.line;
    // A refused line still carries the command's name.
    EXPECT_EQ(p.name, "screenshot") << row.line;
    EXPECT_THAT(p.error, HasSubstr(row.reason)) << row.line;
  }
}

// No writer is set here, so even a valid name is refused.
TEST_F(ConsoleScene, ScreenshotNeedsARenderer) {
  const auto a = ask("screenshot menu.png");
  EXPECT_EQ(a["ok"], false);
  EXPECT_EQ(a["error"], "no renderer (run with --offscreen)");
  EXPECT_FALSE(reply("screenshot menu.png").ends_script) << "a refused screenshot is no failed expect";
}

TEST_F(ConsoleScene, ScreenshotWritesIntoTheDataFolderAndReportsFailures) {
  // The writer captures both locals by reference: `asked` records each path it is handed, and
  // clearing `works` later makes the same writer fail.
  std::vector<std::filesystem::path> asked;
  bool works = true;
  console->set_screenshot_writer([&](const std::filesystem::path& file, std::string* error) {
    asked.push_back(file);
    if (!works) *error = "the disk is full";
    return works;
  });
  // These three frames are the 3 expected in the reply's "frame".
  h.run_frames(3);

  const auto a = ask("screenshot shots/menu.png");
  EXPECT_EQ(a["ok"], true) << a;
  const std::filesystem::path expected = engine::DataFolder::current() / "shots/menu.png";
  EXPECT_EQ(a["file"], expected.string());
  EXPECT_EQ(a["frame"], 3);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], expected);

  EXPECT_EQ(ask("screenshot ../menu.png")["ok"], false);
  EXPECT_EQ(asked.size(), 1u) << "a refused name never reaches the renderer";

  // The name is valid this time, so the error has to come from the writer, and its text must reach
  // the reply.
  works = false;
  const auto failed = ask("screenshot menu.png");
  EXPECT_EQ(failed["ok"], false);
  EXPECT_THAT(failed["error"].get<std::string>(), HasSubstr("the disk is full"));
}

}  // namespace
}  // namespace haulroute
