/*
 * Runs the front end from a cold start in simulated time and checks what the loading scene leaves
 * behind. FrontEndRun owns the engine, and each test steps it by frames or seconds, then looks at
 * scene objects, stored preferences, logged events and the ad SDK. Checks sit just before or after
 * a timed change, so the order and length of the steps matter. Several tests end by requiring an
 * empty error list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "content/LoadingScene.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/sdk/AdPosition.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "tests/content/FrontEndRun.h"

namespace {

using frontend_scenes_test::FrontEndRun;

// Root objects that must outlive scene loads; exactly one of each may exist after going into a
// level and back.
const std::vector<std::string> kRunWideRoots{content::kAdsObject, content::kAnalyticsObject,
                                             content::kServicesObject, content::kReviewObject};

// Roots already marked for destruction are skipped, so a duplicate that is on its way out does not
// count.
int roots_named(engine::Engine& e, const std::string& name) {
  int n = 0;
  for (engine::GameObject* root : e.roots())
    if (root->name() == name && !root->destroy_requested()) ++n;
  return n;
}

TEST(LoadingSceneTest, ColdStartOpensTheMenuAfterFiveSecondsWithTheProfileScreens) {
  FrontEndRun run;
  run.cold_start();
  run.h.run_frames(1);
  EXPECT_EQ(run.engine().active_scene_index(), content::kLoadingSceneIndex);
  EXPECT_EQ(run.prefs().get_int("IsFromSplash"), 1);

  // Stops a tenth of a second short of the wait to prove that the menu does not open early; the
  // next 0.2 s crosses the limit.
  run.h.run_seconds(FrontEndRun::kLoadingSeconds - 0.1);
  EXPECT_EQ(run.engine().active_scene_index(), content::kLoadingSceneIndex);
  run.h.run_seconds(0.2);
  ASSERT_EQ(run.engine().active_scene_name(), "Main_Menu");
  EXPECT_EQ(run.engine().active_scene_index(), content::kMenuSceneIndex);

  run.h.run_frames(1);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(run.prefs().get_int("IsFromSplash", -1), 0);
  EXPECT_TRUE(run.shown("/ProfileCanvas/AgePanel"));
  EXPECT_FALSE(run.shown("/ProfileCanvas/AvatarPanel"));
  EXPECT_TRUE(run.shown("/Canvas/Intro/Start"));
  // Analytics started during the loading screen, so the menu's entry is on record.
  const auto events = run.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "User_Entered_Main_MENU"), events.end());
  EXPECT_EQ(run.errors(), std::vector<std::string>{});
}

TEST(LoadingSceneTest, ProgressBarFillsOverTheWaitAndTheLogoPulses) {
  FrontEndRun run;
  run.cold_start();
  run.h.run_frames(1);
  auto fill = run.at("/Canvas/ProgressBar/Fill").get_component<engine::Image>();
  // One frame has already run, so the bar may have moved slightly; the tolerance allows for that.
  EXPECT_NEAR(fill->fill_amount(), 0.0f, 0.02f);

  run.h.run_seconds(FrontEndRun::kLoadingSeconds / 2);
  EXPECT_NEAR(fill->fill_amount(), 0.5f, 0.03f);
  EXPECT_EQ(run.at("/Canvas/Percent").get_component<engine::Text>()->text(), "50%");
  EXPECT_NE(run.at("/Canvas/Logo").local_scale().x, 1.0f);

  // Stays just short of the full wait, because the bar belongs to the loading scene and is gone
  // once the menu opens.
  run.h.run_seconds(FrontEndRun::kLoadingSeconds / 2 - 0.1);
  EXPECT_GT(fill->fill_amount(), 0.95f);
}

TEST(LoadingSceneTest, RunWideObjectsSurviveEverySceneLoadAndTheProfileShowsOncePerStart) {
  FrontEndRun run;
  run.cold_start();
  run.h.run_frames(1);
  // Kept only to compare identity later: the same address after the scene loads shows that the
  // first controller is still the one in use.
  AdsController* facade = AdsController::Instance.get();
  ASSERT_NE(facade, nullptr);

  run.h.run_seconds(FrontEndRun::kLoadingSeconds + 0.1);
  run.h.run_frames(1);
  EXPECT_EQ(run.find("/Loader"), nullptr);
  EXPECT_TRUE(run.shown("/Canvas/Intro"));

  // Into a level and back: the loading scene is not built again, so nothing is duplicated.
  run.engine().load_scene(content::kGameplaySceneName);
  run.h.run_frames(2);
  run.engine().load_scene(content::kMenuSceneName);
  run.h.run_frames(2);
  ASSERT_EQ(run.engine().active_scene_index(), content::kMenuSceneIndex);
  for (const std::string& name : kRunWideRoots) EXPECT_EQ(roots_named(run.engine(), name), 1) << name;
  EXPECT_EQ(AdsController::Instance.get(), facade);
  EXPECT_TRUE(AdsController::Instance->_admobManager);
  ASSERT_TRUE(FirebaseAnalyticsHandler::Instance);
  EXPECT_TRUE(FirebaseAnalyticsHandler::Instance->isInitialized);
  // The profile screens were due on the first menu entry of this run, so coming back from a level
  // must not show them again.
  EXPECT_FALSE(run.shown("/ProfileCanvas"));
  EXPECT_EQ(run.errors(), std::vector<std::string>{});
}

TEST(LoadingSceneTest, AdSlotsCarryTheGamesUnitsAndTestModeSwapsInTheSampleOnes) {
  const std::string sample = "ca-app-pub-3940256099942544/";
  // Each pass builds a new FrontEndRun, since the test mode is handed over in the options when the
  // run is created.
  for (const bool test_mode : {true, false}) {
    SCOPED_TRACE(test_mode ? "test mode" : "own units");
    content::SceneOptions options;
    options.ad_test_mode = test_mode;
    FrontEndRun run(options);
    run.cold_start();
    // Through consent, initialisation and the one-second steps of the full-screen preload.
    run.h.run_seconds(6.0);
    const AdmobManager& manager = *AdsController::Instance->_admobManager;

    using Size = AdmobManager::_bannerAd::BannerAdSize;
    ASSERT_EQ(manager._BannerAdUnit.size(), 3u);
    std::vector<engine::AdPosition> positions;
    std::vector<Size> sizes;
    for (const auto& unit : manager._BannerAdUnit) {
      positions.push_back(unit._AdPosition);
      sizes.push_back(unit.adSize);
    }
    EXPECT_EQ(positions,
              (std::vector{engine::AdPosition::Top, engine::AdPosition::Bottom, engine::AdPosition::Top}));
    EXPECT_EQ(sizes, (std::vector{Size::Banner, Size::adaptiveSize, Size::adaptiveSize}));
    EXPECT_EQ(manager._InterstitialAdUnit.size(), 1u);
    EXPECT_EQ(manager._RewardedAdUnit.size(), 1u);
    EXPECT_EQ(manager._RewardedInterstitalAdUnit.size(), 1u);

    std::vector<std::string> ids(manager._BannerAdId.begin(), manager._BannerAdId.end());
    // Puts the banner, interstitial, rewarded, rewarded interstitial and app-open ids in one list,
    // so the same checks cover every slot.
    ids.insert(ids.end(), {manager.InterstitialAdId[0], manager.RewardedAdId[0],
                           manager.RewardedInterstitialAdId[0], manager._AppOpenAdId});
    for (const std::string& id : ids) {
      EXPECT_FALSE(id.empty());
      // Works both ways: in test mode every id must carry the sample prefix, and otherwise none
      // may.
      EXPECT_EQ(id.starts_with(sample), test_mode) << id;
    }
    if (!test_mode) {
      // Each slot has its own unit.
      std::vector<std::string> sorted = ids;
      // std::unique only finds equal neighbours, so the ids are sorted first; it returns the end
      // only when no id repeats.
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    }
    // The preload has filled every full-screen slot.
    EXPECT_TRUE(AdsController::HoldsAd(manager._interstitialAd, 0));
    EXPECT_TRUE(AdsController::HoldsAd(manager._rewardedAd, 0));
    EXPECT_TRUE(AdsController::HoldsAd(manager._rewardedInterstitialAd, 0));
    EXPECT_EQ(run.errors(), std::vector<std::string>{});
  }
}

TEST(LoadingSceneTest, AppOpenAdCoversTheLoadingScreenBehindTheBlackBackdrop) {
  FrontEndRun run;
  run.cold_start();
  // At 1.5 s the five-second loading screen is still up, so the ad being shown lies over it and
  // not over the menu.
  run.h.run_seconds(1.5);
  auto& sdk = run.engine().service<engine::MobileAdsSdk>();
  ASSERT_NE(sdk.showing(), nullptr);
  EXPECT_TRUE(run.shown("/AdsManager/AdsCanvas/BlackBackground"));
  EXPECT_FALSE(run.shown("/AdsManager/AdsCanvas/TimerPanel"));

  // It closes on its own over the menu (before the profile screens' first interstitial); the backdrop goes
  // with it.
  run.h.run_seconds(5.5);
  // Seven seconds have passed since the start, about two of them in the menu.
  EXPECT_EQ(sdk.showing(), nullptr);
  EXPECT_FALSE(run.shown("/AdsManager/AdsCanvas/BlackBackground"));
  EXPECT_EQ(run.errors(), std::vector<std::string>{});
}

}  // namespace
