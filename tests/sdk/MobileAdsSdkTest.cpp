/*
 * Drives the engine's ad service through simulated frames and checks which callbacks arrive, in
 * what order and on which frame. A test sets the load, show or consent settings first, makes a
 * call, runs frames, then compares a journal or the SDK's own call and event records with literal
 * expectations. Time moves just when frames run or a clock is advanced by hand, so frame numbers
 * can be compared exactly; one frame is 0.02 s. The fixture owns one harness with engine and SDK,
 * while tests that need isolated settings build their own harness or engine. The rule behind most
 * checks is that an event comes in a later tick, not inside the call that caused it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/storage/TextFile.h"
#include "tests/support/Harness.h"
#include "tests/support/Probe.h"

namespace {

using engine::AdError;
using engine::AdFormat;
using engine::AdSize;
using engine::AdValue;
using engine::AppState;
using engine::ConsentStatus;
using engine::MobileAdsSdk;
using engine::Reward;
using AnyAd = std::shared_ptr<engine::FullScreenAd>;

constexpr const char* kUnit = "unit/1";
// Banner is left out because it has no one-shot load call: it loads through its view, and
// request() reports a failure for it.
constexpr AdFormat kFullScreenFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded,
                                           AdFormat::RewardedInterstitial, AdFormat::AppOpen};

// Decides whether a reward entry belongs in the expected journal of a format.
bool rewarded(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

// What one load ended with. After done turns true, ad and error can both be empty, which is the
// "empty result" outcome, so done has to be checked apart from the other two.
struct LoadOutcome {
  bool done = false;
  AnyAd ad;
  std::optional<AdError> error;
  // Frame in which the completion ran; -1 while the load is still pending.
  std::int64_t frame = -1;
};

// Shared helpers around one harness. The usual path is loaded(), which calls request() and runs
// frames until the completion fires, followed by show() or show_watched() and further frames to
// let the events come out.
class MobileAdsSdkTest : public ::testing::Test {
 public:  // the case tables below reach in through a reference
  // Looked up through the harness on each call, so the reference is right again after restart()
  // has replaced the engine.
  MobileAdsSdk& sdk() { return h().engine().service<MobileAdsSdk>(); }
  std::int64_t frame() { return h().engine().clock().frame; }

  // Starts a load of a full-screen format; its completion fills the returned record.
  std::shared_ptr<LoadOutcome> request(AdFormat format, const std::string& unit = kUnit) {
    // Shared between the caller and the completion: the load finishes frames after this function
    // has returned, so the record cannot live on its stack.
    auto out = std::make_shared<LoadOutcome>();
    // The generic ad parameter lets one lambda serve the four load calls, whose ad pointer types
    // differ; the assignment to out->ad converts each to the common base pointer.
    auto done = [this, out](auto ad, std::optional<AdError> error) {
      out->done = true;
      out->ad = ad;
      out->error = error;
      out->frame = frame();
    };
    switch (format) {
      case AdFormat::Interstitial:
        sdk().load_interstitial(unit, {}, done);
        break;
      case AdFormat::Rewarded:
        sdk().load_rewarded(unit, {}, done);
        break;
      case AdFormat::RewardedInterstitial:
        sdk().load_rewarded_interstitial(unit, {}, done);
        break;
      case AdFormat::AppOpen:
        sdk().load_app_open(unit, {}, done);
        break;
      case AdFormat::Banner:
        // The failure is recorded but execution goes on, and the returned record never becomes
        // done.
        ADD_FAILURE() << "banners load through their view";
    }
    return out;
  }

  // Steps one frame at a time and stops in the very frame that met the condition, which lets
  // callers take frame() or the clock as the moment of the event. A condition that already holds
  // runs no frame. The default limit of 2000 frames is 40 s of simulated time. The ASSERT leaves
  // just this helper, not the test that called it.
  void run_until(const std::function<bool()>& done, int max_frames = 2000) {
    for (int i = 0; i < max_frames && !done(); ++i) h().run_frames(1);
    ASSERT_TRUE(done()) << "not done after " << max_frames << " frames";
  }

  // Returns in the frame the load completed, so the ad's age is zero at that point. The result is
  // empty if the load did not fill.
  AnyAd loaded(AdFormat format) {
    auto out = request(format);
    run_until([&] { return out->done; });
    // EXPECT rather than ASSERT, since a fatal gtest assertion needs a function returning void.
    EXPECT_TRUE(out->ad) << "load of " << engine::name(format) << " did not fill";
    return out->ad;
  }

  // The base class has no common show(), so the format picks the derived type. The static casts
  // rely on format() matching the real type of the ad. on_reward is ignored for formats that earn
  // nothing.
  void show(const AnyAd& ad, std::function<void(const Reward&)> on_reward = {}) {
    switch (ad->format()) {
      case AdFormat::Interstitial:
        std::static_pointer_cast<engine::InterstitialAd>(ad)->show();
        break;
      case AdFormat::AppOpen:
        std::static_pointer_cast<engine::AppOpenAd>(ad)->show();
        break;
      case AdFormat::Rewarded:
        std::static_pointer_cast<engine::RewardedAd>(ad)->show(std::move(on_reward));
        break;
      case AdFormat::RewardedInterstitial:
        std::static_pointer_cast<engine::RewardedInterstitialAd>(ad)->show(std::move(on_reward));
        break;
      case AdFormat::Banner:
        break;
    }
  }

  // Shows the ad and writes each of its events to the journal as "<event>@<frame>".
  void show_watched(const AnyAd& ad, std::vector<std::string>& journal) {
    // Handlers below copy this lambda, because it is a local that is gone by the time they run.
    // The copies still refer to the caller's journal, which therefore has to outlive the frames in
    // which the ad can raise events. The frame is read when the event arrives, not when the
    // handler is subscribed.
    auto stamp = [this, &journal](const std::string& what) {
      journal.push_back(what + "@" + std::to_string(frame()));
    };
    ad->on_opened.subscribe([=] { stamp("opened"); });
    ad->on_paid.subscribe([=](std::optional<AdValue>) { stamp("paid"); });
    ad->on_closed.subscribe([=] { stamp("closed"); });
    ad->on_failed_to_open.subscribe([=](const AdError& e) { stamp("failed:" + std::to_string(e.code)); });
    show(ad, [=](const Reward&) { stamp("reward"); });
  }

  engine::testing::Harness& h() { return *harness_; }
  // A fresh engine, SDK and data folder.
  void restart() {
    // Destroying the old harness first keeps the two from overlapping; a plain assignment would
    // build the new one while the old one still exists. Ads obtained before a restart belong to
    // the engine that is gone and must not be used any more.
    harness_.reset();
    harness_ = std::make_unique<engine::testing::Harness>();
  }

  // gtest builds a new fixture object for each test, so every test begins with its own harness.
  std::unique_ptr<engine::testing::Harness> harness_ = std::make_unique<engine::testing::Harness>();
};

// Latency converts to frames at 0.02 s each: 0.3 / 0.02 = 15. The second case gives the same 15
// with a time scale of 0, so the latency must not be counted in scaled time. Zero latency still
// costs one frame.
TEST_F(MobileAdsSdkTest, LoadsCompleteAfterTheirLatencyInRealTimeEvenWithTimeFrozen) {
  struct Case {
    double latency;
    float time_scale;
    std::int64_t frame;  // 0.02 s frames
  };
  for (const Case& c : {Case{0.3, 1.0f, 15}, Case{0.3, 0.0f, 15}, Case{0.0, 1.0f, 1}}) {
    SCOPED_TRACE(testing::Message() << "latency " << c.latency << " scale " << c.time_scale);
    engine::testing::Harness local;
    auto& ads = local.engine().service<MobileAdsSdk>();
    engine::Time::set_time_scale(c.time_scale);
    MobileAdsSdk::LoadSettings settings;
    settings.latency_seconds = c.latency;
    ads.set_load_settings(settings);

    // Holds -1 until the completion runs, so "not yet" cannot be mistaken for frame 0.
    std::int64_t completed = -1;
    ads.load_interstitial(kUnit, {}, [&](auto ad, auto) {
      EXPECT_TRUE(ad);
      completed = local.engine().clock().frame;
    });
    EXPECT_EQ(completed, -1) << "never inside the call";
    // The five spare frames let a late completion show up with its actual frame number instead of
    // as -1. The comparison is absolute and works because the local engine's clock starts at zero.
    local.run_frames(static_cast<int>(c.frame) + 5);
    EXPECT_EQ(completed, c.frame);
  }
}

// Runs five outcomes for four formats. The ad, the error and the recorded event are checked
// separately, since an empty result has neither of the first two and can be told from a pending
// load just by done and its event.
TEST_F(MobileAdsSdkTest, LoadEndsWithAnAdAnErrorOrNeither) {
  struct Case {
    const char* name;
    MobileAdsSdk::LoadSettings settings;
    std::string unit;
    std::optional<int> error_code;  // nothing: filled or empty
    bool filled;
    const char* event;
  };
  MobileAdsSdk::LoadSettings fill, no_fill, failing, empty;
  no_fill.fill_rate = 0.0;
  failing.error = AdError{AdError::kNetworkError, "Network error."};
  empty.empty_result = true;
  const Case cases[] = {
      {"filled", fill, kUnit, std::nullopt, true, ".loaded"},
      {"no fill", no_fill, kUnit, AdError::kNoFill, false, ".load_failed(Code: 3, Message: No fill."},
      {"forced error", failing, kUnit, AdError::kNetworkError, false, ".load_failed(Code: 2"},
      {"empty result", empty, kUnit, std::nullopt, false, ".load_empty"},
      {"blank unit id", fill, " ", AdError::kInvalidRequest, false, ".load_failed(Code: 1"},
  };
  for (const Case& c : cases) {
    for (AdFormat format : kFullScreenFormats) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << engine::name(format));
      sdk().set_load_settings(c.settings);
      // Drops the records of earlier rounds, so that the single event expected below belongs to
      // this load.
      sdk().clear_records();
      auto out = request(format, c.unit);
      run_until([&] { return out->done; });
      EXPECT_EQ(static_cast<bool>(out->ad), c.filled);
      // Reduces the error to its code, which makes "no error" and "error with code n" comparable
      // in one expectation.
      EXPECT_EQ(out->error ? std::optional<int>(out->error->code) : std::nullopt, c.error_code);
      ASSERT_EQ(sdk().events().size(), 1u);
      EXPECT_NE(sdk().events()[0].find(c.event), std::string::npos) << sdk().events()[0];
      if (!out->ad) continue;
      EXPECT_EQ(out->ad->format(), format);
      EXPECT_EQ(out->ad->ad_unit_id(), kUnit);
      EXPECT_EQ(out->ad->response_info().ad_unit_id, kUnit);
      // No case sets latency_seconds, so this is the default latency of half a second, or 25
      // frames.
      EXPECT_EQ(out->ad->response_info().latency_ms, 500);
      EXPECT_TRUE(out->ad->can_show());
    }
  }
}

// With one second on screen an ad opens one frame after show() and closes 50 frames later. For an
// ad shown at frame 25 the journal reads opened@26, paid@26, reward@26 for the rewarded formats,
// then closed@76.
TEST_F(MobileAdsSdkTest, ShowRaisesOpenedPaidRewardThenClosedAfterTheDisplayTime) {
  MobileAdsSdk::ShowSettings settings;
  settings.display_seconds = 1.0;
  sdk().set_show_settings(settings);
  for (AdFormat format : kFullScreenFormats) {
    SCOPED_TRACE(engine::name(format));
    AnyAd ad = loaded(format);
    std::vector<std::string> journal;
    const std::int64_t shown_at = frame();
    show_watched(ad, journal);
    EXPECT_TRUE(journal.empty()) << "nothing inside show()";
    EXPECT_FALSE(ad->can_show()) << "once shown it cannot be shown again";
    EXPECT_EQ(sdk().showing(), ad);

    h().run_frames(60);
    // The 51 is one frame to open plus 1.0 / 0.02 = 50 frames of display; the 60 frames run above
    // leave a margin for a late close to appear.
    const std::string opened = std::to_string(shown_at + 1), closed = std::to_string(shown_at + 51);
    std::vector<std::string> expected{"opened@" + opened, "paid@" + opened};
    if (rewarded(format)) expected.push_back("reward@" + opened);
    expected.push_back("closed@" + closed);
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(sdk().showing(), nullptr);
    // Counts in the SDK's own event record, independently of the handlers that fill the journal.
    const auto rewards =
        std::count_if(sdk().events().begin(), sdk().events().end(),
                      [](const std::string& e) { return e.find(".earned_reward(") != std::string::npos; });
    EXPECT_EQ(rewards, rewarded(format) ? 1 : 0);
    // The formats share one SDK, so without this the rewards of earlier rounds would be counted
    // again.
    sdk().clear_records();
  }
}

// The threshold is 2 s: closing after 1 s earns nothing, closing after 3 s does. The 10 s display
// time lies beyond both, so the ad is still open when close_current() ends it.
TEST_F(MobileAdsSdkTest, RewardIsEarnedOnlyByStayingLongEnough) {
  MobileAdsSdk::ShowSettings settings;
  settings.display_seconds = 10.0;
  settings.reward_after_seconds = 2.0;
  sdk().set_show_settings(settings);
  struct Case {
    double close_after;  // the player closes the ad after this long
    bool rewarded;
  };
  for (const Case& c : {Case{1.0, false}, Case{3.0, true}}) {
    SCOPED_TRACE(c.close_after);
    AnyAd ad = loaded(AdFormat::Rewarded);
    std::vector<std::string> journal;
    show_watched(ad, journal);
    h().run_seconds(c.close_after);
    EXPECT_TRUE(sdk().close_current());
    // rfind with position 0 matches at the start of the string alone, so it works as a prefix
    // test; npos means the last entry is not a closed event yet.
    EXPECT_EQ(journal.back().rfind("closed", 0), std::string::npos) << "closed comes in the next tick";
    h().run_frames(1);
    EXPECT_EQ(journal.back(), "closed@" + std::to_string(frame()));
    const bool got = std::any_of(journal.begin(), journal.end(),
                                 [](const std::string& e) { return e.rfind("reward", 0) == 0; });
    EXPECT_EQ(got, c.rewarded);
    EXPECT_FALSE(sdk().close_current()) << "nothing on screen any more";
  }
}

// Closing is requested before the first tick after show(). The events are not skipped: opened,
// paid and closed all come in that one tick, in their normal order.
TEST_F(MobileAdsSdkTest, ClosingBeforeTheAdOpenedStillOpensItFirst) {
  AnyAd ad = loaded(AdFormat::Interstitial);
  std::vector<std::string> journal;
  show_watched(ad, journal);
  EXPECT_TRUE(sdk().close_current());
  h().run_frames(1);
  const std::string f = std::to_string(frame());
  EXPECT_EQ(journal, (std::vector<std::string>{"opened@" + f, "paid@" + f, "closed@" + f}));
}

// Each case brings the SDK into a state that forbids showing, then shows a rewarded ad. The
// refusal arrives as one event in the next frame, and opened, paid, reward and closed stay away.
TEST_F(MobileAdsSdkTest, ShowFailsToOpenWhenTheAdCannotBeShown) {
  struct Case {
    const char* name;
    // Puts the SDK, or the ad under test, into the blocking state. It gets the fixture as a
    // parameter because the lambdas in the table capture nothing.
    std::function<void(MobileAdsSdkTest&, const AnyAd&)> arrange;
    int code;
  };
  const Case cases[] = {
      {"already shown",
       [](MobileAdsSdkTest& t, const AnyAd& ad) {
         t.show(ad);
         t.sdk().close_current();
         t.h().run_frames(2);
       },
       AdError::kAlreadyShown},
      {"expired",
       [](MobileAdsSdkTest& t, const AnyAd& ad) {
         t.sdk().advance_clock(t.sdk().ad_lifetime(ad->format()));
         EXPECT_FALSE(ad->can_show());
       },
       AdError::kExpired},
      {"another ad open",
       [](MobileAdsSdkTest& t, const AnyAd&) {
         t.show(t.loaded(AdFormat::AppOpen));
         t.h().run_frames(1);
       },
       AdError::kAnotherAdShowing},
      {"app in the background", [](MobileAdsSdkTest& t, const AnyAd&) { t.h().pause(); },
       AdError::kAppNotInForeground},
      {"configured failure",
       [](MobileAdsSdkTest& t, const AnyAd&) {
         MobileAdsSdk::ShowSettings settings;
         settings.error = AdError{AdError::kShowFailed, "The ad could not be shown."};
         t.sdk().set_show_settings(settings);
       },
       AdError::kShowFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Blocking states such as a paused app, an open ad or a configured error would otherwise leak
    // into the next case.
    restart();
    AnyAd ad = loaded(AdFormat::Rewarded);
    c.arrange(*this, ad);
    // Taken after the arrangement: in the "another ad open" case this is the app open ad, which
    // has to stay on screen when the second show is refused.
    const AnyAd before = sdk().showing();

    std::vector<std::string> journal;
    show_watched(ad, journal);
    EXPECT_TRUE(journal.empty());
    h().run_frames(1);
    EXPECT_EQ(journal,
              std::vector<std::string>{"failed:" + std::to_string(c.code) + "@" + std::to_string(frame())});
    EXPECT_EQ(sdk().showing(), before) << "a failed show changes nothing on screen";
  }
}

// The event can be raised with a value, raised without one, or switched off. The EUR amount is
// 2^32 + 500 = 4294967796; cut to 32 bits it would become 500, so the case shows that the full
// width survives.
TEST_F(MobileAdsSdkTest, PaidEventCarriesTheConfiguredValue) {
  struct Case {
    bool raise;
    std::optional<AdValue> value;
  };
  const Case cases[] = {
      {true, AdValue{"USD", 500, AdValue::Precision::Precise}},
      {true, AdValue{"EUR", 0x1'0000'01F4LL, AdValue::Precision::Estimated}},  // past 32 bits
      {true, std::nullopt},
      {false, AdValue{"USD", 1, AdValue::Precision::Unknown}},
  };
  for (const Case& c : cases) {
    MobileAdsSdk::ShowSettings settings;
    settings.raise_paid = c.raise;
    settings.paid_value = c.value;
    sdk().set_show_settings(settings);
    AnyAd ad = loaded(AdFormat::Interstitial);
    std::vector<std::optional<AdValue>> paid;
    ad->on_paid.subscribe([&](std::optional<AdValue> v) { paid.push_back(v); });
    show(ad);
    h().run_frames(2);
    // Closes the ad and lets the close take effect, because an ad still on screen would make the
    // next round's show fail.
    sdk().close_current();
    h().run_frames(2);
    if (c.raise)
      EXPECT_EQ(paid, std::vector<std::optional<AdValue>>{c.value});
    else
      EXPECT_TRUE(paid.empty());
  }
}

// destroy() on an open ad takes it off the screen at once, without waiting for a tick, and the
// closed event that would normally end a show is not raised.
TEST_F(MobileAdsSdkTest, DestroyedAdRaisesNothingAndLeavesTheScreen) {
  AnyAd ad = loaded(AdFormat::Interstitial);
  std::vector<std::string> journal;
  show_watched(ad, journal);
  h().run_frames(1);
  ASSERT_EQ(journal.size(), 2u);  // opened, paid
  ad->destroy();
  EXPECT_EQ(sdk().showing(), nullptr);
  EXPECT_FALSE(ad->can_show());
  h().run_seconds(10);
  EXPECT_EQ(journal.size(), 2u) << "no closed event after destroy";
}

// An interstitial lasts one hour and an app open ad four. At 3599 s the interstitial can still be
// shown, at 3600 s it cannot, so the limit itself already counts as expired. A further 3 * 3600 s
// brings the total to 14400 s, the app open limit.
TEST_F(MobileAdsSdkTest, AdsExpireAfterTheirLifetimeOnTheSdkAndLocalClocks) {
  AnyAd app_open = loaded(AdFormat::AppOpen);
  // Loaded last, so its age is zero when the clock is first advanced and the one-second boundary
  // is exact. The app open ad is older by the time this load took.
  AnyAd interstitial = loaded(AdFormat::Interstitial);
  const auto start = sdk().local_time();
  sdk().advance_clock(3600.0 - 1.0);
  EXPECT_TRUE(interstitial->can_show());
  sdk().advance_clock(1.0);
  EXPECT_FALSE(interstitial->can_show()) << "an hour after loading";
  EXPECT_TRUE(app_open->can_show());
  sdk().advance_clock(3 * 3600.0);
  EXPECT_TRUE(app_open->expired()) << "four hours after loading";
  // Rounding to whole seconds keeps sub-second differences in the clock conversion out of the
  // comparison.
  EXPECT_EQ(std::chrono::round<std::chrono::seconds>(sdk().local_time() - start), std::chrono::hours(4));
}

// Pixels are size units times the screen's scale, so a 320 x 50 banner at scale 2 is 640 x 100.
// For the adaptive size at full landscape width, 15% of 540 units is 81, or 162 pixels. At width
// 500 the height is 78 units, below that cap, giving 156. In portrait the width stops at 360 units
// and the height is 56, so 1080 x 168 at scale 3, even when 500 was asked for.
TEST_F(MobileAdsSdkTest, BannerSizesInPixels) {
  struct Case {
    AdSize size;
    MobileAdsSdk::Screen screen;
    float width, height;
  };
  const MobileAdsSdk::Screen landscape{1920, 1080, 2.0f};  // 960 x 540 units
  const MobileAdsSdk::Screen portrait{1080, 1920, 3.0f};   // 360 x 640 units
  const Case cases[] = {
      {AdSize::banner(), landscape, 640, 100},
      {AdSize::medium_rectangle(), landscape, 600, 500},
      {AdSize::iab_banner(), landscape, 936, 120},
      {AdSize::leaderboard(), landscape, 1456, 180},
      // Adaptive: capped at 15% of a short screen, proportional on a tall one, never wider than the screen.
      {AdSize::anchored_adaptive(), landscape, 1920, 162},
      {AdSize::anchored_adaptive(500), landscape, 1000, 156},
      {AdSize::anchored_adaptive(), portrait, 1080, 168},
      {AdSize::anchored_adaptive(500), portrait, 1080, 168},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.to_string());
    // Set before the view is created, so that the size is worked out for this case's screen.
    sdk().set_screen(c.screen);
    auto view = sdk().create_banner_view(kUnit, c.size, engine::AdPosition::Bottom);
    EXPECT_FLOAT_EQ(view->width_in_pixels(), c.width);
    EXPECT_FLOAT_EQ(view->height_in_pixels(), c.height);
  }
}

// Covers the visibility rules of a view: a finished load makes it visible whatever was called
// during loading, while later hide() and show() calls toggle it without another request.
TEST_F(MobileAdsSdkTest, BannerShowsItselfWhenLoadedAndKeepsItsAdAcrossHideAndShow) {
  auto view = sdk().create_banner_view(kUnit, AdSize::banner(), engine::AdPosition::Top);
  int loaded = 0;
  view->on_loaded.subscribe([&] { ++loaded; });
  view->on_load_failed.subscribe([](const AdError&) { ADD_FAILURE() << "no failure expected"; });
  engine::AdRequest request;
  request.extras[engine::AdRequest::kCollapsible] = "top";
  view->load(request);
  view->hide();
  EXPECT_TRUE(view->loading());
  // Response details exist just after a load has filled; until then the optional is empty.
  EXPECT_FALSE(view->response_info());
  run_until([&] { return loaded > 0; });
  EXPECT_TRUE(view->visible()) << "a loaded banner shows itself, even after a hide while loading";
  EXPECT_EQ(view->collapsible(), "top");
  ASSERT_TRUE(view->response_info());
  EXPECT_EQ(view->response_info()->ad_unit_id, kUnit);

  view->hide();
  EXPECT_FALSE(view->visible());
  view->show();
  EXPECT_TRUE(view->visible());
  h().run_seconds(2);
  EXPECT_EQ(loaded, 1) << "hide and show load nothing";
  // The call record is the second witness: it has to hold one load entry even after the later hide
  // and show.
  EXPECT_EQ(std::count_if(sdk().calls().begin(), sdk().calls().end(),
                          [](const std::string& c) { return c.find(".load(") != std::string::npos; }),
            1);
}

// Callers keep a window's banner rectangles while the layout version stays, so every change of what
// banner_rects() gives must move it: each step below changes the rectangles, and the version with them.
TEST_F(MobileAdsSdkTest, BannerLayoutVersionMovesWithEveryChangeOfTheRects) {
  // Held out here because the steps share them: the views stay alive from the step that loads them
  // to the step that releases them.
  std::shared_ptr<engine::BannerView> top, bottom;
  const auto loaded_at = [&](engine::AdPosition position) {
    auto view = sdk().create_banner_view(kUnit, AdSize::banner(), position);
    view->load({});
    run_until([&] { return view->visible(); });
    h().run_frames(2);  // its loaded event delivered: the SDK holds on to nothing of it
    return view;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  // The steps build on one another and must run in this order, for example hiding needs the view
  // loaded two steps earlier. The last one shows that dropping the final reference is enough to
  // take a banner off the layout.
  const std::vector<Step> steps{
      {"top loaded", [&] { top = loaded_at(engine::AdPosition::Top); }},
      {"bottom loaded", [&] { bottom = loaded_at(engine::AdPosition::Bottom); }},
      {"top hidden", [&] { top->hide(); }},
      {"top shown", [&] { top->show(); }},
      {"another screen",
       [&] {
         sdk().set_screen({1280, 720, 1.0f});
       }},
      {"bottom destroyed", [&] { bottom->destroy(); }},
      {"top let go", [&] { top.reset(); }},
  };
  std::vector<MobileAdsSdk::BannerRect> before, after;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    sdk().banner_rects(1920.0f, 1080.0f, before);
    // Read before the step acts, next to the matching rectangles, in the way a caller caching both
    // would do it.
    const std::uint64_t version = sdk().banner_layout_version();
    step.act();
    sdk().banner_rects(1920.0f, 1080.0f, after);
    // Without a real change of the rectangles the version check after it would prove nothing, so
    // this one is fatal.
    ASSERT_NE(after, before);
    EXPECT_NE(sdk().banner_layout_version(), version);
  }
  // The output vector is replaced, not appended to: with both banners gone nothing of the earlier
  // calls is left in it.
  EXPECT_TRUE(after.empty());
}

// Two views that end up invisible for different reasons: one load fails, the other view is
// destroyed while loading.
TEST_F(MobileAdsSdkTest, BannerLoadFailureAndDestroy) {
  MobileAdsSdk::LoadSettings no_fill;
  no_fill.fill_rate = 0.0;
  // Settings can be given for one format; this affects banner loads.
  sdk().set_load_settings(AdFormat::Banner, no_fill);
  auto failing = sdk().create_banner_view(kUnit, AdSize::banner(), engine::AdPosition::Bottom);
  std::optional<AdError> failure;
  failing->on_load_failed.subscribe([&](const AdError& e) { failure = e; });
  failing->load({});
  // Asking to show a view that has no ad does not make it visible, neither now nor once the load
  // has failed.
  failing->show();
  run_until([&] { return failure.has_value(); });
  EXPECT_EQ(failure->code, AdError::kNoFill);
  EXPECT_FALSE(failing->loaded());
  EXPECT_FALSE(failing->visible());

  // Back to default settings, so the second load would fill if destroy() did not stop it.
  sdk().set_load_settings(AdFormat::Banner, {});
  auto destroyed = sdk().create_banner_view(kUnit, AdSize::banner(), engine::AdPosition::Bottom);
  bool raised = false;
  destroyed->on_loaded.subscribe([&] { raised = true; });
  destroyed->load({});
  destroyed->destroy();
  h().run_seconds(2);
  EXPECT_FALSE(raised) << "a destroyed view raises nothing";
  EXPECT_FALSE(destroyed->visible());
  // The failed view stays listed, as it could load again, while the destroyed one is gone from the
  // list although the test still holds a pointer to it.
  EXPECT_EQ(sdk().banner_views(), std::vector<std::shared_ptr<engine::BannerView>>{failing});
}

// A form appears when the status was unknown and the flow ends in Obtained or Required. It does
// not appear when consent is not required, was obtained earlier, or the flow fails with an error.
// Ads may be requested with NotRequired and Obtained, not with Required or Unknown.
TEST_F(MobileAdsSdkTest, ConsentFlowEndsWithTheConfiguredOutcome) {
  struct Case {
    const char* name;
    ConsentStatus before;
    MobileAdsSdk::ConsentOutcome outcome;
    bool form;
    bool can_request_ads;
  };
  const Case cases[] = {
      {"not required", ConsentStatus::Unknown, {ConsentStatus::NotRequired, std::nullopt}, false, true},
      {"obtained by the flow", ConsentStatus::Unknown, {ConsentStatus::Obtained, std::nullopt}, true, true},
      {"refused", ConsentStatus::Unknown, {ConsentStatus::Required, std::nullopt}, true, false},
      {"error", ConsentStatus::Unknown, {ConsentStatus::Unknown, "Network is unreachable."}, false, false},
      {"obtained earlier", ConsentStatus::Obtained, {ConsentStatus::Obtained, std::nullopt}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Its own harness per case, since consent is kept on disk and the decision of one case would
    // otherwise become the starting point of the next.
    engine::testing::Harness local;
    auto& ads = local.engine().service<MobileAdsSdk>();
    ads.set_consent_status(c.before);
    ads.set_consent_outcome(c.outcome);
    ads.set_consent_delay(0.1);
    bool done = false;
    std::optional<std::string> error;
    ads.gather_consent([&](std::optional<std::string> e) {
      done = true;
      error = e;
    });
    EXPECT_FALSE(done);
    // The delay of 0.1 s is 5 frames: nothing after 4, completion in the fifth.
    local.run_frames(4);
    EXPECT_FALSE(done) << "the flow takes its delay";
    local.run_frames(1);
    ASSERT_TRUE(done);
    EXPECT_EQ(error, c.outcome.error);
    EXPECT_EQ(ads.consent_status(), c.outcome.status);
    EXPECT_EQ(ads.can_request_ads(), c.can_request_ads);
    EXPECT_EQ(ads.consent_forms_shown(), c.form ? 1 : 0);
  }
}

// Follows the consent file through save, reset and damage by starting further engines on the same
// data folder. Each new engine has to find its status in the file, not in the memory of the
// fixture's SDK.
TEST_F(MobileAdsSdkTest, ConsentDecisionIsKeptInTheDataFolder) {
  sdk().set_consent_outcome({ConsentStatus::Obtained, std::nullopt});
  sdk().gather_consent({});
  h().run_seconds(1);
  {
    engine::Engine restarted;
    EXPECT_EQ(restarted.service<MobileAdsSdk>().consent_status(), ConsentStatus::Obtained);
  }
  sdk().reset_consent();
  {
    engine::Engine restarted;
    EXPECT_EQ(restarted.service<MobileAdsSdk>().consent_status(), ConsentStatus::Unknown);
  }

  // The reset's save kept the decision before it as the last good copy; a damaged file gives way to it.
  const auto file = h().data_dir() / MobileAdsSdk::kConsentFileName;
  const auto copy = engine::TextFile::previous_copy(file);
  // The temporary stream closes at the end of the statement, so the truncated text is on disk
  // before the next engine reads it.
  std::ofstream(file) << "{\"consent";
  {
    // The log already holds lines from before, so the count is taken as a baseline and one more
    // line is expected.
    const auto errors = h().log().error_lines().size();
    engine::Engine restarted;
    EXPECT_EQ(restarted.service<MobileAdsSdk>().consent_status(), ConsentStatus::Obtained);
    ASSERT_EQ(h().log().error_lines().size(), errors + 1);
    EXPECT_NE(h().log().error_lines().back().find("restored its last good copy"), std::string::npos);
    // Recovery repairs the file as well as the status: afterwards it has the same content as the
    // copy it was restored from.
    EXPECT_EQ(engine::TextFile::read(file), engine::TextFile::read(copy));
  }

  // Without a good copy the decision is asked for again.
  for (const char* damaged : {"{\"consent_status\": 9}", "not json", "{}"}) {
    SCOPED_TRACE(damaged);
    // Removed in each round so that there is nothing to fall back on. The three contents are a
    // status number that is not accepted, text that is not JSON, and JSON without a status.
    std::filesystem::remove(copy);
    std::ofstream(file) << damaged;
    const auto errors = h().log().error_lines().size();
    engine::Engine restarted;
    EXPECT_EQ(restarted.service<MobileAdsSdk>().consent_status(), ConsentStatus::Unknown);
    EXPECT_EQ(h().log().error_lines().size(), errors + 1);
    EXPECT_FALSE(std::filesystem::exists(file)) << "moved aside, not left in the way";
  }
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(h().data_dir()))
    kept += entry.path().filename().string().rfind("ads_consent.json.corrupt", 0) == 0;
  // One file set aside by the recovery above plus one for each of the three damaged contents in
  // the loop. The names must differ, or a later one would replace an earlier one.
  EXPECT_EQ(kept, 4) << "nothing is lost";
}

// The completion runs once in either case; failure is reported by an empty status. The delay of
// 0.2 s is 10 frames, so nothing has happened after 9.
TEST_F(MobileAdsSdkTest, InitialisationCompletesWithOrWithoutAStatus) {
  for (bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds);
    engine::testing::Harness local;
    auto& ads = local.engine().service<MobileAdsSdk>();
    ads.set_initialization_succeeds(succeeds);
    ads.set_initialization_delay(0.2);
    int completions = 0;
    std::optional<engine::InitializationStatus> status;
    ads.initialize([&](std::optional<engine::InitializationStatus> s) {
      ++completions;
      status = s;
    });
    local.run_frames(9);
    EXPECT_EQ(completions, 0);
    local.run_frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(status.has_value(), succeeds);
    EXPECT_EQ(ads.initialized(), succeeds);
  }
}

// Compares the whole call record, so a missing, additional or reordered entry fails, as does a
// change in how arguments are written. Ads and banner views draw their numbers from one sequence,
// which is why the banner is #2.
TEST_F(MobileAdsSdkTest, RecordsEveryCallInOrder) {
  sdk().set_app_pause_on_background(true);
  sdk().set_raise_events_on_main_thread(true);
  sdk().initialize({});
  engine::RequestConfiguration configuration;
  configuration.child_directed = false;
  configuration.under_age_of_consent = false;
  configuration.publisher_first_party_id = true;
  sdk().set_request_configuration(configuration);
  sdk().gather_consent({});
  const int token = sdk().subscribe_app_state([](AppState) {});
  AnyAd ad = loaded(AdFormat::Interstitial);
  // The result is not needed here; the call is made to have its entry and its answer in the
  // record.
  ad->can_show();
  show(ad);
  ad->destroy();
  auto view = sdk().create_banner_view("unit/2", AdSize::anchored_adaptive(500), engine::AdPosition::Top);
  engine::AdRequest request;
  request.extras["collapsible"] = "top";
  view->load(request);
  view->hide();
  sdk().unsubscribe_app_state(token);
  // Nothing is on screen by now, but the call is recorded all the same.
  sdk().close_current();

  EXPECT_EQ(sdk().calls(), (std::vector<std::string>{
                               "set_app_pause_on_background(true)",
                               "set_raise_events_on_main_thread(true)",
                               "initialize()",
                               "set_request_configuration(child_directed=false, under_age_of_consent=false, "
                               "publisher_first_party_id=true)",
                               "gather_consent()",
                               "subscribe_app_state()",
                               "load_interstitial(\"unit/1\", {}) -> interstitial#1",
                               "interstitial#1.can_show() = true",
                               "interstitial#1.show()",
                               "interstitial#1.destroy()",
                               "create_banner_view(\"unit/2\", adaptive(500), top) -> banner#2",
                               "banner#2.load({collapsible=top})",
                               "banner#2.hide()",
                               "unsubscribe_app_state()",
                               "close_current()",
                           }));
  EXPECT_EQ(sdk().request_configuration(), configuration);
  EXPECT_TRUE(sdk().app_pause_on_background());
}

// app_state() changes during the pause itself, while subscribers hear of it one tick later. The
// frame run between pause and resume delivers the first notification; ticks keep delivering while
// the app is paused.
TEST_F(MobileAdsSdkTest, PauseAndResumeFeedAppStateNotifications) {
  std::vector<int> states;
  const int token = sdk().subscribe_app_state([&](AppState s) { states.push_back(static_cast<int>(s)); });
  h().pause();
  EXPECT_TRUE(states.empty()) << "raised in the next tick, not inside the pause";
  EXPECT_EQ(sdk().app_state(), AppState::Background);
  h().run_frames(1);
  h().resume();
  h().run_frames(1);
  // The numeric values are fixed here too: 0 for going to the background, 1 for coming back.
  EXPECT_EQ(states, (std::vector<int>{0, 1}));

  sdk().unsubscribe_app_state(token);
  h().pause();
  h().resume();
  h().run_frames(2);
  EXPECT_EQ(states.size(), 2u);
}

// With the main thread option off, a completion comes before the frame updates of its tick; with
// it on, after them. The probe's entries mark where those updates ran.
TEST_F(MobileAdsSdkTest, EventsComeInTheTickOrAfterTheFrameUpdatesOnTheMainThread) {
  struct Case {
    bool main_thread;
    std::vector<std::string> frame;  // what the completion's frame holds, in order
  };
  const Case cases[] = {
      {false, {"completion", "p:frame", "p:after"}},
      {true, {"p:frame", "p:after", "completion"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main_thread);
    std::vector<std::string> journal;  // outlives the probe, which notes its own destruction
    engine::testing::Harness local;
    local.engine().create_object("probe").add_component<engine::testing::Probe>(journal, "p");
    local.run_frames(2);
    auto& ads = local.engine().service<MobileAdsSdk>();
    ads.set_raise_events_on_main_thread(c.main_thread);
    ads.set_initialization_delay(0.0);
    ads.initialize([&](auto) { journal.push_back("completion"); });
    // Removes what the probe wrote in the two warm-up frames. A completion raised inside
    // initialize() would be removed as well and then be missing below, so that mistake still fails
    // the test.
    journal.clear();
    local.run_frames(1);
    // Fixed step entries are not part of the expected order, so they are taken out before
    // comparing.
    std::erase(journal, std::string("p:fixed"));
    EXPECT_EQ(journal, c.frame);
  }
}

// Walks an ad through load, show, close and a refused second show, with each step started from the
// handler of the one before. Delays are zero, which is where an event would most easily slip into
// the call itself.
TEST_F(MobileAdsSdkTest, NoEventFiresInsideTheCallThatCausedIt) {
  for (bool main_thread : {false, true}) {
    SCOPED_TRACE(main_thread);
    restart();
    MobileAdsSdk::LoadSettings instant;
    instant.latency_seconds = 0.0;
    sdk().set_load_settings(instant);
    MobileAdsSdk::ShowSettings brief;
    brief.display_seconds = 0.0;
    sdk().set_show_settings(brief);
    sdk().set_raise_events_on_main_thread(main_thread);

    // Each handler makes the next call; a flag shows whether an event arrives inside one.
    bool inside = false;
    // Marks the time during which an SDK call is on the stack; saw() fails if a handler runs in
    // that window.
    auto call = [&](const std::function<void()>& f) {
      inside = true;
      f();
      inside = false;
    };
    std::vector<std::string> seen;
    auto saw = [&](const char* what) {
      EXPECT_FALSE(inside) << what << " raised inside the call that caused it";
      seen.push_back(what);
    };
    // Keeps the ad alive between events and lets the closed handler show it a second time.
    std::shared_ptr<engine::RewardedAd> held;
    auto on_loaded = [&](auto ad, auto) {
      saw("loaded");
      held = ad;
      ad->on_opened.subscribe([&] {
        saw("opened");
        // Closing from inside the opened handler does not cut the show short: paid and reward
        // still come before closed in the expected list.
        call([&] { sdk().close_current(); });
      });
      ad->on_paid.subscribe([&](auto) { saw("paid"); });
      ad->on_closed.subscribe([&] {
        saw("closed");
        call([&] { held->show({}); });  // a second show fails to open
      });
      ad->on_failed_to_open.subscribe([&](const AdError&) { saw("failed"); });
      call([&] { ad->show([&](const Reward&) { saw("reward"); }); });
    };
    call([&] { sdk().load_rewarded(kUnit, {}, on_loaded); });
    h().run_frames(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opened", "paid", "reward", "closed", "failed"}));
  }
}

// An exception from one handler is caught, logged as one line and does not stop the remaining
// handlers or completions.
TEST_F(MobileAdsSdkTest, ThrowingHandlerCostsOneErrorLineAndTheOthersStillRun) {
  AnyAd ad = loaded(AdFormat::Interstitial);
  bool second = false, completion = false;
  ad->on_opened.subscribe([] { throw std::runtime_error("boom"); });
  ad->on_opened.subscribe([&] { second = true; });
  // The order of the two log lines follows from timing: the opened event comes in the frame after
  // show(), the completions after the default half second of latency. That puts "boom" before
  // "bang".
  sdk().load_interstitial(kUnit, {}, [](auto, auto) { throw std::runtime_error("bang"); });
  sdk().load_interstitial(kUnit, {}, [&](auto, auto) { completion = true; });
  show(ad);
  h().run_seconds(1);
  EXPECT_TRUE(second);
  EXPECT_TRUE(completion);
  const auto& errors = h().log().error_lines();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_NE(errors[1].find("bang"), std::string::npos);
}

// Fill decisions come from a generator that set_seed() starts, so a repeated seed repeats the full
// event list and another seed gives a different one.
TEST_F(MobileAdsSdkTest, SameSeedSameOutcomes) {
  auto run = [](std::uint32_t seed) {
    engine::testing::Harness local;
    auto& ads = local.engine().service<MobileAdsSdk>();
    ads.set_seed(seed);
    MobileAdsSdk::LoadSettings half;
    half.fill_rate = 0.5;
    ads.set_load_settings(half);
    for (int i = 0; i < 32; ++i) {
      ads.load_interstitial(kUnit, {}, {});
      // The pointer is dropped right after the call, yet the load's event is still expected, so
      // the SDK has to keep a loading view alive until it has finished.
      ads.create_banner_view(kUnit, AdSize::banner(), engine::AdPosition::Top)->load({});
    }
    local.run_seconds(1);
    return ads.events();
  };
  const auto first = run(7);
  // 32 rounds with one interstitial and one banner each.
  EXPECT_EQ(first.size(), 64u);
  const auto fills =
      std::count_if(first.begin(), first.end(), [](const std::string& e) { return e.ends_with(".loaded"); });
  // At a fill rate of 0.5 about 32 of the 64 loads should fill, with a standard deviation of 4.
  // The bounds lie four deviations either side, so they catch a rate that is ignored without
  // depending on the exact sequence.
  EXPECT_GT(fills, 16);
  EXPECT_LT(fills, 48);
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
}

// Ads and views are shared pointers and can outlive the engine that made them. Using one then has
// to give a logic_error instead of reaching into the destroyed SDK.
TEST_F(MobileAdsSdkTest, AdUsedAfterTheSdkIsGoneThrows) {
  AnyAd ad;
  std::shared_ptr<engine::BannerView> view;
  {
    engine::Engine other;
    auto& ads = other.service<MobileAdsSdk>();
    ads.load_interstitial(kUnit, {}, [&](auto a, auto) { ad = a; });
    view = ads.create_banner_view(kUnit, AdSize::banner(), engine::AdPosition::Top);
    other.run_seconds(1);
    ASSERT_TRUE(ad);
  }
  // The engine ended with the block above; both objects still exist because the test holds them.
  EXPECT_THROW(ad->can_show(), std::logic_error);
  EXPECT_THROW(view->show(), std::logic_error);
}

}  // namespace
