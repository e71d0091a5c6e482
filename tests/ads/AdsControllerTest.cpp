#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/StatusLine.h"
#include "tests/support/Harness.h"

namespace {

// The loading scene's ad object: the facade with its manager.
AdsController& add_facade(engine::Engine& e, const std::string& name, bool debugMode = false) {
  auto& o = e.create_object(name);
  auto& manager = o.add_component<AdmobManager>();
  auto& facade = o.add_component<AdsController>();
  facade._admobManager = manager;
  facade.DebugMode = debugMode;
  return facade;
}

TEST(AdsController, GameCallsReachTheManagerInOrderWithTheirSlots) {
  engine::testing::Harness h;
  h.load(0, "Loading", [](engine::Engine& e) { add_facade(e, "Ads"); });
  h.run_frames(1);

  auto& ads = *AdsController::Instance;
  EXPECT_TRUE(ads.TestMode);
  EXPECT_FALSE(ads.DebugMode);
  // The gameplay scene's first frame, then a level completed, then the pause panel's "Resume", then the
  // menu's exit question answered "NO".
  ads.HideAllBanners_Admob();
  ads.ShowBannerAd_Admob(0);
  ads.ShowBannerAd_Admob(1);
  ads.ShowBannerAd_Admob(2);
  ads.ShowInterstitialAd_Admob();
  ads._admobManager->Hide_BannerAd(2);
  ads.HideBannerAd_Admob(2);

  EXPECT_EQ(ads._admobManager->requests,
            (std::vector<std::string>{"HideAllBanners", "ShowBanner 0", "ShowBanner 1", "ShowBanner 2",
                                      "ShowInterstitial 0", "HideBanner 2", "HideBanner 2"}));
}

TEST(AdsController, SurvivesSceneLoadsAndALaterDuplicateDestroysItsOwnObject) {
  engine::testing::Harness h;
  h.load(0, "Loading", [](engine::Engine& e) { add_facade(e, "Ads"); });
  const auto first = AdsController::Instance;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->object().kept_alive());

  h.load(1, "Main_Menu", [](engine::Engine& e) { add_facade(e, "Ads (menu)"); });
  EXPECT_TRUE(h.engine().find("Ads (menu)")) << "destroyed at the end of the frame";
  h.run_frames(1);

  EXPECT_TRUE(first);
  EXPECT_EQ(AdsController::Instance, first);
  EXPECT_FALSE(h.engine().find("Ads (menu)"));
  EXPECT_TRUE(h.engine().find("Ads"));
}

// Status lines of the analytics handler show only while a facade exists with DebugMode set.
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
      if (c.facade != Facade::None) add_facade(e, "Ads", c.facade != Facade::Quiet);
    });
    if (c.facade == Facade::DebugDestroyed) h.engine().destroy(AdsController::Instance->object());
    h.run_frames(1);

    FirebaseAnalyticsHandler::Instance->InitializeFirebase_Analytics();
    const std::vector<std::string> expected =
        c.shown ? std::vector<std::string>{"Enabling data collection.", "Set user properties."}
                : std::vector<std::string>{};
    EXPECT_EQ(h.log().debug_lines(), expected);
    EXPECT_TRUE(h.log().error_lines().empty());
  }
  StatusLine::SetSwitch(nullptr);
}

}  // namespace
