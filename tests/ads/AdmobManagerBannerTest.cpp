// Banner slots: sizes and the collapsible extra, the per-slot state table, the load results, and how banners
// step aside while a full-screen or app-open ad is open.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/ads/AdmobManagerTestScene.h"

namespace {

using adtest::AdsScene;
using adtest::Options;
using engine::AdPosition;
using Size = AdmobManager::_bannerAd::BannerAdSize;

// Each row sets slot 0 up in a new scene, so the show starts from an empty slot and has to create
// a view. The collapsible code gives an ordinary 320x50 view and differs only in the request: Top
// adds collapsible=top, Bottom adds collapsible=bottom, and any other position, here TopLeft, adds
// nothing.
TEST(AdmobManagerBanner, SizeCodeAndPositionDecideTheViewAndTheCollapsibleExtra) {
  struct Case {
    Size code;
    AdPosition position;
    const char* size;
    const char* request;
  };
  const Case cases[] = {
      {Size::Banner, AdPosition::Top, "320x50", "{}"},
      {Size::MediumRectangle, AdPosition::Center, "300x250", "{}"},
      {Size::IABBanner, AdPosition::Bottom, "468x60", "{}"},
      {Size::Leaderboard, AdPosition::BottomRight, "728x90", "{}"},
      {Size::adaptiveSize, AdPosition::Bottom, "adaptive(full_width)", "{}"},
      {Size::adaptiveCustomSize_500, AdPosition::Top, "adaptive(500)", "{}"},
      {Size::collapsible, AdPosition::Top, "320x50", "{collapsible=top}"},
      {Size::collapsible, AdPosition::Bottom, "320x50", "{collapsible=bottom}"},
      {Size::collapsible, AdPosition::TopLeft, "320x50", "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " at " << engine::name(c.position));
    AdsScene s;
    Options o;
    o.configure = [&c](AdmobManager& m) {
      m._BannerAdUnit[0].adSize = c.code;
      m._BannerAdUnit[0]._AdPosition = c.position;
    };
    s.start(o);
    // The call record is cleared after start-up, so the comparison below covers the show alone:
    // one view creation followed by one load on that same view.
    s.forget();
    s.manager().Show_BannerAd(0);

    // The expected strings take the label from the view itself, so the rows do not depend on how
    // views are numbered. The ASSERT guards that dereference.
    const auto& view = s.manager()._bannerViews[0];
    ASSERT_TRUE(view);
    EXPECT_EQ(s.sdk().calls(), (std::vector<std::string>{
                                   "create_banner_view(\"unit/banner-0\", " + std::string(c.size) + ", " +
                                       std::string(engine::name(c.position)) + ") -> " + view->label(),
                                   view->label() + ".load(" + c.request + ")"}));
  }
}

// The unit remembers its last computed size, so the order of calls matters. Code 9 gives nothing
// on a new unit, but after Leaderboard has been computed once, the same code 9 still gives 728x90.
TEST(AdmobManagerBanner, UnknownSizeCodeKeepsTheSizeComputedBeforeAndNoneAtFirst) {
  AdmobManager::_bannerAd unit;
  unit.adSize = static_cast<Size>(9);
  EXPECT_FALSE(unit._AdSize());
  unit.adSize = Size::Leaderboard;
  EXPECT_EQ(unit._AdSize(), engine::AdSize::leaderboard());
  unit.adSize = static_cast<Size>(9);
  EXPECT_EQ(unit._AdSize(), engine::AdSize::leaderboard());

  // A slot whose size is unknown requests nothing and says why.
  AdsScene s;
  Options o;
  o.configure = [](AdmobManager& m) { m._BannerAdUnit[1].adSize = static_cast<Size>(9); };
  s.start(o);
  s.forget();
  s.manager().Show_BannerAd(1);
  EXPECT_FALSE(s.manager()._bannerViews[1]);
  EXPECT_TRUE(s.sdk().calls().empty());
  EXPECT_EQ(s.h.log().error_lines(),
            std::vector<std::string>{"Banner slot 1 has the unknown size code 9; no banner is requested"});
}

// Slot 1 walked through every transition of its state table. V: a view, L: loaded, S: showing, F: hidden for
// a full-screen ad.
TEST(AdmobManagerBanner, SlotStateTable) {
  // The four flags are the slot's state and `visible` is what the view itself reports.
  // `viewsCreated` is a running total over the whole walk, while `viewsAlive` counts the views the
  // SDK holds now, so a replaced view raises the first and leaves the second at 1.
  struct State {
    bool view, L, S, F, visible;
    int viewsCreated;
    int viewsAlive;
  };
  // Steps share one scene and each starts from the state the step before it left. Adding, removing
  // or moving one changes the expected totals of those after it.
  struct Step {
    const char* name;
    std::function<void(AdsScene&)> act;
    State expect;
  };
  const engine::AdError kNetwork{engine::AdError::kNetworkError, "Network error."};
  auto show = [](AdsScene& s) { s.manager().Show_BannerAd(1); };
  auto hide = [](AdsScene& s) { s.manager().Hide_BannerAd(1); };
  // 0.6 seconds is enough for a pending banner load to finish, whether it fills or fails.
  auto arrive = [](AdsScene& s) { s.h.run_seconds(0.6); };
  // The failing setting stays in force for later banner loads until `fillLoads` puts the default
  // settings back.
  auto failLoads = [kNetwork](AdsScene& s) {
    engine::MobileAdsSdk::LoadSettings failing;
    failing.error = kNetwork;
    s.sdk().set_load_settings(engine::AdFormat::Banner, failing);
  };
  auto fillLoads = [](AdsScene& s) { s.sdk().set_load_settings(engine::AdFormat::Banner, {}); };
  // The rows trace how a show decides. A loaded slot reuses its view; a slot still wanted but not
  // loaded ignores the call, whether its load is pending or failed; a slot that is not wanted and
  // not loaded gets a new view. F stays false throughout because no full-screen ad opens in this
  // walk.
  const Step steps[] = {
      {"idle after set-up", [](AdsScene&) {}, {false, false, false, false, false, 0, 0}},
      {"show from idle: loading, wanted", show, {true, false, true, false, false, 1, 1}},
      {"show while loading does nothing", show, {true, false, true, false, false, 1, 1}},
      {"hide while loading: not wanted", hide, {true, false, false, false, false, 1, 1}},
      {"load completes while not wanted: hidden at once", arrive, {true, true, false, false, false, 1, 1}},
      {"show of a hidden loaded slot: same view", show, {true, true, true, false, true, 1, 1}},
      {"hide", hide, {true, true, false, false, false, 1, 1}},
      {"show again without a request", show, {true, true, true, false, true, 1, 1}},
      {"destroy: idle",
       [](AdsScene& s) { s.manager().Destroy_BannerAd(1); },
       {false, false, false, false, false, 1, 0}},
      {"show after destroy: a new view", show, {true, false, true, false, false, 2, 1}},
      {"load completes while wanted: visible", arrive, {true, true, true, false, true, 2, 1}},
      {"failing load while wanted",
       [&](AdsScene& s) {
         // The slot is loaded and visible at this point, so a show alone would make no request.
         // Destroying it first forces a new load that can fail; the total goes from 2 to 3 with
         // one view alive.
         s.manager().Destroy_BannerAd(1);
         failLoads(s);
         show(s);
         arrive(s);
       },
       {true, false, true, false, false, 3, 1}},
      {"show while failed does nothing", show, {true, false, true, false, false, 3, 1}},
      {"hide the failed slot", hide, {true, false, false, false, false, 3, 1}},
      {"show again: the old view goes, a new one loads",
       [&](AdsScene& s) {
         // The hide in the step before cleared the wanted flag, which is why this show is acted on
         // when the one before that hide was not. The failed view is destroyed as its successor is
         // made: created goes from 3 to 4, alive stays 1.
         fillLoads(s);
         show(s);
       },
       {true, false, true, false, false, 4, 1}},
      {"hide and show while loading: the pending view is replaced",
       [&](AdsScene& s) {
         // Hiding first is what makes the difference: a second show on a wanted, loading slot
         // keeps its view, but here the slot is no longer wanted, so the show replaces the pending
         // view and created goes from 4 to 5.
         hide(s);
         show(s);
       },
       {true, false, true, false, false, 5, 1}},
      {"its load completes: visible", arrive, {true, true, true, false, true, 5, 1}},
  };

  AdsScene s;
  s.start();
  auto& m = s.manager();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(s);
    const auto& v = m._bannerViews[1];
    EXPECT_EQ(static_cast<bool>(v), step.expect.view);
    EXPECT_EQ(static_cast<bool>(m._bannerLoaded[1]), step.expect.L);
    EXPECT_EQ(static_cast<bool>(m._bannerShowing[1]), step.expect.S);
    EXPECT_EQ(static_cast<bool>(m._bannerShowingForAllADs[1]), step.expect.F);
    // An idle or destroyed slot holds no view, so the null check comes first and such a slot
    // counts as not visible.
    EXPECT_EQ(v && v->visible(), step.expect.visible);
    EXPECT_EQ(s.count_calls("create_banner_view("), step.expect.viewsCreated);
    EXPECT_EQ(s.sdk().banner_views().size(), static_cast<std::size_t>(step.expect.viewsAlive));
  }
  // Only the slot's own banners were touched.
  EXPECT_FALSE(m._bannerViews[0]);
  EXPECT_FALSE(m._bannerViews[2]);
}

TEST(AdmobManagerBanner, LoadResultsAndDestroyWriteTheirStatusLines) {
  AdsScene s;
  s.start();
  // Status lines are compared as whole lists, so start-up loads are given time to finish before
  // the record is cleared; a late one would add lines of its own.
  s.settle();
  auto& m = s.manager();

  s.forget();
  m.Show_BannerAd(0);
  s.h.run_seconds(0.6);
  const auto& view = m._bannerViews[0];
  ASSERT_TRUE(view && view->response_info());
  EXPECT_EQ(s.statuses(),
            (std::vector<std::string>{
                "Banner view loaded an ad with response : " + view->response_info()->to_string(),
                "Ad Height: 100, width: 640",  // 320 x 50 at two pixels per unit
            }));

  s.forget();
  engine::MobileAdsSdk::LoadSettings failing;
  failing.error = engine::AdError{engine::AdError::kNetworkError, "Network error."};
  s.sdk().set_load_settings(engine::AdFormat::Banner, failing);
  m.Show_BannerAd(2);
  s.h.run_seconds(0.6);
  EXPECT_EQ(s.statuses(),
            std::vector<std::string>{"_bannerViews 2 Banner ad failed to load with error: Code: 2, "
                                     "Message: Network error., Domain: simulated.ads"});
  s.h.run_seconds(2.0);
  EXPECT_EQ(s.count_calls("create_banner_view("), 1) << "a failed load is not retried";

  s.forget();
  // The label has to be read now, because the destroy empties the slot. A failed load leaves its
  // view in place, so there is still one to destroy.
  const std::string failedView = m._bannerViews[2]->label();
  m.Destroy_BannerAd(2);
  m.Destroy_BannerAd(1);  // no view: only the flags and the line
  EXPECT_EQ(s.statuses(), std::vector<std::string>(2, "_Banner Destroy Called"));
  EXPECT_EQ(s.sdk().calls(), std::vector<std::string>{failedView + ".destroy()"});
  EXPECT_FALSE(m._bannerViews[2]);
  EXPECT_FALSE(m._bannerShowing[2]) << "the failed slot was still wanted";
}

TEST(AdmobManagerBanner, SlotOutsideTheRangeIsRefusedWithAnErrorLine) {
  AdsScene s;
  s.start();
  s.forget();
  auto& m = s.manager();
  // 3 is the first index past the last slot and -1 the first below zero. Show, hide and destroy
  // each write one error line, in call order, and reach neither the SDK nor the status log.
  for (std::int32_t index : {3, -1}) {
    m.Show_BannerAd(index);
    m.Hide_BannerAd(index);
    m.Destroy_BannerAd(index);
  }
  const std::string three = "Banner slot 3 does not exist: there are 3 banner slots";
  const std::string minusOne = "Banner slot -1 does not exist: there are 3 banner slots";
  EXPECT_EQ(s.h.log().error_lines(),
            (std::vector<std::string>{three, three, three, minusOne, minusOne, minusOne}));
  EXPECT_TRUE(s.statuses().empty());
  EXPECT_TRUE(s.sdk().calls().empty());
}

// Slots 0 (top), 1 (bottom) and 3 (top-left) visible, 2 (top-right) hidden by the game, while a full-screen
// ad is open and after it closed.
TEST(AdmobManagerBanner, BannersStepAsideForFullScreenAndAppOpenAds) {
  using Flags4 = std::vector<bool>;
  struct Case {
    const char* name;
    bool hideForFullScreen;
    bool hideTopForAppOpen;
    bool appOpen;
    Flags4 visibleWhileOpen;
  };
  // This is both the state before the ad opens and the state expected after it closes. Slot 2 is
  // false because the game hid it beforehand, so the ad's close must not bring it back.
  const Flags4 untouched = {true, true, false, true};
  // The top rule applies to app-open ads only, so the second row hides nothing. In the third row
  // it takes slots 0 and 3, since top-left counts as a top position, and leaves the bottom slot 1
  // visible.
  const Case cases[] = {
      {"full-screen rule, interstitial", true, false, false, {false, false, false, false}},
      {"no rule, interstitial", false, true, false, untouched},
      {"top rule, app-open", false, true, true, {false, true, false, false}},
      {"both rules, app-open", true, true, true, {false, false, false, false}},
      {"no rule, app-open", false, false, true, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsScene s;
    Options o;
    o.configure = [&c](AdmobManager& m) {
      // The scene's own three slots include no top-left one, so a fourth is added here as slot 3.
      // The loops and flag lists below rely on there being four.
      AdmobManager::_bannerAd topLeft;
      topLeft.ANDROID = "unit/banner-3";
      topLeft._AdPosition = AdPosition::TopLeft;
      m._BannerAdUnit.push_back(topLeft);
      m.HideBannerWhenShowingFullScreenAd = c.hideForFullScreen;
      m.HideTopBannersWhenShowingAppOpen = c.hideTopForAppOpen;
    };
    s.start(o);
    auto& m = s.manager();
    for (int i = 0; i < 4; ++i) m.Show_BannerAd(i);
    s.settle();
    // Hidden only after its load has finished, so slot 2 holds a loaded view that could be shown
    // again by mistake when the ad closes.
    m.Hide_BannerAd(2);
    auto visible = [&m] {
      Flags4 out;
      for (const auto& v : m._bannerViews) out.push_back(v && v->visible());
      return out;
    };
    auto hiddenForAd = [&m] {
      Flags4 out;
      for (char f : m._bannerShowingForAllADs) out.push_back(f != 0);
      return out;
    };
    ASSERT_EQ(visible(), untouched);

    if (c.appOpen)
      m.ShowAppOpenAdIfAvailable();
    else
      m.ShowInterstitialAd(0);
    ASSERT_EQ(s.sdk().showing() != nullptr, true);
    s.h.run_frames(2);
    EXPECT_EQ(visible(), c.visibleWhileOpen);
    Flags4 expectHidden;
    // Only a slot that was visible and that the ad hid gets the mark. For the top rule, {true,
    // true, false, true} before and {false, true, false, false} during give {true, false, false,
    // true}: slot 2 is out of sight but unmarked.
    for (int i = 0; i < 4; ++i) expectHidden.push_back(untouched[i] && !c.visibleWhileOpen[i]);
    EXPECT_EQ(hiddenForAd(), expectHidden);
    // The showing flag follows the view: it is cleared while the ad hides the slot and set again
    // once the ad closes.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<bool>(m._bannerShowing[i]), c.visibleWhileOpen[i]) << i;

    ASSERT_TRUE(s.sdk().close_current());
    s.h.run_frames(2);
    EXPECT_EQ(visible(), untouched);
    EXPECT_EQ(hiddenForAd(), Flags4(4, false));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<bool>(m._bannerShowing[i]), untouched[i]) << i;
  }
}

// The mark set when the ad opened decides which banners return at its close, whatever the game
// called in between. Both slots are loaded before the ad opens, so showing one again needs no new
// view and the count stays at 2.
TEST(AdmobManagerBanner, GameCallsWhileHiddenForAFullScreenAd) {
  AdsScene s;
  Options o;
  o.configure = [](AdmobManager& m) { m.HideBannerWhenShowingFullScreenAd = true; };
  s.start(o);
  auto& m = s.manager();
  m.Show_BannerAd(0);
  m.Show_BannerAd(1);
  s.settle();
  m.ShowInterstitialAd(0);
  s.h.run_frames(2);
  ASSERT_FALSE(m._bannerViews[0]->visible());
  ASSERT_FALSE(m._bannerViews[1]->visible());

  // Hiding one leaves its mark; showing the other makes it visible at once, mark and all.
  m.Hide_BannerAd(0);
  m.Show_BannerAd(1);
  EXPECT_TRUE(m._bannerShowingForAllADs[0]);
  EXPECT_TRUE(m._bannerShowingForAllADs[1]);
  EXPECT_TRUE(m._bannerViews[1]->visible());
  EXPECT_EQ(s.count_calls("create_banner_view("), 2) << "no new request";

  // The ad closes: both come back, the one the game hid included.
  s.sdk().close_current();
  s.h.run_frames(2);
  EXPECT_TRUE(m._bannerViews[0]->visible());
  EXPECT_TRUE(m._bannerViews[1]->visible());
  EXPECT_TRUE(m._bannerShowing[0]);
  EXPECT_FALSE(m._bannerShowingForAllADs[0]);
  EXPECT_FALSE(m._bannerShowingForAllADs[1]);
}

}  // namespace
