// The small ad behaviours on UI objects: the reward button that waits for a rewarded ad, the panel that hides
// itself and the test screen's hooks into the facade.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AD_REC_ADP.h"
#include "ads/AdsController.h"
#include "ads/RewardReadyCheck.h"
#include "ads/Testingads.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "tests/ads/AdFacadeRig.h"
#include "tests/support/Harness.h"

using namespace ads_testing;

namespace {

using Strings = std::vector<std::string>;
using engine::AdFormat;
using engine::GameObject;

class AdHooks : public ::testing::Test {
 protected:
  engine::testing::Harness& h() { return *harness; }
  engine::MobileAdsSdk& sdk() { return h().engine().service<engine::MobileAdsSdk>(); }

  // A fresh engine with the ad layer started; the formats listed get no fill for now.
  void boot(std::vector<AdFormat> unfilled = {}, AdFacadeOptions options = {}) {
    calls.reset();
    harness.reset();
    harness.emplace();
    for (AdFormat format : unfilled) set_fill(format, 0.0);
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
  double now() { return h().engine().clock().real_time; }

  std::optional<engine::testing::Harness> harness;
  std::optional<SdkCalls> calls;
};

// A reward button with its decorations: "Icon" with "Glow" below it (hidden in the scene) and "Label".
struct RewardButton {
  engine::Handle<engine::Button> button;
  engine::Handle<RewardReadyCheck> check;
  std::vector<engine::Handle<GameObject>> decorations;
};

RewardButton add_reward_button(engine::Engine& e, bool decorated) {
  RewardButton out;
  GameObject& o = e.create_object("RewardButton");
  out.button = o.add_component<engine::Button>();
  if (decorated) {
    GameObject& icon = o.create_child("Icon");
    GameObject& glow = icon.create_child("Glow");
    glow.set_active(false);
    out.decorations = {icon.handle(), glow.handle(), o.create_child("Label").handle()};
  }
  out.check = o.add_component<RewardReadyCheck>();
  return out;
}

bool all_active(const std::vector<engine::Handle<GameObject>>& objects, bool active) {
  for (const auto& o : objects)
    if (o->active_self() != active) return false;
  return true;
}

// The button waits, disabled and undecorated, until a rewarded ad is ready; the test repeats every
// RecheckTime seconds of real time, so it goes on at time scale 0. A ready rewarded interstitial does not
// count. Once enabled the button stays so even when its ad is used, until it is enabled anew.
TEST_F(AdHooks, RewardButtonWaitsForARewardedAd) {
  for (const bool decorated : {true, false}) {
    SCOPED_TRACE(decorated ? "decorated" : "no children");
    boot({AdFormat::Rewarded});
    RewardButton b;
    h().load(1, "Main_Menu", [&](engine::Engine& e) { b = add_reward_button(e, decorated); });
    engine::Time::set_time_scale(0.0f);
    const double enabledAt = now();

    EXPECT_EQ(b.check->RewardedBtn, b.button) << "found on its own object";
    EXPECT_FALSE(b.button->interactable());
    EXPECT_TRUE(all_active(b.decorations, false));
    EXPECT_EQ(b.check->heirarchy.Length(), decorated ? 4 : 0);
    if (decorated) {
      EXPECT_EQ(b.check->heirarchy[0], b.button->game_object()) << "its own object first";
    }

    h().run_seconds(5.0);
    ASSERT_TRUE(AdsController::ReadyToShow(manager()._rewardedInterstitialAd, 0));
    EXPECT_FALSE(b.button->interactable()) << "a rewarded interstitial is not enough";

    // The ad arrives half a second after the request; the next test, at 6 s, finds it.
    set_fill(AdFormat::Rewarded, 1.0);
    manager().RequestAndLoadRewardedAd(0);
    std::optional<double> readyAt;
    for (int i = 0; i < 200 && !readyAt; ++i) {
      h().run_frames(1);
      if (b.button->interactable()) readyAt = now() - enabledAt;
    }
    ASSERT_TRUE(readyAt);
    EXPECT_NEAR(*readyAt, 6.0, 0.03);
    EXPECT_TRUE(all_active(b.decorations, true)) << "the hidden glow too";
    EXPECT_EQ(engine::Time::time_scale(), 0.0f);

    facade().ShowRewardedAd_Admob(nullptr);
    h().run_seconds(3.0);
    EXPECT_TRUE(b.button->interactable()) << "stays enabled while its ad is on screen";

    // Enabled anew while the ad is still on screen: back to waiting.
    b.check->set_enabled(false);
    b.check->set_enabled(true);
    EXPECT_FALSE(b.button->interactable());
    EXPECT_TRUE(all_active(b.decorations, false));
  }
}

TEST_F(AdHooks, RewardButtonDisabledWhileWaitingStopsTesting) {
  boot({AdFormat::Rewarded});
  RewardButton b;
  h().load(1, "Main_Menu", [&](engine::Engine& e) { b = add_reward_button(e, true); });
  h().run_seconds(1.0);
  b.check->set_enabled(false);

  set_fill(AdFormat::Rewarded, 1.0);
  manager().RequestAndLoadRewardedAd(0);
  h().run_seconds(5.0);
  EXPECT_FALSE(b.button->interactable());
  EXPECT_TRUE(all_active(b.decorations, false));

  b.check->set_enabled(true);
  EXPECT_TRUE(b.button->interactable()) << "a new test, at once";
  EXPECT_TRUE(all_active(b.decorations, true));
}

TEST_F(AdHooks, RewardButtonWithoutAFacadeKeepsWaitingQuietly) {
  harness.emplace();
  RewardButton b;
  h().load(1, "Main_Menu", [&](engine::Engine& e) { b = add_reward_button(e, true); });
  h().run_seconds(7.0);
  EXPECT_FALSE(b.button->interactable());
  EXPECT_TRUE(h().log().error_lines().empty());
}

// The panel goes two seconds of game time after it is shown; while game time stands still it stays.
TEST_F(AdHooks, TransientPanelHidesAfterTwoSecondsOfGameTime) {
  for (const float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    harness.emplace();
    engine::Handle<GameObject> panel;
    h().load(1, "Main_Menu", [&](engine::Engine& e) {
      GameObject& o = e.create_object("RecPanel");
      o.add_component<AD_REC_ADP>();
      panel = o;
    });
    engine::Time::set_time_scale(scale);
    h().run_seconds(1.9);
    EXPECT_TRUE(panel->active_self());
    h().run_seconds(0.2);
    EXPECT_EQ(panel->active_self(), scale == 0.0f);

    // Shown again (time running): gone two seconds later.
    engine::Time::set_time_scale(1.0f);
    panel->set_active(true);
    h().run_seconds(2.1);
    EXPECT_FALSE(panel->active_self());
  }
}

// Each hook of the test screen reaches its facade path. "REWARDED" is written whatever the facade's
// DebugMode; the second network's line only with it.
TEST_F(AdHooks, TestScreenHooksReachTheFacade) {
  struct Case {
    const char* name;
    std::function<void(Testingads&)> press;
    Strings shown;
    int rewardedLines;
    int maxLines;  // with DebugMode set
    std::function<bool()> check;
  };
  const std::vector<Case> cases = {
      {"ShowBanner_Admob",
       [](auto& t) { t.ShowBanner_Admob(1); },
       {},
       0,
       0,
       [] { return banner_visible(1); }},
      {"HideBanner_Admob",
       [](auto& t) {
         t.ShowBanner_Admob(1);
         t.HideBanner_Admob(1);
       },
       {},
       0,
       0,
       [] { return !banner_visible(1) && manager()._bannerViews[1] != nullptr; }},
      {"DestroyBanner_Admob",
       [](auto& t) {
         t.ShowBanner_Admob(1);
         t.DestroyBanner_Admob(1);
       },
       {},
       0,
       0,
       [] { return manager()._bannerViews[1] == nullptr; }},
      {"ShowInterStitial_Admob",
       [](auto& t) { t.ShowInterStitial_Admob(); },
       {"interstitial"},
       0,
       0,
       nullptr},
      {"ShowInterStitialLoading_Admob",
       [](auto& t) { t.ShowInterStitialLoading_Admob(); },
       {"interstitial"},
       0,
       0,
       nullptr},
      {"ShowRewarded_Admob", [](auto& t) { t.ShowRewarded_Admob(); }, {"rewarded"}, 1, 0, nullptr},
      {"ShowRewardedLoading_Admob",
       [](auto& t) { t.ShowRewardedLoading_Admob(); },
       {"rewarded"},
       1,
       0,
       nullptr},
      {"ShowRewardedInterstitial_Admob",
       [](auto& t) { t.ShowRewardedInterstitial_Admob(); },
       {"rewarded_interstitial"},
       1,
       0,
       nullptr},
      {"ShowRewardedInterstitialLoading_Admob",
       [](auto& t) { t.ShowRewardedInterstitialLoading_Admob(); },
       {"rewarded_interstitial"},
       1,
       0,
       nullptr},
      {"ShowBanner_MAX", [](auto& t) { t.ShowBanner_MAX(0); }, {}, 0, 1, [] { return !banner_visible(0); }},
      {"HideBanner_MAX", [](auto& t) { t.HideBanner_MAX(0); }, {}, 0, 1, nullptr},
      {"ShowInterStitial_MAX", [](auto& t) { t.ShowInterStitial_MAX(); }, {}, 0, 1, nullptr},
      {"ShowRewarded_MAX", [](auto& t) { t.ShowRewarded_MAX(); }, {}, 0, 1, nullptr},
  };
  for (const bool debugMode : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (debugMode ? ", debug" : ""));
      boot({}, {.debugMode = debugMode});
      engine::Handle<Testingads> screen;
      h().load(1, "TestScreen",
               [&](engine::Engine& e) { screen = e.create_object("Hooks").add_component<Testingads>(); });

      c.press(*screen);
      h().run_seconds(8.0);
      EXPECT_EQ(calls->shown(), c.shown);
      EXPECT_EQ(h().log().count("REWARDED"), c.rewardedLines);
      EXPECT_EQ(h().log().count("Max SDK is removed from project, Please Add"), debugMode ? c.maxLines : 0);
      if (c.check) {
        EXPECT_TRUE(c.check());
      }
    }
  }
}

TEST_F(AdHooks, RewardedReachesTheDebugLogEvenAfterTheTestScreenIsGone) {
  boot();
  engine::Handle<Testingads> screen;
  h().load(1, "TestScreen",
           [&](engine::Engine& e) { screen = e.create_object("Hooks").add_component<Testingads>(); });
  screen->ShowRewarded_Admob();
  h().load(2, "Other", [](engine::Engine& e) { e.create_object("Nothing"); });
  h().run_seconds(7.0);
  EXPECT_FALSE(screen);
  EXPECT_EQ(h().log().count("REWARDED"), 1);
}

}  // namespace
