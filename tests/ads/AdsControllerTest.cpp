// The ad facade's life: the single instance that survives scene loads, the duplicate that removes itself yet
// starts its own manager, the removed-ads state and its key, the status-line switch and the backdrop and
// banners around a full-screen ad.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/StatusLine.h"
#include "tests/ads/AdFacadeRig.h"
#include "tests/support/Harness.h"

using namespace ads_testing;

namespace {

using Strings = std::vector<std::string>;
using engine::AdFormat;

engine::MobileAdsSdk& sdk(engine::testing::Harness& h) { return h.engine().service<engine::MobileAdsSdk>(); }

// Loads the loading scene with the ad object and lets start-up preload the full-screen slots.
void boot(engine::testing::Harness& h, const AdFacadeOptions& options = {}) {
  h.load(0, "Loading", [options](engine::Engine& e) { add_ad_facade(e, options); });
  h.run_seconds(6.0);
}

TEST(AdsController, GameCallsShowAndHideRealBannersAndInterstitials) {
  engine::testing::Harness h;
  boot(h);
  auto& ads = facade();
  EXPECT_TRUE(ads.TestMode);
  EXPECT_FALSE(ads.DebugMode);
  EXPECT_FALSE(ads._LoadingAdStuff._Timer_Panel->active_self()) << "hidden on the first frame";

  // The gameplay scene's first frame.
  ads.HideAllBanners_Admob();
  ads.ShowBannerAd_Admob(0);
  ads.ShowBannerAd_Admob(1);
  h.run_seconds(1.0);
  EXPECT_TRUE(banner_visible(0));
  EXPECT_TRUE(banner_visible(1));
  EXPECT_FALSE(banner_visible(2));

  // A level completed: the panel's banner and an interstitial that start-up has loaded.
  SdkCalls calls(sdk(h));
  ads.ShowBannerAd_Admob(2);
  ads.ShowInterstitialAd_Admob();
  EXPECT_EQ(calls.shown(), Strings{"interstitial"});
  EXPECT_EQ(calls.loads(AdFormat::Interstitial), 0);
  h.run_seconds(1.0);
  EXPECT_TRUE(banner_visible(2));

  // "Resume" hides slot 2 through the manager; the menu's "NO" through the facade; then every slot.
  ads._admobManager->Hide_BannerAd(2);
  EXPECT_FALSE(banner_visible(2));
  ads.ShowBannerAd_Admob(2);
  EXPECT_TRUE(banner_visible(2)) << "a loaded banner comes back without a new request";
  ads.HideBannerAd_Admob(2);
  EXPECT_FALSE(banner_visible(2));
  ads.HideAllBanners_Admob();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(banner_visible(i)) << "slot " << i;
  EXPECT_EQ(calls.starting("create_banner_view").size(), 1u) << "only slot 2's first show created a view";

  ads.DestroyBannerAd_Admob(1);
  EXPECT_FALSE(manager()._bannerViews[1]);
}

// A facade on a root object becomes the instance and survives scene loads; one below another object becomes
// the instance too but goes with its scene, and the next scene's facade takes over.
TEST(AdsController, KeepAliveOnlyForARootFacade) {
  for (const bool asChild : {false, true}) {
    SCOPED_TRACE(asChild ? "child" : "root");
    engine::testing::Harness h;
    h.load(0, "Loading", [asChild](engine::Engine& e) { add_ad_facade(e, {.asChild = asChild}); });
    const auto first = AdsController::Instance;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->object().kept_alive(), !asChild);

    h.load(1, "Main_Menu", [](engine::Engine& e) { add_ad_facade(e, {.name = "Ads (menu)"}); });
    h.run_frames(1);
    EXPECT_EQ(static_cast<bool>(first), !asChild);
    if (asChild) {
      ASSERT_TRUE(AdsController::Instance);
      EXPECT_EQ(AdsController::Instance->object().name(), "Ads (menu)");
    } else {
      EXPECT_EQ(AdsController::Instance, first);
      EXPECT_FALSE(h.engine().find("Ads (menu)"));
    }
  }
}

TEST(AdsController, ALaterDuplicateDestroysItsObjectYetStartsItsOwnManager) {
  engine::testing::Harness h;
  boot(h);
  const auto first = AdsController::Instance;
  const int firstBanners = static_cast<int>(first->_admobManager->_BannerAdId.size());

  engine::Handle<AdmobManager> second;
  h.load(1, "Main_Menu", [&second](engine::Engine& e) {
    auto& duplicate = add_ad_facade(e, {.name = "Ads (menu)", .testMode = false, .banners = 1});
    second = duplicate._admobManager;
  });
  // Creation has run; the destruction waits for the end of the frame.
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->_TestMode) << "the duplicate's own TestMode reached its own manager";
  EXPECT_EQ(second->_BannerAdId, (engine::Array<std::string>{"banner-unit-0"})) << "its start-up ran";
  EXPECT_EQ(second->FullScreenAd_Shown.size(), 1u) << "and its enable hooked into it";
  EXPECT_EQ(AdsController::Instance, first);

  // Its consent flow and loads complete after it is gone.
  h.run_seconds(3.0);
  EXPECT_FALSE(second);
  EXPECT_FALSE(h.engine().find("Ads (menu)"));
  EXPECT_EQ(AdsController::Instance, first);
  EXPECT_EQ(static_cast<int>(first->_admobManager->_BannerAdId.size()), firstBanners);
  first->ShowBannerAd_Admob(0);
  h.run_seconds(1.0);
  EXPECT_TRUE(banner_visible(0));
  EXPECT_TRUE(h.log().error_lines().empty());
}

// "AdsRemoved" as a later start finds it. Any value but 1 leaves ads on; an absent key is written as 0.
TEST(AdsController, CreationReadsAdsRemoved) {
  struct Case {
    std::optional<int> stored;
    bool removed;
  };
  for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    engine::testing::Harness h;
    if (c.stored) h.prefs().set_int("AdsRemoved", *c.stored);
    boot(h, {.debugMode = true});
    EXPECT_EQ(facade()._adsRemoved, c.removed);
    EXPECT_EQ(h.prefs().get_int("AdsRemoved", -1), c.stored.value_or(0));

    h.log().clear();
    SdkCalls calls(sdk(h));
    facade().ShowBannerAd_Admob(0);
    facade().ShowInterstitialAd_Admob();
    if (c.removed) {
      EXPECT_EQ(h.log().debug_lines(), (Strings{"Ads Removed Through RemoveAds Function",
                                                "Ads Removed Through RemoveAds Function"}));
      EXPECT_EQ(calls.all(), Strings{});
    } else {
      EXPECT_EQ(h.log().count("Ads Removed Through RemoveAds Function"), 0);
      EXPECT_EQ(calls.starting("create_banner_view").size(), 1u);
      EXPECT_EQ(calls.shown(), Strings{"interstitial"});
    }
  }
}

TEST(AdsController, RemoveAdsHidesEveryBannerAndLastsIntoTheNextStart) {
  engine::testing::Harness h;
  boot(h, {.debugMode = true});
  auto& ads = facade();
  for (int i = 0; i < 3; ++i) ads.ShowBannerAd_Admob(i);
  h.run_seconds(1.0);
  ASSERT_TRUE(banner_visible(0) && banner_visible(1) && banner_visible(2));

  ads.RemoveAds();
  EXPECT_TRUE(ads._adsRemoved);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(banner_visible(i)) << "slot " << i;
  // Durable at once: a store read afresh from its file, as the next start reads it, finds it.
  EXPECT_EQ(engine::PreferenceStore(h.prefs().file()).get_int("AdsRemoved"), 1);

  // Banners and interstitials only write the status line; rewarded ads have no such check.
  h.log().clear();
  SdkCalls calls(sdk(h));
  ads.ShowBannerAd_Admob(0);
  ads.ShowInterstitialAd_Admob();
  EXPECT_EQ(calls.all(), Strings{});
  EXPECT_EQ(h.log().count("Ads Removed Through RemoveAds Function"), 2);
  bool failed = false;
  ads.ShowRewardedAd_Admob(nullptr, [&failed] { failed = true; });
  EXPECT_EQ(calls.shown(), Strings{"rewarded"});
  EXPECT_FALSE(failed);

  // The next start of the app.
  h.engine().destroy(ads.object());
  h.run_frames(1);
  boot(h);
  EXPECT_TRUE(facade()._adsRemoved);
  calls.mark();
  facade().ShowBannerAd_Admob(1);
  EXPECT_EQ(calls.all(), Strings{});
}

// Without any facade, with one whose DebugMode is clear, with one that has it set, and once that one is gone.
TEST(AdsController, StatusLinesNeedTheFacadeWithDebugMode) {
  enum class Facade { None, Quiet, Debug, DebugDestroyed };
  struct Case {
    Facade facade;
    bool shown;
  };
  for (const Case& c : {Case{Facade::None, false}, Case{Facade::Quiet, false}, Case{Facade::Debug, true},
                        Case{Facade::DebugDestroyed, false}}) {
    SCOPED_TRACE(static_cast<int>(c.facade));
    engine::testing::Harness h;
    h.engine().service<engine::AnalyticsSdk>().set_file_enabled(false);
    h.load(0, "Loading", [&](engine::Engine& e) {
      e.create_object("Firebase").add_component<FirebaseAnalyticsHandler>();
      if (c.facade != Facade::None) add_ad_facade(e, {.debugMode = c.facade != Facade::Quiet});
    });
    if (c.facade == Facade::DebugDestroyed) h.engine().destroy(AdsController::Instance->object());
    h.run_frames(1);
    h.log().clear();  // the manager's own start-up lines

    FirebaseAnalyticsHandler::Instance->InitializeFirebase_Analytics();
    const Strings expected =
        c.shown ? Strings{"Enabling data collection.", "Set user properties."} : Strings{};
    EXPECT_EQ(h.log().debug_lines(), expected);
    EXPECT_TRUE(h.log().error_lines().empty());
  }
  StatusLine::SetSwitch(nullptr);
}

// While a full-screen ad is open the black backdrop covers the game and (with the manager's rule on) the
// visible banners step aside; when it closes both come back. A slot the game never showed stays hidden.
TEST(AdsController, FullScreenAdShowsTheBlackBackdropAndHidesBanners) {
  for (const bool hideBanners : {true, false}) {
    SCOPED_TRACE(hideBanners ? "banners hidden for full-screen ads" : "banners left alone");
    engine::testing::Harness h;
    boot(h);
    auto& ads = facade();
    manager().HideBannerWhenShowingFullScreenAd = hideBanners;
    ads.ShowBannerAd_Admob(0);
    ads.ShowBannerAd_Admob(1);
    h.run_seconds(1.0);
    ASSERT_TRUE(banner_visible(0) && banner_visible(1));

    ads.ShowInterstitialAd_Admob();
    EXPECT_TRUE(ads.BlackBackgroundImage->active_self());
    EXPECT_EQ(banner_visible(0), !hideBanners);
    EXPECT_EQ(banner_visible(1), !hideBanners);

    ASSERT_TRUE(sdk(h).close_current());
    h.run_frames(2);
    EXPECT_FALSE(ads.BlackBackgroundImage->active_self());
    EXPECT_TRUE(banner_visible(0));
    EXPECT_TRUE(banner_visible(1));
    EXPECT_FALSE(banner_visible(2));
  }
}

// A show that fails to open closes the backdrop again as a close does.
TEST(AdsController, AFullScreenAdThatFailsToOpenTakesTheBackdropAway) {
  engine::testing::Harness h;
  engine::MobileAdsSdk::ShowSettings failing;
  failing.error = engine::AdError{engine::AdError::kShowFailed, "Show failed.", "simulated.ads"};
  sdk(h).set_show_settings(AdFormat::Interstitial, failing);
  boot(h);
  facade().ShowInterstitialAd_Admob();
  EXPECT_TRUE(facade().BlackBackgroundImage->active_self());
  h.run_frames(2);
  EXPECT_FALSE(facade().BlackBackgroundImage->active_self());
}

}  // namespace
