// Full-screen slots of the three kinds (interstitial, rewarded, rewarded interstitial): request, show, the
// ad's events and their order, the paid value, and every refusal with its line.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/ads/AdmobManagerTestScene.h"

namespace {

using adtest::AdsScene;
using adtest::Options;
using engine::AdFormat;
using Callback = AdmobManager::Callback;

// The simulated network error as the interstitial and rewarded load lines print it. The rewarded
// interstitial load line quotes just the message, so it is written out in the table instead of
// using this constant.
constexpr const char* kNetworkText = "Code: 2, Message: Network error., Domain: simulated.ads";
constexpr const char* kShowFailedText = "Code: 106, Message: Show failed., Domain: simulated.ads";

// What tells the three kinds apart.
struct Kind {
  // Goes into the scoped trace of each test that loops over the kinds, so a failure says which
  // kind it belongs to.
  const char* name;
  AdFormat format;
  // The opening parenthesis is part of the text: without it "load_rewarded" would also match
  // "load_rewarded_interstitial(", and loads of one kind would be counted for the other.
  std::string loadCall;
  std::string id;  // slot 0's unit in the test scene
  bool rewarded;
  // A pointer to the kind's own flag in the manager, read as m.*kind.onScreen. It lets one test
  // body check whichever flag belongs to the kind in hand.
  bool AdmobManager::*onScreen;
  std::function<void(AdmobManager&, std::int32_t)> request;
  // The two callbacks are reward first, failure second. The interstitial entry drops both, because
  // ShowInterstitialAd takes just an index; its refusals can therefore be seen only as log lines.
  std::function<void(AdmobManager&, std::int32_t, Callback, Callback)> show;
  std::function<void(AdmobManager&, std::int32_t)> destroy;
  // Reads the slot anew on each call and converts to the common base pointer. Calling it again
  // after a load gives the ad held at that moment, not the one seen earlier.
  std::function<std::shared_ptr<engine::FullScreenAd>(AdmobManager&)> slot0;
  std::string openedLine;  // empty: none
  std::string closedLine;
  std::string failedToOpenLine;
  // Whether the load for the next ad goes out before the FullScreenAd_Closed handlers run. It is
  // true for interstitials alone and decides between "[closed] loads=1" and "[closed] loads=0" in
  // the expected logs.
  bool requestsBeforeClosedEvent;
  std::string paidPrefix;
  std::string loadErrorLine, emptyResultLine;
  // An empty list means the call is refused without a line, as for a rewarded interstitial
  // request. In the show list "[failed]" stands for the failure callback and becomes "[failed]
  // loads=0" before the comparison.
  std::vector<std::string> requestOutOfRangeLines, showOutOfRangeLines;  // index 3 / 5, "[failed]" = _failed
};

// Builds a fresh table on each call. A test that keeps references to its entries must store the
// returned vector first; the range-for loops below keep the temporary alive by themselves.
std::vector<Kind> Kinds() {
  return {
      {"interstitial",
       AdFormat::Interstitial,
       "load_interstitial(",
       "unit/interstitial-0",
       false,
       &AdmobManager::isShowingInterstitial,
       [](AdmobManager& m, std::int32_t i) { m.RequestAndLoadInterstitialAd(i); },
       [](AdmobManager& m, std::int32_t i, Callback, Callback) { m.ShowInterstitialAd(i); },
       [](AdmobManager& m, std::int32_t i) { m.DestroyInterstitialAd(i); },
       [](AdmobManager& m) -> std::shared_ptr<engine::FullScreenAd> { return m._interstitialAd[0]; },
       "",
       "Interstitial ad 0 full screen content closed. ",
       std::string("Interstitial ad 0 failed to open full screen content with error : ") + kShowFailedText,
       true,
       ", Formate = Interstitial, Interstitial Ad Id = ",
       std::string("Interstitial ad 0 failed to load an ad with error : ") + kNetworkText,
       "Unexpected error: Interstitial ad  0 load event fired with null ad and null error.",
       {"_interstitialAd 3 is Out of bound"},
       {"Interstitial Ad 5 is Out of bound"}},
      {"rewarded",
       AdFormat::Rewarded,
       "load_rewarded(",
       "unit/rewarded-0",
       true,
       &AdmobManager::isShowingRewarded,
       [](AdmobManager& m, std::int32_t i) { m.RequestAndLoadRewardedAd(i); },
       [](AdmobManager& m, std::int32_t i, Callback r, Callback f) { m.ShowRewardedAd(i, r, f); },
       [](AdmobManager& m, std::int32_t i) { m.DestroyRewardedlAd(i); },
       [](AdmobManager& m) -> std::shared_ptr<engine::FullScreenAd> { return m._rewardedAd[0]; },
       "Rewarded ad full screen content opened.",
       "Rewarded ad full screen content closed.",
       std::string("Rewarded ad failed to open full screen content with error : ") + kShowFailedText,
       false,
       ", Formate = Rewarded video, Rewarded Ad Id = ",
       std::string("Rewarded ad failed to load an ad with error : ") + kNetworkText,
       "Unexpected error: Rewarded load event fired with null ad and null error.",
       {"Rewarded Ad 3 is Out of bound"},
       {"[failed]"}},
      {"rewarded interstitial",
       AdFormat::RewardedInterstitial,
       "load_rewarded_interstitial(",
       "unit/rewarded-interstitial-0",
       true,
       &AdmobManager::isShowingRewardedInterstitial,
       [](AdmobManager& m, std::int32_t i) { m.RequestAndLoadRewarded_InterstitalAd(i); },
       [](AdmobManager& m, std::int32_t i, Callback r, Callback f) { m.ShowRewardedInterstitalAd(i, r, f); },
       [](AdmobManager& m, std::int32_t i) { m.DestroyRewarded_InterstitalAd(i); },
       [](AdmobManager& m) -> std::shared_ptr<engine::FullScreenAd> { return m._rewardedInterstitialAd[0]; },
       "Rewarded interstitial ad full screen content opened.",
       "Rewarded interstitial ad full screen content closed.",
       std::string("Rewarded interstitial ad failed to open full screen content with error : ") +
           kShowFailedText,
       false,
       ", Formate = RewardedInterstitial, RewardedInterstitial Ad Id = ",
       "RewardedInterstital ad failed to load with error: Network error.",
       "RewardedInterstital ad failed to load.",
       {},
       {"[failed]", "Rewarded_Interstitalad is not ready yet, failed."}},
  };
}

// A settled scene whose full-screen events, loads of `kind` and callbacks land in the debug log as
// "[shown]", "[closed] loads=N", "[reward]" and "[failed] loads=N", N counting loads since the last forget().
struct Watched {
  // The order matters: the scene starts and settles, so the preloaded ads are in their slots, then
  // the handlers are attached, and the final forget() makes the counts begin at zero for the
  // test's own actions.
  explicit Watched(const Kind& k, Options o = {}) : kind(k) {
    s.start(o);
    s.settle();
    // The handlers keep this address of the member s, so a Watched must stay where it was built; a
    // copied or moved one would still count the calls of the old scene.
    auto* scene = &s;
    const std::string load = kind.loadCall;
    s.manager().FullScreenAd_Shown.push_back([] { engine::Log::debug("[shown]"); });
    s.manager().FullScreenAd_Closed.push_back(
        [scene, load] { engine::Log::debug("[closed] loads=" + std::to_string(scene->count_calls(load))); });
    reward = [] { engine::Log::debug("[reward]"); };
    // The load count is taken when the callback runs, not when it is created. That is how a log
    // line can tell whether the failure was reported before or after the new request.
    failed = [scene, load] {
      engine::Log::debug("[failed] loads=" + std::to_string(scene->count_calls(load)));
    };
    s.forget();
  }
  AdmobManager& m() { return s.manager(); }
  void show(std::int32_t index = 0) { kind.show(m(), index, reward, failed); }

  AdsScene s;
  // A copy, so that a Watched may be built from a temporary table, as with Kinds()[1].
  Kind kind;
  Callback reward, failed;
};

// Keeps the paid-value events and drops the rest. The filter is needed because showing a rewarded
// interstitial also records an "Ad Action = Show" event. rfind with position 0 tests for a prefix.
std::vector<engine::AnalyticsEvent> PaidEvents(AdsScene& s) {
  std::vector<engine::AnalyticsEvent> out;
  for (const auto& e : s.analytics())
    if (e.name.rfind("adValue.", 0) == 0) out.push_back(e);
  return out;
}

TEST(AdmobManagerFullScreen, ShowOpenPayRewardCloseAndTheNextRequestInOrder) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    Watched w(kind);
    auto& m = w.m();
    // Holding this pointer keeps the ad object alive after the slot lets go of it, so its label
    // and destroyed state can still be read at the end.
    const auto shown = kind.slot0(m);
    ASSERT_TRUE(shown);

    w.show();
    // No frame has run yet, so the readiness check and the show both happen inside the call
    // itself, in that order and once each.
    EXPECT_EQ(w.s.sdk().calls(),
              (std::vector<std::string>{shown->label() + ".can_show() = true", shown->label() + ".show()"}));
    EXPECT_TRUE(m.*kind.onScreen);
    // The rewarded interstitial alone records an analytics event at the moment of showing. The
    // expected text is exactly what is sent, including the "Banner" wording in its ad type.
    if (kind.format == AdFormat::RewardedInterstitial) {
      ASSERT_EQ(w.s.analytics().size(), 1u);
      EXPECT_EQ(w.s.analytics()[0].name, "Ad Action = Show");
      EXPECT_EQ(
          w.s.analytics()[0].parameters,
          (engine::EventParameters{{", Ad Type = Banner ", ", RewardedInterstitial Ad Id = " + kind.id}}));
    } else {
      EXPECT_TRUE(w.s.analytics().empty());
    }
    // The second call must leave a single "AnyFullScreenAdShowing == true" line and nothing else:
    // no second "[shown]", no "[failed]" and no further load.
    w.show();  // busy until it closes
    w.s.h.run_frames(2);
    EXPECT_TRUE(m.*kind.onScreen);
    // Asserted because the rest depends on it: if no ad were on screen to close, the closed event
    // and the next request would be missing for the wrong reason.
    ASSERT_TRUE(w.s.sdk().close_current());
    w.s.h.run_frames(2);

    // "[shown]" stands before the refusal line because the shown event is raised during the first
    // call, while the opened line and the reward need frames to pass. The closing line follows the
    // closed handlers.
    std::vector<std::string> expected = {"[shown]", "AnyFullScreenAdShowing == true"};
    if (!kind.openedLine.empty()) expected.push_back(kind.openedLine);
    if (kind.rewarded) expected.push_back("[reward]");
    expected.push_back(kind.requestsBeforeClosedEvent ? "[closed] loads=1" : "[closed] loads=0");
    expected.push_back(kind.closedLine);
    EXPECT_EQ(w.s.statuses(), expected);
    EXPECT_FALSE(m.*kind.onScreen);

    // The paid value reached analytics; the shown ad went with the next request for the slot.
    const auto paid = PaidEvents(w.s);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].name, "adValue.CurrencyCode = USD");
    EXPECT_EQ(paid[0].parameters,
              (engine::EventParameters{{", adValue.Value = 12500", kind.paidPrefix + kind.id}}));
    EXPECT_TRUE(shown->destroyed());
    const auto loads = w.s.calls_with(kind.loadCall);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].rfind(kind.loadCall + "\"" + kind.id + "\", {})", 0), 0u) << loads[0];
    // Long enough for the load requested at closing to complete and fill the slot again.
    w.s.h.run_seconds(0.6);
    ASSERT_TRUE(kind.slot0(m));
    // Comparing addresses is sound because shown still owns the old ad, so the new one cannot have
    // been given the same memory.
    EXPECT_NE(kind.slot0(m), shown);
    EXPECT_TRUE(kind.slot0(m)->can_show());
  }
}

TEST(AdmobManagerFullScreen, PaidValueKeepsTheLowerThirtyTwoBitsAsASignedNumber) {
  struct Value {
    // An absent value stands for an ad that reports being paid without saying how much.
    std::optional<engine::AdValue> value;
    std::string name, amount;  // empty name: no event, the null-value line instead
  };
  // 4294967303 is 2^32 + 7, so its lower 32 bits give 7. 4294967295 is 2^32 - 1, with all 32 bits
  // set, which reads as -1 when signed. 500 fits and comes through unchanged.
  const Value values[] = {
      {engine::AdValue{"USD", 500, engine::AdValue::Precision::Precise}, "adValue.CurrencyCode = USD", "500"},
      {engine::AdValue{"EUR", 4294967303LL, engine::AdValue::Precision::Estimated},
       "adValue.CurrencyCode = EUR", "7"},
      {engine::AdValue{"JPY", 4294967295LL, engine::AdValue::Precision::Unknown},
       "adValue.CurrencyCode = JPY", "-1"},
      {std::nullopt, "", ""},
  };
  for (const Kind& kind : Kinds()) {
    for (const Value& v : values) {
      SCOPED_TRACE(testing::Message() << kind.name << " " << (v.value ? v.value->to_string() : "absent"));
      // Each pairing of kind and value gets its own scene, so an event or a log line from an
      // earlier value cannot be counted for this one.
      Watched w(kind);
      engine::MobileAdsSdk::ShowSettings settings;
      settings.paid_value = v.value;
      w.s.sdk().set_show_settings(kind.format, settings);
      w.show();
      w.s.h.run_frames(2);

      const auto paid = PaidEvents(w.s);
      // With no value the event is dropped and the log line takes its place; the count of 1 also
      // shows that the paid handler ran once.
      if (v.name.empty()) {
        EXPECT_TRUE(paid.empty());
        EXPECT_EQ(w.s.h.log().count("AdValue is null in OnAdPaid callback."), 1);
      } else {
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(paid[0].name, v.name);
        EXPECT_EQ(paid[0].parameters,
                  (engine::EventParameters{{", adValue.Value = " + v.amount, kind.paidPrefix + kind.id}}));
      }
    }
  }
}

TEST(AdmobManagerFullScreen, SlotNotReadyFailsAtOnceAndRequestsALoadForTheNextShow) {
  struct Case {
    // A reference into the kinds vector below, which is declared before the cases and so outlives
    // them.
    const Kind& kind;
    bool withFailed;
    std::vector<std::string> lines;
  };
  const auto kinds = Kinds();
  const Case cases[] = {
      {kinds[0], true, {"Interstitial ad 0 is not ready yet."}},
      {kinds[1], true, {"[failed] loads=0"}},
      {kinds[2], true, {"[failed] loads=0"}},
      {kinds[2], false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind.name << (c.withFailed ? "" : ", no failure callback"));
    Watched w(c.kind);
    auto& m = w.m();
    const auto loaded = c.kind.slot0(m);
    ASSERT_TRUE(loaded);
    // Empties the slot through the manager. The whole call list is then the ad's own destroy(),
    // which shows that destroying does not request a replacement; that is left to the refused
    // show.
    c.kind.destroy(m, 0);
    EXPECT_EQ(w.s.sdk().calls(), std::vector<std::string>{loaded->label() + ".destroy()"});
    EXPECT_FALSE(c.kind.slot0(m));

    w.s.forget();
    // An empty callback must be tolerated by the manager, since calling an empty std::function
    // throws.
    c.kind.show(m, 0, w.reward, c.withFailed ? w.failed : nullptr);
    EXPECT_EQ(w.s.statuses(), c.lines);
    EXPECT_EQ(w.s.count_calls(c.kind.loadCall), 1);
    EXPECT_FALSE(m.*c.kind.onScreen);

    // Nothing waits for the load; a later show finds the ad.
    w.s.h.run_seconds(0.6);
    w.s.forget();
    // No frame runs after this call, so both the flag and "[shown]" must already be in place when
    // it returns.
    c.kind.show(m, 0, w.reward, w.failed);
    EXPECT_TRUE(m.*c.kind.onScreen);
    EXPECT_EQ(w.s.statuses(), std::vector<std::string>{"[shown]"});
  }
}

TEST(AdmobManagerFullScreen, IndexOutsideTheSlotsRequestsNothing) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    Watched w(kind);
    auto& m = w.m();
    // The index is past the scene's slots. The call list is checked at the very end for the show
    // and destroy calls; here the refusal is seen through the log lines.
    kind.request(m, 3);
    EXPECT_EQ(w.s.statuses(), kind.requestOutOfRangeLines);

    w.s.forget();
    w.show(5);
    std::vector<std::string> expected;
    // Turns the table's short mark into the text the callback really writes; zero loads means that
    // an index outside the slots is reported without asking for an ad.
    for (const auto& line : kind.showOutOfRangeLines)
      expected.push_back(line == "[failed]" ? "[failed] loads=0" : line);
    EXPECT_EQ(w.s.statuses(), expected);

    w.s.forget();
    kind.destroy(m, 5);
    kind.destroy(m, -1);
    w.show(-1);
    // Compares the number of lines and not their text, because a line may quote the index. The two
    // destroy calls share this log, so the equal count also shows that they wrote nothing.
    EXPECT_EQ(w.s.statuses().size(), expected.size()) << "-1 is as far outside as 5";
    EXPECT_TRUE(w.s.sdk().calls().empty());
    EXPECT_TRUE(kind.slot0(m)) << "slot 0 untouched";
  }
}

TEST(AdmobManagerFullScreen, RefusedWhileTheAppOpenAdIsOnScreen) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    Watched w(kind);
    auto& m = w.m();
    // Takes the screen with an ad of a fourth format. The busy check has to cover it too, although
    // the flag of the kind under test is still false.
    m.ShowAppOpenAdIfAvailable();
    w.s.h.run_frames(2);
    ASSERT_TRUE(m.isShowingAppopen);
    w.s.forget();
    w.show();
    w.s.h.run_frames(2);
    EXPECT_EQ(w.s.statuses(), std::vector<std::string>{"AnyFullScreenAdShowing == true"});
    // Not even can_show() is asked, so the busy check comes before the look at the slot's ad. The
    // failure callback does not run either, as its line would be in the log.
    EXPECT_TRUE(w.s.sdk().calls().empty());
    EXPECT_FALSE(m.*kind.onScreen);
  }
}

TEST(AdmobManagerFullScreen, LoadErrorAndEmptyResultLeaveTheSlotEmptyWithoutRetry) {
  for (const Kind& kind : Kinds()) {
    for (bool empty : {false, true}) {
      SCOPED_TRACE(testing::Message() << kind.name << (empty ? ", empty result" : ", load error"));
      Watched w(kind);
      auto& m = w.m();
      engine::MobileAdsSdk::LoadSettings settings;
      if (empty)
        settings.empty_result = true;
      else
        settings.error = engine::AdError{engine::AdError::kNetworkError, "Network error."};
      w.s.sdk().set_load_settings(kind.format, settings);
      // The preloaded ad is still in the slot at this point, so the next check shows that the
      // request itself removes it, long before the load fails.
      kind.request(m, 0);
      EXPECT_FALSE(kind.slot0(m)) << "a request empties the slot first";
      // Waits well past the end of the load, so that a repeated request would show up in the count
      // of 1 below.
      w.s.h.run_seconds(3.0);

      EXPECT_EQ(w.s.statuses(), std::vector<std::string>{empty ? kind.emptyResultLine : kind.loadErrorLine});
      EXPECT_FALSE(kind.slot0(m));
      EXPECT_EQ(w.s.count_calls(kind.loadCall), 1);
    }
  }
}

TEST(AdmobManagerFullScreen, FailedToOpenIsHandledLikeACloseWithoutCallbacks) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    Watched w(kind);
    auto& m = w.m();
    engine::MobileAdsSdk::ShowSettings settings;
    settings.error = engine::AdError{engine::AdError::kShowFailed, "Show failed."};
    w.s.sdk().set_show_settings(kind.format, settings);
    w.show();
    // The failure arrives with a later frame, so the manager counts the ad as showing until the
    // handler clears the flag.
    EXPECT_TRUE(m.*kind.onScreen);
    w.s.h.run_frames(2);

    // Neither "[reward]" nor "[failed]" may appear: the failure callback belongs to shows refused
    // at once, not to ads the SDK accepted and then could not open.
    EXPECT_EQ(w.s.statuses(),
              (std::vector<std::string>{
                  "[shown]", kind.requestsBeforeClosedEvent ? "[closed] loads=1" : "[closed] loads=0",
                  kind.failedToOpenLine}));
    EXPECT_FALSE(m.*kind.onScreen);
    EXPECT_EQ(w.s.count_calls(kind.loadCall), 1);
  }
}

// The facade asks for a new ad when it finds the slot's ad already shown. The ad on screen (or about to
// report that it failed to open) must still close through its handlers, or its kind would stay marked as
// showing.
TEST(AdmobManagerFullScreen, RequestWhileTheSlotsAdIsUpLetsItCloseThroughItsHandlers) {
  for (const Kind& kind : Kinds()) {
    for (bool failsToOpen : {false, true}) {
      SCOPED_TRACE(testing::Message() << kind.name << (failsToOpen ? ", fails to open" : ", on screen"));
      Watched w(kind);
      auto& m = w.m();
      if (failsToOpen) {
        engine::MobileAdsSdk::ShowSettings settings;
        settings.error = engine::AdError{engine::AdError::kShowFailed, "Show failed."};
        w.s.sdk().set_show_settings(kind.format, settings);
      }
      const auto shown = kind.slot0(m);
      w.show();
      // In the failing case no frame runs here, so the failure report is still pending when the
      // request below arrives. In the other case the ad is really on screen.
      if (!failsToOpen) w.s.h.run_frames(2);
      kind.request(m, 0);
      // The request loads a replacement but leaves the current ad alone; destroying it here would
      // cut off the event that clears the showing flag.
      EXPECT_FALSE(shown->destroyed());
      EXPECT_EQ(w.s.count_calls(kind.loadCall), 1);

      // Lets the replacement arrive while the first ad is still up, so the close handler meets a
      // slot that already holds a different ad.
      w.s.h.run_seconds(0.6);
      if (!failsToOpen) w.s.sdk().close_current();
      w.s.h.run_frames(2);
      EXPECT_FALSE(m.*kind.onScreen);
      EXPECT_EQ(w.s.h.log().count(failsToOpen ? kind.failedToOpenLine : kind.closedLine), 1);
      EXPECT_FALSE(w.s.facade().BlackBackgroundImage->active_self());

      // Nothing is stuck: once the close handler's ad is in, the next show goes through.
      w.s.sdk().set_show_settings(kind.format, {});
      w.s.h.run_seconds(0.6);
      w.s.forget();
      w.show();
      EXPECT_EQ(w.s.statuses(), std::vector<std::string>{"[shown]"});
    }
  }
}

TEST(AdmobManagerFullScreen, OfTwoRunningRequestsTheLastToCompleteHoldsTheSlot) {
  for (bool firstIsSlower : {true, false}) {
    SCOPED_TRACE(firstIsSlower ? "first completes last" : "second completes last");
    Watched w(Kinds()[1]);
    auto& m = w.m();
    m.DestroyRewardedlAd(0);
    engine::MobileAdsSdk::LoadSettings slow, fast;
    slow.latency_seconds = 1.0;
    fast.latency_seconds = 0.2;
    // Settings are changed before each request, so each load carries its own latency: 1.0 s
    // against 0.2 s, started in the same frame.
    w.s.sdk().set_load_settings(AdFormat::Rewarded, firstIsSlower ? slow : fast);
    m.RequestAndLoadRewardedAd(0);
    w.s.sdk().set_load_settings(AdFormat::Rewarded, firstIsSlower ? fast : slow);
    m.RequestAndLoadRewardedAd(0);
    w.s.h.run_seconds(1.2);

    const auto loads = w.s.calls_with("load_rewarded(");
    ASSERT_EQ(loads.size(), 2u);
    // If the first request is the slower one, the last load to complete is entry 0, otherwise
    // entry 1. The label is the text after the last space of the recorded call.
    const std::string last = loads[firstIsSlower ? 0 : 1];
    ASSERT_TRUE(m._rewardedAd[0]);
    EXPECT_EQ(m._rewardedAd[0]->label(), last.substr(last.rfind(' ') + 1));
  }
}

// Low memory and missing unit arrays: one line (or none) and nothing reaches the SDK.
TEST(AdmobManagerFullScreen, RefusalsWriteTheirLineAndRunNoCallback) {
  const std::string low = "LowRAM so returning without destroy banner";
  struct Op {
    const char* name;
    std::function<void(AdmobManager&, Callback, Callback)> run;
    // Expected log lines for each refusal, compared as whole lists. An empty list demands silence,
    // as for the banner show or an interstitial request without units.
    std::vector<std::string> lowRam, noUnits;
  };
  const Op ops[] = {
      {"banner show", [](AdmobManager& m, Callback, Callback) { m.Show_BannerAd(0); }, {}, {}},
      {"interstitial request",
       [](AdmobManager& m, Callback, Callback) { m.RequestAndLoadInterstitialAd(0); },
       {low},
       {}},
      {"interstitial show",
       [](AdmobManager& m, Callback, Callback) { m.ShowInterstitialAd(0); },
       {low},
       {"_InterstitialAdUnit is Null"}},
      {"interstitial destroy",
       [](AdmobManager& m, Callback, Callback) { m.DestroyInterstitialAd(0); },
       {low},
       {"_InterstitialAdUnit is Null"}},
      {"rewarded request",
       [](AdmobManager& m, Callback, Callback) { m.RequestAndLoadRewardedAd(0); },
       {low},
       {"_RewardedAdUnit is Null"}},
      {"rewarded show",
       [](AdmobManager& m, Callback r, Callback f) { m.ShowRewardedAd(0, r, f); },
       {low},
       {"_RewardedAdUnit is Null"}},
      {"rewarded destroy",
       [](AdmobManager& m, Callback, Callback) { m.DestroyRewardedlAd(0); },
       {low},
       {"_RewardedAdUnit is Null"}},
      {"rewarded interstitial request",
       [](AdmobManager& m, Callback, Callback) { m.RequestAndLoadRewarded_InterstitalAd(0); },
       {low},
       {"_RewardedInterstitalAdUnit is Null"}},
      {"rewarded interstitial show",
       [](AdmobManager& m, Callback r, Callback f) { m.ShowRewardedInterstitalAd(0, r, f); },
       {low},
       {"_RewardedInterstitalAdUnit is Null"}},
      {"rewarded interstitial destroy",
       [](AdmobManager& m, Callback, Callback) { m.DestroyRewarded_InterstitalAd(0); },
       {low},
       {"_RewardedInterstitalAdUnit is Null"}},
  };

  // On a small device; the loading scene, so the set-up's app-open ad would be shown if it could be.
  {
    // Lives in its own block so that this scene is gone before the next one is built.
    AdsScene small;
    Options lowRam;
    lowRam.scene = 0;
    // One megabyte short of 1 GB, the closest whole value that still counts as low memory here.
    lowRam.memoryMb = 1023;
    lowRam.configure = [](AdmobManager& m) { m.StopShowingAdsOnLowEndDevices = true; };
    small.start(lowRam);
    small.h.run_seconds(1.0);
    EXPECT_EQ(small.h.log().count(low), 1) << "the set-up's app-open ad arrived and was refused";
    EXPECT_EQ(small.sdk().showing(), nullptr);
    for (const Op& op : ops) {
      SCOPED_TRACE(std::string("low memory: ") + op.name);
      small.forget();
      // Both callbacks write to the log that is compared next, so running either of them would
      // break the match.
      op.run(
          small.manager(), [] { engine::Log::debug("[reward]"); }, [] { engine::Log::debug("[failed]"); });
      small.h.run_frames(1);
      EXPECT_EQ(small.statuses(), op.lowRam);
      EXPECT_TRUE(small.sdk().calls().empty());
    }
    small.forget();
    small.manager().LoadAppOpenAd();
    small.manager().ShowAppOpenAdIfAvailable();
    small.manager().DestroyAppOpenAd();
    // Three calls give four lines: loading announces itself before the memory check refuses it,
    // while showing and destroying write just the refusal.
    EXPECT_EQ(small.statuses(), (std::vector<std::string>{"Loading app open ad.", low, low, low}));
    EXPECT_TRUE(small.sdk().calls().empty());
  }

  // One scene at a time: the facade's instance is shared.
  AdsScene none;
  Options noUnits;
  // Clears the arrays before the manager starts, so the slots are set up from empty lists. The
  // banner units stay in place.
  noUnits.configure = [](AdmobManager& m) {
    m._InterstitialAdUnit.clear();
    m._RewardedAdUnit.clear();
    m._RewardedInterstitalAdUnit.clear();
  };
  none.start(noUnits);
  none.settle();
  EXPECT_EQ(none.count_calls("load_interstitial("), 0);
  for (const Op& op : ops) {
    // The banner units were not cleared, so a banner show would not be refused for missing units
    // in this scene.
    if (std::string(op.name) == "banner show") continue;
    SCOPED_TRACE(std::string("no units: ") + op.name);
    none.forget();
    op.run(
        none.manager(), [] { engine::Log::debug("[reward]"); }, [] { engine::Log::debug("[failed]"); });
    none.h.run_frames(1);
    EXPECT_EQ(none.statuses(), op.noUnits);
    EXPECT_TRUE(none.sdk().calls().empty());
  }
}

}  // namespace
