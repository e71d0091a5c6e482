// The loading countdowns in front of full-screen ads: the panel and its label counting whole seconds of real
// time, the load request at the start, the early end once the ad has arrived, the time-scale rules and what
// each form tries at the end.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdsController.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "tests/ads/AdFacadeRig.h"
#include "tests/support/Harness.h"

using namespace ads_testing;

namespace {

using Strings = std::vector<std::string>;
using engine::AdFormat;
using Callback = AdsController::Callback;

struct Form {
  const char* name;
  std::function<void(AdsController&, Callback, Callback)> start;
  AdFormat awaited;
  const char* shown;  // what the end shows once the awaited ad is there
  bool slotForm;      // ends in this network's routing (else in the priority routing)
};

const std::vector<Form>& forms() {
  static const std::vector<Form> all = {
      {"interstitial", [](auto& a, auto, auto) { a.ShowInterstitialAd_Loading_Admob(); },
       AdFormat::Interstitial, "interstitial", true},
      {"rewarded", [](auto& a, auto r, auto f) { a.ShowRewardedAd_Loading_Admob(r, f); }, AdFormat::Rewarded,
       "rewarded", true},
      {"rewarded interstitial",
       [](auto& a, auto r, auto f) { a.ShowRewardedInterstitial_Loading_Admob(r, f); },
       AdFormat::RewardedInterstitial, "rewarded_interstitial", true},
      {"interstitial, all networks", [](auto& a, auto, auto) { a.ShowInterstitialAd_Loading_All(); },
       AdFormat::Interstitial, "interstitial", false},
      {"rewarded, all networks", [](auto& a, auto r, auto f) { a.ShowRewardedAd_Loading_All(r, f); },
       AdFormat::Rewarded, "rewarded", false},
      {"rewarded interstitial, all networks",
       [](auto& a, auto r, auto f) { a.ShowRewardedInterstitialAd_Loading_All(r, f); },
       AdFormat::RewardedInterstitial, "rewarded_interstitial", false},
  };
  return all;
}

bool rewarded(AdFormat format) { return format != AdFormat::Interstitial; }

// What a player sees of one countdown, in real seconds from its start.
struct Watched {
  std::vector<std::pair<double, std::string>> labels;  // each new label text
  std::optional<double> panelClosed;
  std::optional<double> shown;
  std::optional<double> failed;
  std::vector<float> timeScales;  // one per frame while the panel is up
};

class LoadingCountdown : public ::testing::Test {
 protected:
  engine::testing::Harness& h() { return *harness; }
  engine::MobileAdsSdk& sdk() { return h().engine().service<engine::MobileAdsSdk>(); }

  // A fresh engine whose start-up leaves every full-screen slot empty; later loads fill again.
  void boot(bool slotsFilled = false) {
    calls.reset();
    harness.reset();
    harness.emplace();
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial})
      set_load(format, slotsFilled ? 1.0 : 0.0, 0.5);
    h().load(0, "Loading", [](engine::Engine& e) { add_ad_facade(e); });
    h().run_seconds(6.0);
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial})
      set_load(format, 1.0, 0.5);
    calls.emplace(sdk());
    rewards = 0;
  }
  void set_load(AdFormat format, double fill, double latency) {
    auto settings = sdk().load_settings(format);
    settings.fill_rate = fill;
    settings.latency_seconds = latency;
    sdk().set_load_settings(format, settings);
  }

  // Starts the form and runs frames for `seconds` of real time, noting what changes.
  Watched run(const Form& form, double seconds = 7.0) {
    Watched out;
    const double t0 = h().engine().clock().real_time;
    auto& stuff = facade()._LoadingAdStuff;
    auto note = [&] {
      const double t = h().engine().clock().real_time - t0;
      const std::string& label = stuff._CountdownDisplay->text();
      if (out.labels.empty() || out.labels.back().second != label) out.labels.emplace_back(t, label);
      if (!out.panelClosed && !stuff._Timer_Panel->active_self()) out.panelClosed = t;
      if (stuff._Timer_Panel->active_self()) out.timeScales.push_back(engine::Time::time_scale());
      if (!out.shown && !calls->shown().empty()) out.shown = t;
    };
    form.start(
        facade(), [this] { ++rewards; },
        [&out, t0, this] {
          if (!out.failed) out.failed = h().engine().clock().real_time - t0;
        });
    note();
    const int frames = static_cast<int>(std::lround(seconds * 50.0));
    for (int i = 0; i < frames; ++i) {
      h().run_frames(1);
      note();
    }
    return out;
  }

  std::optional<engine::testing::Harness> harness;
  std::optional<SdkCalls> calls;
  int rewards = 0;
};

// Times are read at frame boundaries (50 frames a second).
void expect_labels(const Watched& run, const std::vector<std::pair<double, std::string>>& expected) {
  ASSERT_EQ(run.labels.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(run.labels[i].second, expected[i].second) << "label " << i;
    EXPECT_NEAR(run.labels[i].first, expected[i].first, 0.03) << "label " << i;
  }
}

// With the defaults every form counts 5, 4, 3, 2, 1 a real second apart, then 0, and only then tries the
// ad, although the one it asked for at the start arrived long before.
TEST_F(LoadingCountdown, EveryFormCountsFromFiveAndTriesTheAdAtZero) {
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.name);
    boot();
    auto& stuff = facade()._LoadingAdStuff;
    EXPECT_FALSE(stuff.ShowWhenLoaded);
    EXPECT_EQ(stuff._CountdownTime, 5);

    const Watched r = run(form);
    expect_labels(r, {{0, "5"}, {1, "4"}, {2, "3"}, {3, "2"}, {4, "1"}, {5, "0"}});
    ASSERT_TRUE(r.panelClosed);
    EXPECT_NEAR(*r.panelClosed, 5.0, 0.03);
    ASSERT_TRUE(r.shown);
    EXPECT_NEAR(*r.shown, 5.0, 0.03);
    EXPECT_EQ(calls->shown(), Strings{form.shown});
    EXPECT_EQ(calls->loads(form.awaited), 1) << "one request at the start";
    EXPECT_TRUE(stuff._BackGround->active_self()) << "the backdrop stays";
    EXPECT_EQ(rewards, rewarded(form.awaited) ? 1 : 0);
    EXPECT_FALSE(r.failed);
  }
}

// When nothing has arrived by zero: the interstitial forms and the priority forms show nothing and run no
// callback; the rewarded slot forms fail over through the routing, which runs the failure callback.
TEST_F(LoadingCountdown, AnAdThatNeverArrives) {
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.name);
    boot();
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial})
      set_load(format, 0.0, 0.5);

    const Watched r = run(form);
    EXPECT_EQ(calls->shown(), Strings{});
    const bool fails = form.slotForm && rewarded(form.awaited);
    EXPECT_EQ(r.failed.has_value(), fails);
    if (fails) {
      EXPECT_NEAR(*r.failed, 5.0, 0.03) << "at the end of the count, not before";
    }
    EXPECT_FALSE(facade()._LoadingAdStuff._Timer_Panel->active_self());
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
  }
}

// A scene without rewarded-interstitial units and a rewarded ad already loaded: the countdown's load step
// passes the rewarded slot and looks for a rewarded-interstitial slot that does not exist. It must still run
// to its end and show the ad, rather than stop half-way with the game paused and the panel up.
TEST_F(LoadingCountdown, RewardedCountdownWithoutRewardedInterstitialUnitsStillEnds) {
  calls.reset();
  harness.reset();
  harness.emplace();
  h().load(0, "Loading", [](engine::Engine& e) { add_ad_facade(e, {.rewardedInterstitials = 0}); });
  h().run_seconds(6.0);
  calls.emplace(sdk());

  const Watched r = run(forms()[1]);
  expect_labels(r, {{0, "5"}, {1, "4"}, {2, "3"}, {3, "2"}, {4, "1"}, {5, "0"}});
  EXPECT_EQ(calls->shown(), Strings{"rewarded"});
  EXPECT_EQ(calls->starting("load_"), Strings{}) << "nothing to ask for";
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(engine::Time::time_scale(), 1.0f);
  EXPECT_TRUE(h().log().error_lines().empty());
}

// With `ShowWhenLoaded` an ad arriving during the second wait ends the count at the next whole second.
TEST_F(LoadingCountdown, ShowWhenLoadedEndsTheCountOnceTheAdIsThere) {
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.name);
    boot();
    facade()._LoadingAdStuff.ShowWhenLoaded = true;
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial})
      set_load(format, 1.0, 1.5);

    const Watched r = run(form);
    expect_labels(r, {{0, "5"}, {1, "4"}, {2, "0"}});
    ASSERT_TRUE(r.shown);
    EXPECT_NEAR(*r.shown, 2.0, 0.03) << "tried at once";
    EXPECT_EQ(calls->shown(), Strings{form.shown});
  }
}

// A count of 0 shows "0", hides the panel and tries the ad within the call.
TEST_F(LoadingCountdown, ZeroCountTriesTheAdAtOnce) {
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.name);
    boot(true);
    auto& stuff = facade()._LoadingAdStuff;
    stuff._CountdownTime = 0;
    stuff._CountdownDisplay->set_text("");

    form.start(facade(), nullptr, nullptr);
    EXPECT_EQ(stuff._CountdownDisplay->text(), "0");
    EXPECT_FALSE(stuff._Timer_Panel->active_self());
    EXPECT_EQ(calls->shown(), Strings{form.shown});
    EXPECT_EQ(calls->loads(form.awaited), 0) << "the slot was filled already";
  }
}

// The time scale during and after a countdown. The slot forms leave a game that was paused before paused
// (and running at 1 when they do not pause it); the priority forms always end at 1.
TEST_F(LoadingCountdown, TimeScaleDuringAndAfter) {
  struct Case {
    float before;
    bool pause;
    float during;
    float afterSlotForm;
    float afterPriorityForm;
  };
  const std::vector<Case> cases = {
      {0.0f, true, 0.0f, 0.0f, 1.0f},
      {0.0f, false, 1.0f, 1.0f, 1.0f},
      {0.5f, true, 0.0f, 1.0f, 1.0f},
      {0.5f, false, 1.0f, 1.0f, 1.0f},
  };
  for (const Form& form : forms()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(form.name) + ", before " + std::to_string(c.before) +
                   (c.pause ? ", pausing" : ", not pausing"));
      boot();
      facade()._LoadingAdStuff.PauseTimeScale = c.pause;
      engine::Time::set_time_scale(c.before);

      const Watched r = run(form);
      expect_labels(r, {{0, "5"}, {1, "4"}, {2, "3"}, {3, "2"}, {4, "1"}, {5, "0"}});  // real time runs on
      ASSERT_FALSE(r.timeScales.empty());
      for (float scale : r.timeScales) ASSERT_EQ(scale, c.during);
      EXPECT_EQ(engine::Time::time_scale(), form.slotForm ? c.afterSlotForm : c.afterPriorityForm);
    }
  }
}

TEST_F(LoadingCountdown, BackdropFollowsShowBackground) {
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show ? "shown" : "not shown");
    boot();
    auto& stuff = facade()._LoadingAdStuff;
    stuff.ShowBackground = show;
    stuff._BackGround->set_active(!show);

    facade().ShowInterstitialAd_Loading_Admob();
    EXPECT_TRUE(stuff._Timer_Panel->active_self());
    EXPECT_EQ(stuff._BackGround->active_self(), show);
    h().run_seconds(6.0);
    EXPECT_FALSE(stuff._Timer_Panel->active_self());
    EXPECT_EQ(stuff._BackGround->active_self(), show) << "not touched at the end";
  }
}

// The countdown lives on the facade, which outlives scenes: a scene load in the middle does not stop it.
TEST_F(LoadingCountdown, ASceneLoadDoesNotStopIt) {
  boot();
  facade().ShowInterstitialAd_Loading_Admob();
  h().run_seconds(2.0);
  h().load(1, "Main_Menu", [](engine::Engine& e) { e.create_object("Menu"); });
  h().run_seconds(3.5);
  EXPECT_EQ(calls->shown(), Strings{"interstitial"});
}

}  // namespace
