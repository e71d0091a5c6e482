// The replay file: what is written reads back exactly, and what is damaged is refused with its reason.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/replay/ReplayFile.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

// sample() writes this build name and parse() is given the same one, so only the case that
// replaces it in the text has a mismatch.
constexpr const char* kBuild = "test-build";

// A replay with one of each kind of content, using values that are easy to lose in text. The
// damage table searches the formatted text for literal pieces of it, so a value changed here may
// need changing there too.
ReplayFile sample() {
  ReplayFile f;
  f.header.format = ReplayFile::kFormatVersion;
  f.header.build = kBuild;
  // The largest unsigned 32-bit value, which a signed 32-bit field could not hold.
  f.header.seed = 4294967295u;
  f.header.fps = 60;
  f.header.window_width = 1280;
  f.header.window_height = 720;
  f.header.screen_width = 1920;
  f.header.screen_height = 1080;
  f.header.mode = "window";
  f.header.quality = "low";
  f.header.sdk = {{"fill", true}, {"ram_mb", 2048}};
  f.header.files["prefs.json"] = std::string("{\"version\":1}\n");
  // The name is kept with no contents, which must read back as different from an empty string.
  f.header.files["ShopData.json"] = std::nullopt;
  // The length is given because the text holds a zero byte, where a plain C string would end. The
  // 22 bytes are the 21 written ones and the closing zero.
  f.header.files["ads_consent.json"] = std::string("\xff\xfe not UTF-8 \x00 at all", 22);
  ReplayFrame first{1, std::nullopt, {}};
  first.events.push_back(ReplayJson::array({"k", "w", true}));
  first.events.push_back(ReplayJson::array({"mp", 0.1f, -1e-7f}));
  // These floats need many digits to read back exactly, and 16777216 is 2 to the 24th, above which
  // a float can no longer hold every whole number.
  first.events.push_back(ReplayJson::array({"car", "/Truck#2", 0.333333343f, -0.99999994f, 16777216.0f}));
  first.events.push_back(ReplayJson::array({"cmd", "click \"/Canvas/A B\""}));
  f.frames.push_back(first);
  f.frames.push_back(ReplayFrame{2, 0.016666668f, {}});
  f.frames.push_back(ReplayFrame{101, std::nullopt, {ReplayJson::array({"adclose"})}});
  StateDigestRecord d;
  d.frame = 50;
  // The top bit is set, so the value fits neither a signed 64-bit number nor, exactly, a double.
  d.hash = 0xfedcba9876543210ULL;
  d.objects = 1;
  d.store = 0xffffffffu;
  d.random = 7;
  d.object_count = 12;
  d.changed = {{3, 0xdeadbeef}, {4, 0}};
  f.digests.push_back(d);
  d.frame = 100;
  // The record is reused for the second digest, which differs only in its frame and in having no
  // changed objects.
  d.changed.clear();
  f.digests.push_back(d);
  f.end_frame = 120;
  return f;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackBitForBit) {
  const ReplayFile f = sample();
  const std::string text = f.format();
  const ReplayFile back = ReplayFile::parse(text, kBuild);

  EXPECT_EQ(back.header.seed, f.header.seed);
  EXPECT_EQ(back.header.fps, 60);
  EXPECT_EQ(back.header.quality, f.header.quality);
  EXPECT_EQ(back.header.sdk, f.header.sdk);
  EXPECT_EQ(back.header.files, f.header.files);  // the bytes that are not text too
  ASSERT_EQ(back.frames.size(), 3u);
  EXPECT_EQ(back.frames[0].events, f.frames[0].events);
  const float x = back.frames[0].events[1][2].get<float>();
  const float expected = -1e-7f;
  // Comparing the bytes catches a change in the last bit that a tolerant float comparison would
  // let through.
  EXPECT_EQ(std::memcmp(&x, &expected, sizeof x), 0);
  EXPECT_EQ(back.frames[1].delta, f.frames[1].delta);
  ASSERT_EQ(back.digests.size(), 2u);
  EXPECT_EQ(back.digests[0].hash, f.digests[0].hash);
  EXPECT_EQ(back.digests[0].changed, f.digests[0].changed);
  EXPECT_EQ(back.end_frame, 120);
  // Formatting again covers the fields not compared one by one above, such as the screen size and
  // the window mode.
  EXPECT_EQ(back.format(), text);
  // Floats are written in their shortest form, not as doubles.
  EXPECT_NE(text.find("[\"mp\",0.1,"), std::string::npos) << text;
}

// One line of the sample file replaced (or the file cut), and the reason it must give.
struct Damage {
  const char* name;
  // A plain function pointer takes only lambdas without captures. They can still use kBuild
  // because it is a namespace constant.
  std::string (*apply)(std::string text);
  const char* reason;
};

// Replaces the first match only. A missing match throws, since the case would otherwise go on with
// undamaged text and fail for a misleading reason.
std::string replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from + " in the sample");
  return text.replace(at, from.size(), to);
}

// Each reason is a fragment that the error message must contain. Cutting six characters leaves the
// last line as {"end" without its value. Turning true into 1 keeps the JSON valid, so only the
// check of the event's arguments can refuse it. Frame 101 changed to 1 comes after frame 2, and
// the hash loses two of its sixteen digits.
const Damage kDamages[] = {
    {"empty", [](std::string) { return std::string(); }, "empty"},
    {"not a replay", [](std::string) { return std::string("{\"a\":1}\n{\"end\":0}\n"); }, "not a replay"},
    {"cut mid-line", [](std::string t) { return t.substr(0, t.size() - 6); }, "truncated"},
    {"no end line", [](std::string t) { return replace(t, "{\"end\":120}\n", ""); }, "truncated"},
    {"garbage line", [](std::string t) { return replace(t, "\"dt\":", "\"dt\""); }, "damaged"},
    {"future version", [](std::string t) { return replace(t, "\"replay\":1", "\"replay\":2"); }, "newer"},
    {"other build", [](std::string t) { return replace(t, kBuild, "another-build"); }, "another-build"},
    {"unknown event", [](std::string t) { return replace(t, "[\"adclose\"]", "[\"warp\"]"); }, "warp"},
    {"wrong argument", [](std::string t) { return replace(t, "[\"k\",\"w\",true]", "[\"k\",\"w\",1]"); },
     "argument 2"},
    {"frames out of order", [](std::string t) { return replace(t, "\"f\":101", "\"f\":1"); }, "out of order"},
    {"digest off the grid", [](std::string t) { return replace(t, "\"f\":50}", "\"f\":51}"); },
     "not a multiple"},
    {"bad hash", [](std::string t) { return replace(t, "fedcba9876543210", "fedcba98765432"); },
     "hexadecimal"},
    {"file name with a folder",
     [](std::string t) { return replace(t, "\"prefs.json\"", "\"../prefs.json\""); }, "plain file name"},
    {"huge screen", [](std::string t) { return replace(t, "[1920,1080]", "[1920,99999]"); }, "out of range"},
    {"lines after the end", [](std::string t) { return t + "{\"f\":200}\n"; }, "after the end"},
};

TEST(ReplayFileTest, DamagedFilesAreRefusedNamingTheFault) {
  const std::string good = sample().format();
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    // Applied outside the try block, so a pattern that is not found fails the test instead of
    // passing for a refusal.
    const std::string bad = d.apply(good);
    try {
      ReplayFile::parse(bad, kBuild);
      ADD_FAILURE() << "accepted:\n" << bad;
    } catch (const ReplayError& e) {
      // Matching the reason matters because a file refused for some other fault would also throw
      // ReplayError.
      EXPECT_NE(std::string(e.what()).find(d.reason), std::string::npos) << e.what();
    }
  }
}

TEST(ReplayFileTest, LoadRefusesMissingAndOversizedFilesBeforeReadingThem) {
  const auto dir = testing::make_scratch_dir("replay-load");
  EXPECT_THROW(ReplayFile::load((dir / "missing.jsonl").string(), kBuild), ReplayError);
  // A path that exists but is a folder must give the same error type as a missing one.
  EXPECT_THROW(ReplayFile::load(dir.string(), kBuild), ReplayError);
  const auto big = dir / "big.jsonl";
  { std::ofstream out(big); }
  // The block above has closed the stream by now. The file becomes one byte too long without any
  // contents being written, and the words "more than" show that its size was the reason.
  std::filesystem::resize_file(big, ReplayFile::kMaxBytes + 1);
  try {
    ReplayFile::load(big.string(), kBuild);
    ADD_FAILURE();
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("more than"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Long replays are packed by file_bytes() behind a four-letter marker while short ones stay text,
// and parse() accepts both forms.
TEST(ReplayFileTest, ALongRunIsPackedAndDamageToThePackIsRefused) {
  ReplayFile f = sample();
  f.frames.pop_back();
  // Adds 4800 frames that differ only in their number, which is why the packed form can be held to
  // less than a quarter of the text.
  for (std::int64_t frame = 200; frame < 5000; ++frame)
    f.frames.push_back(
        ReplayFrame{frame, std::nullopt, {ReplayJson::array({"car", "", 0.5f, -0.25f, 0.0f})}});
  f.end_frame = 5000;
  const std::string plain = f.format();
  const std::string bytes = f.file_bytes();
  // An assertion that ends the test, because the edits below rely on the packed layout.
  ASSERT_TRUE(bytes.starts_with("HRRZ"));
  EXPECT_LT(bytes.size(), plain.size() / 4);
  EXPECT_EQ(ReplayFile::parse(bytes, kBuild).format(), plain);
  EXPECT_EQ(sample().file_bytes(), sample().format()) << "a short replay stays readable text";

  std::string damaged = bytes;
  // Each copy has one fault: a changed byte in the middle, one flipped bit at the very end, or ten
  // bytes missing.
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5a);
  std::string wrong_sum = bytes;
  wrong_sum.back() = static_cast<char>(wrong_sum.back() ^ 1);
  std::string cut = bytes.substr(0, bytes.size() - 10);
  std::string boastful = bytes;
  // This is the fourth byte after the marker and counts in units of 2 to the 24th, so 0x7f claims
  // at least 2,130,706,432 bytes.
  boastful[7] = static_cast<char>(0x7f);  // claims to unpack to about 2 GB
  for (const std::string* bad : {&damaged, &wrong_sum, &cut, &boastful})
    EXPECT_THROW(ReplayFile::parse(*bad, kBuild), ReplayError);
}

}  // namespace
}  // namespace engine
