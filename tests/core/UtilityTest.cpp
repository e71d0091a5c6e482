/*
 * Checks small core helpers one by one: numbers as text, the seeded random source, the checked
 * array, log sinks and tweens. The first three are called directly. The log and tween tests build
 * a harness, whose log keeps the lines for comparison, and the tween tests step its engine frame
 * by frame to let time pass.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Array.h"
#include "platform/core/FileLogSink.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TextFormat.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

TEST(CoreTextFormat, NumbersAsText) {
  EXPECT_EQ(TextFormat::integer(-42), "-42");
  EXPECT_EQ(TextFormat::integer(5000), "5000");
  EXPECT_EQ(TextFormat::shortest(0.1f), "0.1");
  EXPECT_EQ(TextFormat::shortest(1.8f), "1.8");
  EXPECT_EQ(TextFormat::shortest(2.0f), "2");
  // The float subtraction does not land on the float nearest 1.2, and the text must show that
  // rather than round it away.
  EXPECT_EQ(TextFormat::shortest(1.3f - 0.1f), "1.1999999");
  // Halves go away from zero in both directions, so 2.5 gives 3 and -2.5 gives -3. A small
  // negative such as -0.4 gives a plain 0 without a minus sign.
  const std::pair<double, const char*> whole[] = {{2.5, "3"},  {-2.5, "-3"}, {2.4999, "2"}, {0.5, "1"},
                                                  {-0.4, "0"}, {59.5, "60"}, {0.0, "0"}};
  for (const auto& [v, text] : whole) EXPECT_EQ(TextFormat::whole(v), text) << v;
  EXPECT_EQ(TextFormat::two_digits(7), "07");
  EXPECT_EQ(TextFormat::two_digits(0), "00");
  EXPECT_EQ(TextFormat::two_digits(59), "59");
  // Two digits is a minimum: longer numbers are not cut, and a minus sign does not count as a
  // digit.
  EXPECT_EQ(TextFormat::two_digits(123), "123");
  EXPECT_EQ(TextFormat::two_digits(-5), "-05");
}

TEST(CoreRandom, SeededSourceRepeatsAndStaysInRange) {
  Random::set_seed(1234);
  std::vector<int> a;
  for (int i = 0; i < 200; ++i) a.push_back(Random::range(0, 2));
  Random::set_seed(1234);
  std::vector<int> b;
  for (int i = 0; i < 200; ++i) b.push_back(Random::range(0, 2));
  EXPECT_EQ(a, b);
  // The upper bound of an integer range is excluded: zeros and ones make up all 200 draws, so 2
  // never came.
  EXPECT_EQ(std::count(a.begin(), a.end(), 0) + std::count(a.begin(), a.end(), 1), 200);
  EXPECT_GT(std::count(a.begin(), a.end(), 0), 60) << "both values drawn";
  EXPECT_GT(std::count(a.begin(), a.end(), 1), 60);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(Random::range(5, 5), 5);
  for (int i = 0; i < 100; ++i) {
    const float f = Random::range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
}

TEST(CoreArray, BoundsCheckedWithAClearMessage) {
  Array<int> arr{10, 20};
  EXPECT_EQ(arr[1], 20);
  EXPECT_EQ(arr.Length(), 2);
  try {
    (void)arr[2];
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "index 2 is outside an array of 2");
  }
  EXPECT_THROW((void)arr[-1], std::out_of_range);
}

TEST(CoreLog, FileAndMemorySinksGetEveryLineInOrder) {
  Harness h;
  const auto path = h.data_dir() / "haulroute.log";
  auto file = std::make_shared<FileLogSink>(path);
  ASSERT_TRUE(file->is_open());
  Log::add_sink(file);
  Log::debug("Data Loaded");
  Log::error("Error Loading Data:bad");
  Log::remove_sink(file);
  Log::debug("after removal");
  // Read while the sink object still exists, so the lines must have reached the file without
  // waiting for its destructor.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // The file marks errors with a prefix, while the harness's log keeps them in a separate list
  // without one.
  EXPECT_EQ(text.str(), "Data Loaded\nerror: Error Loading Data:bad\n");
  EXPECT_THAT(h.log().debug_lines(), ::testing::ElementsAre("Data Loaded", "after removal"));
  EXPECT_THAT(h.log().error_lines(), ::testing::ElementsAre("Error Loading Data:bad"));
}

TEST(CoreTweens, RunInScaledTimeAndKillAllStopsWithoutCompleting) {
  Harness h;
  GameObject& logo = h.engine().create_object("Logo");
  int completed = 0;
  float value = 0.0f;
  auto id = h.engine().tweens().move(logo, {10, 0, 0}, 1.0f);
  Tween t;
  t.duration = 0.5f;
  t.apply = [&](float k) { value = k; };
  t.on_complete = [&] { ++completed; };
  h.engine().tweens().add(std::move(t));
  // Twenty-five frames are half a second: the one-second move is halfway, at 5 of 10, and the
  // half-second tween has just completed.
  h.run_frames(25);
  EXPECT_NEAR(logo.position().x, 5.0f, 1e-3);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_TRUE(h.engine().tweens().running(id));

  Tween forever;
  forever.loops = -1;
  forever.on_complete = [&] { ++completed; };
  h.engine().tweens().add(std::move(forever));
  h.engine().tweens().kill_all();
  EXPECT_EQ(h.engine().tweens().running_count(), 0);
  // Long enough for the halfway move to have reached 10 if it were still running.
  h.run_frames(50);
  EXPECT_NEAR(logo.position().x, 5.0f, 1e-3) << "stopped where it was, not jumped to the end";
  EXPECT_EQ(completed, 1) << "no completion runs";
}

TEST(CoreTweens, EndQuietlyWhenTheTargetIsDestroyed) {
  Harness h;
  GameObject& o = h.engine().create_object("O");
  h.engine().tweens().scale(o, {2, 2, 2}, 1.0f);
  // Destroyed before the tween has run a single frame; it must drop out without logging an error.
  h.engine().destroy(o);
  h.run_frames(3);
  EXPECT_EQ(h.engine().tweens().running_count(), 0);
  EXPECT_TRUE(h.log().error_lines().empty());
}
