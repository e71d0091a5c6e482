// The gameplay panels' ads end to end: the game's own calls through the ad facade and the ad manager to the
// simulated ads SDK, as a player would meet them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "tests/ads/AdFacadeRig.h"
#include "tests/gameplay/GameplayScene.h"

using namespace gameplay_testing;

namespace {

using Strings = std::vector<std::string>;

class AdsInGameplay : public GameplayTest {
 protected:
  engine::MobileAdsSdk& sdk() { return h.engine().service<engine::MobileAdsSdk>(); }
  // Interstitials fill from now on (the fixture keeps them from filling).
  void let_interstitials_fill() {
    auto settings = sdk().load_settings(engine::AdFormat::Interstitial);
    settings.fill_rate = 1.0;
    sdk().set_load_settings(engine::AdFormat::Interstitial, settings);
  }
};

// Completing a level puts up the panel's banner and asks for an interstitial; none is loaded yet, so one is
// requested and nothing covers the panel. The next panel finds it loaded and shows it over a black backdrop.
TEST_F(AdsInGameplay, CompletedLevelShowsTheBannerAndAnInterstitialOnceLoaded) {
  let_interstitials_fill();
  play_level(0);
  ads_testing::SdkCalls calls(sdk());

  s.gp().Complete();
  EXPECT_EQ(calls.loads(engine::AdFormat::Interstitial), 1);
  EXPECT_EQ(calls.shown(), Strings{});
  h.run_seconds(1.0);
  EXPECT_TRUE(ads_testing::banner_visible(2));
  EXPECT_TRUE(ads_testing::banner_visible(0) && ads_testing::banner_visible(1));
  EXPECT_EQ(sdk().showing(), nullptr);

  s.gp().Paused();
  EXPECT_EQ(calls.shown(), Strings{"interstitial"});
  EXPECT_NE(sdk().showing(), nullptr);
  EXPECT_TRUE(ads_testing::facade().BlackBackgroundImage->active_self());
}

// With ads removed the same panels leave only the removed-ads line: no banner and no interstitial reach the
// SDK.
TEST_F(AdsInGameplay, WithAdsRemovedOnlyTheStatusLineRemains) {
  let_interstitials_fill();
  auto& ads = ads_testing::facade();
  const Strings hideAll{"HideBanner 0", "HideBanner 1", "HideBanner 2"};
  ads.RemoveAds();
  EXPECT_EQ(ad_requests(), hideAll);
  ads.DebugMode = true;
  play_level(0);
  EXPECT_EQ(ad_requests().size(), 2 * hideAll.size()) << "entering the level still hides every slot";
  const auto entered = ad_requests().size();
  h.log().clear();

  s.gp().Complete();
  s.gp().Faild();
  h.run_seconds(1.0);
  EXPECT_EQ(ad_requests().size(), entered);
  EXPECT_EQ(h.log().count("Ads Removed Through RemoveAds Function"), 4);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ads_testing::banner_visible(i)) << "slot " << i;
  EXPECT_EQ(sdk().showing(), nullptr);
  ads.DebugMode = false;
}

}  // namespace
