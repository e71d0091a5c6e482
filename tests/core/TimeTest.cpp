#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/core/TimeBase.h"
#include "tests/support/Harness.h"
#include "tests/support/Probe.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::Probe;

namespace {

EngineConfig at_fps(int fps) {
  EngineConfig config;
  config.frame_delta = 1.0f / static_cast<float>(fps);
  config.max_fixed_steps_per_frame = 16;
  return config;
}

// Notes the frame of every sequence step and named call.
class Stopwatch : public Behaviour {
 public:
  Sequence wait_scaled(double seconds) {
    co_await WaitSeconds{seconds};
    ended = Time::frame_count();
  }
  Sequence wait_real(double seconds) {
    co_await WaitRealSeconds{seconds};
    ended = Time::frame_count();
  }
  void Beat() { beats.push_back(Time::frame_count()); }
  const MethodTable& methods() const override {
    static const auto table = MethodTable::of<Stopwatch>({{"Beat", &Stopwatch::Beat}});
    return table;
  }

  std::int64_t ended = -1;
  std::vector<std::int64_t> beats;
};

struct Rig {
  explicit Rig(int fps) : h(at_fps(fps)) {}
  Harness h;
  Stopwatch& w = h.engine().create_object("Watch").add_component<Stopwatch>();
};

}  // namespace

// Waits and repeating calls end on the frame the clock says at every frame rate, from the first frames to
// long after the point where summing float frame steps used to slip a frame (2 237 frames at 50 fps).
TEST(CoreExactTime, WaitsEndOnTheirFrameAtEveryFrameRate) {
  for (int fps : {30, 50, 60, 120}) {
    SCOPED_TRACE(fps);
    struct Case {
      double seconds;
      std::int64_t frames;  // frames after the start frame
    };
    const double f = 1.0 / fps;
    const std::vector<Case> cases = {
        {0.0, 1},         {f, 1},
        {3 * f, 3},       {2.5 * f, 3},
        {1.0, fps},       {44.74, static_cast<std::int64_t>(std::ceil(44.74 * fps - 1e-9))},
        {2237 * f, 2237}, {2237 * f + 0.4 * f, 2238},
        {60.0, 60 * fps}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.seconds);
      Rig r(fps);
      r.h.run_frames(3);
      r.w.start_sequence(r.w.wait_scaled(c.seconds));
      r.h.run_frames(static_cast<int>(c.frames) + 2);
      EXPECT_EQ(r.w.ended, 3 + c.frames);
    }
  }
}

TEST(CoreExactTime, FloatDurationsMeanTheValueTheyWereWrittenAs) {
  for (int fps : {30, 50, 60, 120}) {
    SCOPED_TRACE(fps);
    Rig r(fps);
    r.w.invoke("Beat", 0.1f);
    r.w.start_sequence(r.w.wait_real(static_cast<double>(44.74f)));
    r.h.run_frames(static_cast<int>(45 * fps));
    ASSERT_FALSE(r.w.beats.empty());
    EXPECT_EQ(r.w.beats[0], fps / 10);
    EXPECT_EQ(r.w.ended, static_cast<std::int64_t>(std::ceil(44.74 * fps - 1e-9)));
  }
}

TEST(CoreExactTime, RepeatingCallsLandOnTheirFrameForAHundredThousandCalls) {
  for (int fps : {30, 50, 60, 120}) {
    SCOPED_TRACE(fps);
    Rig r(fps);
    // A period of one frame, and one of a second and a half frame, which alternates between one and two.
    const float period = fps == 60 ? 1.5f / 60.0f : 1.0f / static_cast<float>(fps);
    const double period_frames = fps == 60 ? 1.5 : 1.0;
    r.w.invoke_repeating("Beat", 2.0f / static_cast<float>(fps), period);
    const int calls = 100000;
    r.h.run_frames(static_cast<int>(2 + period_frames * calls));
    ASSERT_GE(r.w.beats.size(), static_cast<std::size_t>(calls));
    for (int n : {1, 2, 3, 45, 120, 2237, 99999, 100000}) {
      SCOPED_TRACE(n);
      const auto expected = static_cast<std::int64_t>(std::ceil(2.0 + (n - 1) * period_frames - 1e-9));
      EXPECT_EQ(r.w.beats[static_cast<std::size_t>(n - 1)], expected);
    }
  }
}

TEST(CoreExactTime, OneSecondBeatKeepsToTheSecond) {
  Rig r(50);
  r.w.invoke_repeating("Beat", 1.0f, 1.0f);
  r.h.run_frames(120 * 50);
  ASSERT_EQ(r.w.beats.size(), 120u);
  EXPECT_EQ(r.w.beats[44], 45 * 50);
  EXPECT_EQ(r.w.beats[119], 120 * 50) << "the 120th call at 120.00 s";
  EXPECT_DOUBLE_EQ(r.h.engine().clock().time, 120.0);
  EXPECT_DOUBLE_EQ(r.h.engine().clock().real_time, 120.0);
}

// A day of game time is more frames than a test can run, so this counts frames on the time base the engine
// counts with: every frame is whole ticks, so a day's wait is exact at every frame rate.
TEST(CoreExactTime, ADayOfFramesIsExactlyADay) {
  for (int fps : {30, 50, 60, 120}) {
    SCOPED_TRACE(fps);
    const TimeBase base(1.0f / static_cast<float>(fps), 0.02f);
    EXPECT_EQ(std::fmod(base.frame_ticks(), 1.0), 0.0);
    EXPECT_EQ(std::fmod(base.fixed_ticks(), 1.0), 0.0);
    const std::int64_t day = 86400LL * fps;
    TickCount t;
    for (std::int64_t i = 0; i < day; ++i) t.advance(base.frame_ticks());
    EXPECT_EQ(t.part, 0.0);
    EXPECT_DOUBLE_EQ(base.seconds(t), 86400.0);
    // The wait of a day ends on its last frame, not a frame before or after.
    const double day_ticks = base.ticks(86400.0);
    EXPECT_TRUE(TimeBase::reached(t.since(TickCount{}), day_ticks));
    EXPECT_FALSE(TimeBase::reached(t.since(TickCount{}) - base.frame_ticks(), day_ticks));
    EXPECT_EQ(base.ticks(86400.0f), day_ticks) << "a day written as a float is the same day";
  }
}

TEST(CoreExactTime, TimeScaleStretchesWaitsAndPhysicsSteps) {
  Rig r(60);
  r.h.run_frames(1);
  Time::set_time_scale(0.5f);
  r.w.start_sequence(r.w.wait_scaled(1.0));
  const double before = r.h.engine().clock().fixed_time;
  r.h.run_frames(120);
  EXPECT_EQ(r.w.ended, 121);
  EXPECT_NEAR(r.h.engine().clock().fixed_time - before, 1.0, 1e-9) << "50 steps of 0.02 s in two seconds";
}

// A host's fixed step that would need more physics steps than the cap drops the backlog instead of
// spiralling.
TEST(CoreExactTime, FixedStepsPerFrameAreCapped) {
  EngineConfig config;
  config.frame_delta = 0.2f;
  config.max_frame_delta = 0.25f;
  config.max_fixed_steps_per_frame = 4;
  std::vector<std::string> j;  // outlives the harness: the probe writes to it while the engine shuts down
  Harness h(config);
  h.engine().create_object("P").add_component<Probe>(j, "p");
  h.run_frames(3);
  const auto fixed = std::count(j.begin(), j.end(), "p:fixed");
  EXPECT_EQ(fixed, 8) << "four steps in each frame after the first, not ten";
  EXPECT_NEAR(h.engine().clock().fixed_time, 12 * 0.02, 1e-9);
  EXPECT_NEAR(h.engine().clock().time, 0.6, 1e-9);
}

// Something started during a frame never completes in that frame, however short its wait.
TEST(CoreExactTime, WaitsAndCallsStartedInAFrameEndInALaterOne) {
  std::vector<std::string> j;
  Harness h;
  GameObject& o = h.engine().create_object("O");
  auto& w = o.add_component<Stopwatch>();
  auto& p = o.add_component<Probe>(j, "p");
  h.run_frames(2);
  p.on_frame_do = [&] {
    if (w.ended >= 0 || Time::frame_count() != 3) return;
    w.start_sequence(w.wait_scaled(0.0));
    w.invoke("Beat", 0.0f);
  };
  h.run_frames(1);
  EXPECT_EQ(w.ended, -1);
  EXPECT_TRUE(w.beats.empty());
  h.run_frames(1);
  EXPECT_EQ(w.ended, 4);
  EXPECT_THAT(w.beats, ::testing::ElementsAre(4));
}

// A condition wait is checked from the next frame on, once a frame, and ends in the first frame it holds.
TEST(CoreExactTime, WaitUntilChecksOncePerFrameFromTheNextFrame) {
  struct Waiter : Behaviour {
    Sequence until(int& flag) {
      co_await WaitUntil{[&] {
        ++checks;
        return flag != 0;
      }};
      ended = Time::frame_count();
    }
    int checks = 0;
    std::int64_t ended = -1;
  };
  Harness h;
  auto& w = h.engine().create_object("W").add_component<Waiter>();
  int flag = 0;
  w.start_sequence(w.until(flag));
  EXPECT_EQ(w.checks, 0);
  h.run_frames(3);
  EXPECT_EQ(w.checks, 3);
  flag = 1;
  h.run_frames(2);
  EXPECT_EQ(w.checks, 4);
  EXPECT_EQ(w.ended, 4);
}
