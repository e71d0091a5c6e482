// How the facade routes show calls: this network's interstitial, rewarded and rewarded-interstitial routing,
// the priority walk over `adPriority`, the removed-ads check and the inert second and third networks.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "platform/core/Engine.h"
#include "tests/ads/AdFacadeRig.h"
#include "tests/support/Harness.h"

using namespace ads_testing;

// GCC 12 at -O3 reports the strings and optionals inside these brace-initialised case tables as "maybe used
// uninitialized" (a false positive of that compiler, gone in GCC 13); the tables are fully initialised.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

using Strings = std::vector<std::string>;
using engine::AdFormat;
using Callback = AdsController::Callback;

constexpr const char* kMaxLine = "Max SDK is removed from project, Please Add";
constexpr const char* kRemovedLine = "Ads Removed Through RemoveAds Function";

class AdRouting : public ::testing::Test {
 protected:
  engine::testing::Harness& h() { return *harness; }
  engine::MobileAdsSdk& sdk() { return h().engine().service<engine::MobileAdsSdk>(); }

  // Starts the ad layer in a fresh engine; the formats listed get no fill, so start-up leaves their slots
  // empty. Status lines are on.
  void boot(std::vector<AdFormat> unfilled = {}, AdFacadeOptions options = {}) {
    calls.reset();
    harness.reset();
    harness.emplace();
    rewards = failures = 0;
    for (AdFormat format : unfilled) set_fill(format, 0.0);
    options.debugMode = true;
    h().load(0, "Loading", [options](engine::Engine& e) { add_ad_facade(e, options); });
    h().run_seconds(6.0);
    h().log().clear();
    calls.emplace(sdk());
  }
  void set_fill(AdFormat format, double fill) {
    auto settings = sdk().load_settings(format);
    settings.fill_rate = fill;
    sdk().set_load_settings(format, settings);
  }
  // Callbacks that count their runs.
  Callback reward() {
    return [this] { ++rewards; };
  }
  Callback failure() {
    return [this] { ++failures; };
  }
  // Lets a shown ad pay out and close.
  void watch() { h().run_seconds(6.0); }
  // Position of the first SDK call since the mark that starts with `prefix` and ends with `suffix`.
  int index_of(const std::string& prefix, const std::string& suffix = "") {
    const auto all = calls->all();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& c) {
      return c.rfind(prefix, 0) == 0 && c.ends_with(suffix);
    });
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  }

  std::optional<engine::testing::Harness> harness;
  std::optional<SdkCalls> calls;
  int rewards = 0;
  int failures = 0;
};

TEST_F(AdRouting, InterstitialShowsWhenReadyAndOtherwiseOnlyAsksForOne) {
  boot({AdFormat::Interstitial});
  facade().ShowInterstitialAd_Admob();
  EXPECT_EQ(calls->shown(), Strings{});
  EXPECT_EQ(calls->loads(AdFormat::Interstitial), 1);

  set_fill(AdFormat::Interstitial, 1.0);
  facade().ShowInterstitialAd_Admob();  // the earlier load found nothing; this one asks again
  h().run_seconds(1.0);
  calls->mark();
  facade().ShowInterstitialAd_Admob();
  EXPECT_EQ(calls->shown(), Strings{"interstitial"});
  EXPECT_EQ(calls->loads(AdFormat::Interstitial), 0);
}

// The rewarded request: a rewarded ad, else a rewarded interstitial in its place (fetching a rewarded ad for
// next time), else the failure callback at once and a rewarded-interstitial request.
TEST_F(AdRouting, RewardedFallsBackToARewardedInterstitialThenToFailure) {
  struct Case {
    const char* name;
    std::vector<AdFormat> unfilled;
    Strings shown;
    int rewardedLoads, rewardedInterstitialLoads, failures, rewards;
  };
  const std::vector<Case> cases = {
      {"rewarded ready", {}, {"rewarded"}, 1, 0, 0, 1},  // the load is the closed ad's replacement
      {"only a rewarded interstitial", {AdFormat::Rewarded}, {"rewarded_interstitial"}, 1, 1, 0, 1},
      {"neither", {AdFormat::Rewarded, AdFormat::RewardedInterstitial}, {}, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot(c.unfilled);

    facade().ShowRewardedAd_Admob(reward(), failure());
    EXPECT_EQ(failures, c.failures) << "at once";
    EXPECT_EQ(calls->shown(), c.shown);
    if (c.shown == Strings{"rewarded_interstitial"}) {
      const int fetched = index_of("load_rewarded(");
      EXPECT_NE(fetched, -1);
      EXPECT_LT(fetched, index_of("rewarded_interstitial#", ".show()")) << "fetched before the show";
    }
    watch();
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(calls->loads(AdFormat::Rewarded), c.rewardedLoads);
    EXPECT_EQ(calls->loads(AdFormat::RewardedInterstitial), c.rewardedInterstitialLoads);
  }
}

TEST_F(AdRouting, RewardedInterstitialShowsWhenReadyElseFailsAndAsksForOne) {
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "ready" : "empty");
    boot(ready ? std::vector<AdFormat>{} : std::vector<AdFormat>{AdFormat::RewardedInterstitial});

    facade().ShowRewardedInterstitialAd_Admob(reward(), failure());
    EXPECT_EQ(calls->shown(), ready ? Strings{"rewarded_interstitial"} : Strings{});
    EXPECT_EQ(failures, ready ? 0 : 1);
    EXPECT_EQ(calls->loads(AdFormat::RewardedInterstitial), ready ? 0 : 1);
    watch();
    EXPECT_EQ(rewards, ready ? 1 : 0);
  }
}

// A second request while an ad is on screen must not take that ad away: its close is what clears the busy
// state and the black backdrop, and what asks for the next ad.
TEST_F(AdRouting, ARequestWhileAnAdIsOnScreenLetsThatAdCloseNormally) {
  struct Case {
    const char* name;
    std::function<void(AdsController&, Callback, Callback)> show;
  };
  const std::vector<Case> cases = {
      {"interstitial", [](auto& a, auto, auto) { a.ShowInterstitialAd_Admob(); }},
      {"rewarded", [](auto& a, auto r, auto f) { a.ShowRewardedAd_Admob(r, f); }},
      {"rewarded interstitial", [](auto& a, auto r, auto f) { a.ShowRewardedInterstitialAd_Admob(r, f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    c.show(facade(), reward(), failure());
    ASSERT_NE(sdk().showing(), nullptr);
    const auto watched = sdk().showing();
    c.show(facade(), reward(), failure());  // the second press while it plays
    EXPECT_EQ(sdk().showing(), watched);

    watch();
    EXPECT_EQ(sdk().showing(), nullptr);
    EXPECT_FALSE(manager().isShowingInterstitial || manager().isShowingRewarded ||
                 manager().isShowingRewardedInterstitial);
    EXPECT_FALSE(facade().BlackBackgroundImage->active_self());
    EXPECT_EQ(rewards, std::string(c.name) == "interstitial" ? 0 : 1) << "the watched ad still pays";
  }
}

// A kind without configured units: the routing and the loading entries stop with their line, run no
// callback and start no countdown. The rewarded-interstitial routing does not look at its units: with none it
// fails over as for an empty slot.
TEST_F(AdRouting, EmptyUnitArraysStopWithTheirLine) {
  struct Case {
    const char* name;
    AdFacadeOptions options;
    std::function<void(AdsController&, Callback, Callback)> call;
    Strings lines;
    int failures;
  };
  const std::vector<Case> cases = {
      {"interstitial",
       {.interstitials = 0},
       [](auto& a, auto, auto) { a.ShowInterstitialAd_Admob(); },
       {"_InterstitialAdUnit is Null"},
       0},
      {"interstitial countdown",
       {.interstitials = 0},
       [](auto& a, auto, auto) { a.ShowInterstitialAd_Loading_Admob(); },
       {"_InterstitialAdUnit is Null"},
       0},
      {"rewarded",
       {.rewarded = 0},
       [](auto& a, auto r, auto f) { a.ShowRewardedAd_Admob(r, f); },
       {"_RewardedAdUnit is Null"},
       0},
      {"rewarded countdown",
       {.rewarded = 0},
       [](auto& a, auto r, auto f) { a.ShowRewardedAd_Loading_Admob(r, f); },
       {"_RewardedAdUnit is Null"},
       0},
      {"rewarded interstitial countdown",
       {.rewardedInterstitials = 0},
       [](auto& a, auto r, auto f) { a.ShowRewardedInterstitial_Loading_Admob(r, f); },
       {"_RewardedInterstitalAdUnit is Null"},
       0},
      {"rewarded interstitial",
       {.rewardedInterstitials = 0},
       [](auto& a, auto r, auto f) { a.ShowRewardedInterstitialAd_Admob(r, f); },
       {"_RewardedInterstitalAdUnit is Null"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot({}, c.options);

    c.call(facade(), reward(), failure());
    EXPECT_EQ(h().log().debug_lines(), c.lines);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(calls->all(), Strings{});
    EXPECT_FALSE(facade()._LoadingAdStuff._Timer_Panel->active_self());
    watch();
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(h().log().error_lines().empty());
  }
}

// The three `_All` shows walk `adPriority`: a number without a network writes the error line and the walk
// goes on; once an ad is shown the rest is skipped; with nothing to show nothing happens at all.
TEST_F(AdRouting, PriorityRoutingWalksTheNetworksInOrder) {
  struct Method {
    const char* name;
    std::function<void(AdsController&, Callback, Callback)> call;
    const char* format;
  };
  const std::vector<Method> methods = {
      {"interstitial", [](auto& a, auto, auto) { a.ShowInterstitialAd_All(); }, "interstitial"},
      {"rewarded", [](auto& a, auto r, auto f) { a.ShowRewardedAd_All(r, f); }, "rewarded"},
      {"rewarded interstitial", [](auto& a, auto r, auto f) { a.ShowRewardedInterstitialAd_All(r, f); },
       "rewarded_interstitial"},
  };
  struct Case {
    const char* name;
    engine::Array<AdNetwork> priority;
    bool filled;
    int errorLines;
    bool shown;
  };
  const auto other = static_cast<AdNetwork>(1);
  const std::vector<Case> cases = {
      {"empty list", {}, true, 0, false},
      {"[1, AdMob]", {other, AdNetwork::AdMob}, true, 1, true},
      {"[AdMob, 1]", {AdNetwork::AdMob, other}, true, 0, true},
      {"[1]", {other}, true, 1, false},
      {"[AdMob] with nothing loaded", {AdNetwork::AdMob}, false, 0, false},
  };
  for (const Method& m : methods) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m.name) + ", " + c.name);
      boot(c.filled ? std::vector<AdFormat>{}
                    : std::vector<AdFormat>{AdFormat::Interstitial, AdFormat::Rewarded,
                                            AdFormat::RewardedInterstitial});
      facade().adPriority = c.priority;

      m.call(facade(), reward(), failure());
      EXPECT_EQ(h().log().error_lines(),
                Strings(static_cast<std::size_t>(c.errorLines), "No Ad Network is available"));
      EXPECT_EQ(calls->shown(), c.shown ? Strings{m.format} : Strings{});
      if (!c.shown) {
        EXPECT_EQ(calls->starting("load_"), Strings{}) << "no load is requested";
      }
      EXPECT_EQ(failures, 0);
      watch();
      EXPECT_EQ(rewards, c.shown && std::string(m.format) != "interstitial" ? 1 : 0);
    }
  }
}

TEST_F(AdRouting, PriorityRewardedTakesARewardedInterstitialInPlaceOfARewardedAd) {
  boot({AdFormat::Rewarded});
  facade().ShowRewardedAd_All(reward(), failure());
  EXPECT_EQ(calls->shown(), Strings{"rewarded_interstitial"});
  watch();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 0);
}

// With ads removed, every banner and interstitial show of every family writes the one line and does nothing
// else: no SDK call, no countdown panel.
TEST_F(AdRouting, RemovedAdsStopEveryBannerAndInterstitialShow) {
  boot();
  facade().RemoveAds();
  h().log().clear();
  calls->mark();
  const std::vector<std::pair<const char*, std::function<void(AdsController&)>>> shows = {
      {"ShowBannerAd_Admob", [](auto& a) { a.ShowBannerAd_Admob(0); }},
      {"ShowInterstitialAd_Admob", [](auto& a) { a.ShowInterstitialAd_Admob(); }},
      {"ShowInterstitialAd_Loading_Admob", [](auto& a) { a.ShowInterstitialAd_Loading_Admob(); }},
      {"ShowBannerAd_Max", [](auto& a) { a.ShowBannerAd_Max(0); }},
      {"ShowInterstitialAd_Max", [](auto& a) { a.ShowInterstitialAd_Max(); }},
      {"ShowInterstitialAd_Loading_Max", [](auto& a) { a.ShowInterstitialAd_Loading_Max(); }},
      {"ShowBannerAd_KestrelAds", [](auto& a) { a.ShowBannerAd_KestrelAds(0); }},
      {"ShowInterstitialAd_KestrelAds", [](auto& a) { a.ShowInterstitialAd_KestrelAds(); }},
      {"ShowInterstitialAd_Loading_KestrelAds", [](auto& a) { a.ShowInterstitialAd_Loading_KestrelAds(); }},
      {"ShowInterstitialAd_All", [](auto& a) { a.ShowInterstitialAd_All(); }},
      {"ShowInterstitialAd_Loading_All", [](auto& a) { a.ShowInterstitialAd_Loading_All(); }},
  };
  for (const auto& [name, show] : shows) {
    SCOPED_TRACE(name);
    show(facade());
    EXPECT_EQ(h().log().debug_lines(), Strings{kRemovedLine});
    EXPECT_EQ(calls->all(), Strings{});
    EXPECT_FALSE(facade()._LoadingAdStuff._Timer_Panel->active_self());
    h().log().clear();
  }
}

// The second network writes its one line for every call and never runs a callback; the third does nothing.
TEST_F(AdRouting, TheOtherNetworksOnlyWriteTheirLine) {
  boot();
  const std::vector<std::pair<const char*, std::function<void(AdsController&, Callback, Callback)>>> max = {
      {"ShowBannerAd_Max", [](auto& a, auto, auto) { a.ShowBannerAd_Max(0); }},
      {"HideBannerAd_Max", [](auto& a, auto, auto) { a.HideBannerAd_Max(0); }},
      {"HideAllBanners_Max", [](auto& a, auto, auto) { a.HideAllBanners_Max(); }},
      {"ShowInterstitialAd_Max", [](auto& a, auto, auto) { a.ShowInterstitialAd_Max(); }},
      {"ShowInterstitialAd_Loading_Max", [](auto& a, auto, auto) { a.ShowInterstitialAd_Loading_Max(); }},
      {"ShowRewardedAd_Max(r)", [](auto& a, auto r, auto) { a.ShowRewardedAd_Max(r); }},
      {"ShowRewardedAd_Max(r, f)", [](auto& a, auto r, auto f) { a.ShowRewardedAd_Max(r, f); }},
      {"ShowRewardedAd_Loading_Max(r, f)",
       [](auto& a, auto r, auto f) { a.ShowRewardedAd_Loading_Max(r, f); }},
      {"ShowRewardedAd_Loading_Max(0, r, f)",
       [](auto& a, auto r, auto f) { a.ShowRewardedAd_Loading_Max(0, r, f); }},
      {"ShowRewardedInterstitialAd_Max(r)",
       [](auto& a, auto r, auto) { a.ShowRewardedInterstitialAd_Max(r); }},
      {"ShowRewardedInterstitialAd_Max(r, f)",
       [](auto& a, auto r, auto f) { a.ShowRewardedInterstitialAd_Max(r, f); }},
      {"ShowRewardedInterstitialAd_Max(0, r, f)",
       [](auto& a, auto r, auto f) { a.ShowRewardedInterstitialAd_Max(0, r, f); }},
      {"ShowRewardedInterstitialAd_Loading_Max",
       [](auto& a, auto r, auto f) { a.ShowRewardedInterstitialAd_Loading_Max(0, r, f); }},
      {"Test_ShowReward_Max", [](auto& a, auto, auto) { a.Test_ShowReward_Max(); }},
      {"Test_ShowRewardedAd_Loading_Max", [](auto& a, auto, auto) { a.Test_ShowRewardedAd_Loading_Max(); }},
      {"Test_ShowRewardedInsterstitialAd_Max",
       [](auto& a, auto, auto) { a.Test_ShowRewardedInsterstitialAd_Max(); }},
  };
  const std::vector<std::pair<const char*, std::function<void(AdsController&, Callback, Callback)>>> inert = {
      {"ShowDebugger_Max", [](auto& a, auto, auto) { a.ShowDebugger_Max(); }},
      {"ShowBannerAd_KestrelAds", [](auto& a, auto, auto) { a.ShowBannerAd_KestrelAds(0); }},
      {"HideBannerAd_KestrelAds", [](auto& a, auto, auto) { a.HideBannerAd_KestrelAds(0); }},
      {"HideAllBanners_KestrelAds", [](auto& a, auto, auto) { a.HideAllBanners_KestrelAds(); }},
      {"DestroyBannerAd_KestrelAds", [](auto& a, auto, auto) { a.DestroyBannerAd_KestrelAds(0); }},
      {"ShowInterstitialAd_KestrelAds", [](auto& a, auto, auto) { a.ShowInterstitialAd_KestrelAds(); }},
      {"ShowInterstitialAd_Loading_KestrelAds",
       [](auto& a, auto, auto) { a.ShowInterstitialAd_Loading_KestrelAds(); }},
      {"ShowRewardedAd_KestrelAds(r)", [](auto& a, auto r, auto) { a.ShowRewardedAd_KestrelAds(r); }},
      {"ShowRewardedAd_KestrelAds(r, f)", [](auto& a, auto r, auto f) { a.ShowRewardedAd_KestrelAds(r, f); }},
      {"ShowRewardedAd_Loading_KestrelAds",
       [](auto& a, auto r, auto f) { a.ShowRewardedAd_Loading_KestrelAds(r, f); }},
      {"Test_ShowReward_KestrelAds", [](auto& a, auto, auto) { a.Test_ShowReward_KestrelAds(); }},
      {"Test_ShowRewardedAd_Loading_KestrelAds",
       [](auto& a, auto, auto) { a.Test_ShowRewardedAd_Loading_KestrelAds(); }},
  };
  for (const auto* table : {&max, &inert}) {
    for (const auto& [name, call] : *table) {
      SCOPED_TRACE(name);
      h().log().clear();
      calls->mark();
      call(facade(), reward(), failure());
      h().run_seconds(1.0);
      EXPECT_EQ(h().log().debug_lines(), table == &max ? Strings{kMaxLine} : Strings{});
      EXPECT_EQ(calls->all(), Strings{});
      EXPECT_EQ(rewards + failures, 0);
    }
  }
}

// The test hooks pay out through their reporter's line, which shows only with DebugMode set.
TEST_F(AdRouting, TestHooksReportTheRewardOfTheirPath) {
  struct Case {
    const char* name;
    void (AdsController::*hook)();
    const char* format;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"Test_ShowReward_Admob", &AdsController::Test_ShowReward_Admob, "rewarded", "Reward Given"},
      {"Test_ShowRewardLoading_Admob", &AdsController::Test_ShowRewardLoading_Admob, "rewarded",
       "Reward Given"},
      {"Test_ShowRewardInter_Admob", &AdsController::Test_ShowRewardInter_Admob, "rewarded_interstitial",
       "Reward Given"},
      {"Test_ShowRewardInterLoading_Admob", &AdsController::Test_ShowRewardInterLoading_Admob,
       "rewarded_interstitial", "Reward Given"},
      {"Test_ShowReward_All", &AdsController::Test_ShowReward_All, "rewarded", "Reward Given All"},
      {"Test_ShowRewardedAd_Loading_All", &AdsController::Test_ShowRewardedAd_Loading_All, "rewarded",
       "Reward Given All"},
      {"Test_ShowRewardedInsterstitialAd_All", &AdsController::Test_ShowRewardedInsterstitialAd_All,
       "rewarded_interstitial", "Reward Given All"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    (facade().*c.hook)();
    h().run_seconds(8.0);
    EXPECT_EQ(calls->shown(), Strings{c.format});
    EXPECT_EQ(h().log().count(c.line), 1);
  }
}

}  // namespace
