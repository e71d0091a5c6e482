// Start-up of the ad manager: ad unit ids, the low-memory rule, the remote-configuration gate, consent, SDK
// initialisation, the preload of the full-screen slots and status logging.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/ads/AdmobManagerTestScene.h"

// GCC 12 at -O3 reports the strings and optionals inside these brace-initialised case tables as "maybe used
// uninitialized" (a false positive of that compiler, gone in GCC 13); the tables are fully initialised.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

using adtest::AdsScene;
using adtest::Options;
using engine::ConsentStatus;

// The SDK calls that tell how far start-up went, in order.
std::vector<std::string> StartupCalls(AdsScene& s) {
  // Other calls, such as ad loads, are left out, so the expected lists stay the same whatever is
  // being loaded in between.
  std::vector<std::string> out;
  for (const auto& c : s.sdk().calls())
    for (const char* prefix :
         {"initialize(", "gather_consent(", "set_request_configuration(", "subscribe_app_state("})
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

TEST(AdmobManagerStartup, EverySlotGetsTheSampleIdInTestModeAndItsTrimmedIdOtherwise) {
  struct Case {
    bool testMode;
    std::vector<std::string> banner, interstitial, rewarded, rewardedInterstitial;
    std::string appOpen;
  };
  // In test mode the lists are as long as the unit arrays, 3, 2, 1 and 1, with one id repeated
  // across a format's slots; outside it each slot keeps its own.
  const Case cases[] = {
      {true,
       std::vector<std::string>(3, "ca-app-pub-3940256099942544/6300978111"),
       std::vector<std::string>(2, "ca-app-pub-3940256099942544/1033173712"),
       {"ca-app-pub-3940256099942544/5224354917"},
       {"ca-app-pub-3940256099942544/5354046379"},
       "ca-app-pub-3940256099942544/9257395921"},
      {false,
       {"unit/banner-0", "unit/b1", "unit/b 2"},
       {"unit/i0", "unit/i1"},
       {"unit/r0"},
       {"unit/ri0"},
       "unit/open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.testMode ? "test mode" : "real ids");
    AdsScene s;
    Options o;
    o.testMode = c.testMode;
    // Runs before the manager reads its units. Banner 0 is left as the scene sets it, which is why
    // "unit/banner-0" is expected without being written here.
    o.configure = [](AdmobManager& m) {
      m._BannerAdUnit[1].ANDROID = "\t unit/b1 \n";
      m._BannerAdUnit[2].ANDROID = " unit/b 2 ";  // only the ends are trimmed
      // The second text of each pair must not be used: the first one is empty of nothing but
      // spaces to trim, and "ios/ignored" must never reach an id list.
      m._InterstitialAdUnit = {{" unit/i0", ""}, {"unit/i1  ", "ios/ignored"}};
      m._RewardedAdUnit = {{"unit/r0", ""}};
      m._RewardedInterstitalAdUnit = {{"\tunit/ri0\t", ""}};
      m._AppOpenAdUnit = {"  unit/open ", ""};
    };
    s.start(o);
    auto& m = s.manager();

    EXPECT_EQ(m._BannerAdId, c.banner);
    EXPECT_EQ(m.InterstitialAdId, c.interstitial);
    EXPECT_EQ(m.RewardedAdId, c.rewarded);
    EXPECT_EQ(m.RewardedInterstitialAdId, c.rewardedInterstitial);
    EXPECT_EQ(m._AppOpenAdId, c.appOpen);
    // The slot arrays take the unit arrays' lengths, empty and clear.
    EXPECT_EQ(m._bannerViews.size(), 3u);
    EXPECT_EQ(m._bannerLoaded, AdmobManager::Flags(3, 0));
    EXPECT_EQ(m._bannerShowing, AdmobManager::Flags(3, 0));
    EXPECT_EQ(m._bannerShowingForAllADs, AdmobManager::Flags(3, 0));
    EXPECT_EQ(m._interstitialAd.size(), 2u);
    EXPECT_EQ(m._rewardedAd.size(), 1u);
    EXPECT_EQ(m._rewardedInterstitialAd.size(), 1u);
    // The app-open set-up asks for an ad at once, with the id in use.
    EXPECT_EQ(s.calls_with("load_app_open"),
              std::vector<std::string>{"load_app_open(\"" + c.appOpen + "\", {}) -> app_open#1"});

    s.settle();
    // In test mode two slots share the id and each is requested in two passes, so 2 x 2 = 4 loads
    // match. Otherwise the id belongs to slot 1 alone and is requested once.
    EXPECT_EQ(s.calls_with("load_interstitial(\"" + c.interstitial[1] + "\"").size(), c.testMode ? 4u : 1u)
        << "test mode preloads twice, and both slots share the sample id";
  }
}

TEST(AdmobManagerStartup, LowMemoryRuleSwitchesAdsOffBelowTheThreshold) {
  struct Case {
    bool stop;
    int minGb;
    int memoryMb;
    bool low;
  };
  // The limit is minGb x 1024 MB, and a device exactly at the limit keeps its ads: 1023 is low for
  // 1 GB, 1024 is not. 3000000 x 1024 is 3072000000, which 32 signed bits would wrap to a negative
  // number, so 4096 MB would wrongly pass.
  const Case cases[] = {
      {true, 1, 1023, true},  {true, 1, 1024, false},      {false, 1, 512, false}, {true, 2, 2047, true},
      {true, 2, 2048, false}, {true, 3000000, 4096, true},  // the product does not overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stop=" << c.stop << " min=" << c.minGb << " GB, " << c.memoryMb
                                    << " MB");
    AdsScene s;
    Options o;
    o.memoryMb = c.memoryMb;
    // With consent still open, initialisation has to wait for the consent flow. A small device
    // that never starts the flow therefore never initialises either.
    o.consentBefore = ConsentStatus::Unknown;
    o.configure = [&c](AdmobManager& m) {
      m.StopShowingAdsOnLowEndDevices = c.stop;
      m.minRamSize_GB = c.minGb;
    };
    s.start(o);
    s.settle();
    auto& m = s.manager();

    EXPECT_EQ(m.lowRam, c.low);
    // The amount is stored in megabytes as reported, even when the rule is switched off.
    EXPECT_EQ(m.deviceRam, static_cast<float>(c.memoryMb));
    EXPECT_EQ(s.count_calls("gather_consent("), c.low ? 0 : 1);
    EXPECT_EQ(s.count_calls("initialize("), c.low ? 0 : 1);
    // The set-up's app-open request went out before the rule ran; on a small device it is the only one.
    EXPECT_EQ(s.count_calls("load_app_open("), c.low ? 1 : 2);
    EXPECT_EQ(s.count_calls("load_interstitial("), c.low ? 0 : 1);
    if (c.low) {
      EXPECT_FALSE(m.isShowingAppopen) << "the set-up's app-open ad is never shown";
    }
  }
}

TEST(AdmobManagerStartup, RemoteConfigurationGateStopsStartUpOutsideTestMode) {
  struct Case {
    bool useRemoteConfig;
    bool testMode;
    bool closed;
  };
  // The gate needs both conditions: remote configuration on and test mode off. The two open cases
  // each change one of them.
  for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    SCOPED_TRACE(testing::Message() << "remote=" << c.useRemoteConfig << " test=" << c.testMode);
    AdsScene s;
    Options o;
    o.testMode = c.testMode;
    o.configure = [&c](AdmobManager& m) { m._UseRemoteConfig = c.useRemoteConfig; };
    s.start(o);
    auto& m = s.manager();

    if (c.closed) {
      // The two settings calls are made before the gate is reached, and nothing follows them: no
      // app-open request, no consent flow and no initialisation.
      EXPECT_EQ(s.statuses(), std::vector<std::string>{"Import Firebase RemoteConfig"});
      EXPECT_EQ(s.sdk().calls(), (std::vector<std::string>{"set_app_pause_on_background(true)",
                                                           "set_raise_events_on_main_thread(true)"}));
      EXPECT_TRUE(m._BannerAdId.empty());
      EXPECT_TRUE(m._bannerViews.empty());
      EXPECT_TRUE(m.InterstitialAdId.empty());
      // Without slots, a banner call is refused with an error line and the SDK is never reached.
      s.forget();
      m.Show_BannerAd(0);
      EXPECT_EQ(s.h.log().error_lines(),
                std::vector<std::string>{"Banner slot 0 does not exist: there are 0 banner slots"});
      EXPECT_TRUE(s.sdk().calls().empty());
    } else {
      EXPECT_FALSE(s.h.log().contains("Import Firebase RemoteConfig"));
      EXPECT_EQ(m._BannerAdId.size(), 3u);
      EXPECT_EQ(s.count_calls("initialize("), 1);
    }

    // Clears the banner error of the closed case, so that the error list at the end holds just the
    // line from JsonDataUpdate.
    s.forget();
    m.RemoteConfigUpdate();
    EXPECT_EQ(s.statuses(),
              c.closed ? std::vector<std::string>{"Import Firebase RemoteConfig Or Check if TextMode "
                                                  "is Active"}
                       : std::vector<std::string>{});
    // Written always, as an error.
    m.JsonDataUpdate();
    EXPECT_EQ(s.h.log().error_lines(), std::vector<std::string>{"Import Firebase RemoteConfig"});
  }
}

TEST(AdmobManagerStartup, ConsentDecidesWhetherAndWhenTheSdkIsInitialised) {
  // The request configuration follows directly after initialize() wherever the SDK is initialised,
  // so the text is shared by the expected lists.
  const std::string kConfig =
      "set_request_configuration(child_directed=false, under_age_of_consent=false, "
      "publisher_first_party_id=true)";
  const std::vector<std::string> kFlowThenInit = {"gather_consent()", "initialize()", kConfig,
                                                  "subscribe_app_state()"};
  struct Case {
    const char* name;
    ConsentStatus before;
    engine::MobileAdsSdk::ConsentOutcome outcome;
    bool controller;
    std::vector<std::string> calls;
    std::string consentLine;
  };
  // Consent obtained earlier lets initialisation go first, and the flow still runs without
  // starting it again. In the other cases the status after the flow decides: an error with
  // NotRequired still initialises, while Required or Unknown stops there.
  const Case cases[] = {
      {"already obtained",
       ConsentStatus::Obtained,
       {ConsentStatus::Obtained, std::nullopt},
       true,
       {"initialize()", kConfig, "gather_consent()", "subscribe_app_state()"},
       "Google Mobile Ads consent updated."},
      {"obtained by the flow",
       ConsentStatus::Unknown,
       {ConsentStatus::Obtained, std::nullopt},
       true,
       kFlowThenInit,
       "Google Mobile Ads consent updated."},
      {"refused",
       ConsentStatus::Unknown,
       {ConsentStatus::Required, std::nullopt},
       true,
       {"gather_consent()"},
       "Google Mobile Ads consent updated."},
      {"error, consent not required",
       ConsentStatus::Unknown,
       {ConsentStatus::NotRequired, std::string("Form unavailable")},
       true,
       kFlowThenInit,
       "Failed to gather consent with error: Form unavailable"},
      {"error, no consent",
       ConsentStatus::Unknown,
       {ConsentStatus::Unknown, std::string("network down")},
       true,
       {"gather_consent()"},
       "Failed to gather consent with error: network down"},
      {"no controller in the scene",
       ConsentStatus::Unknown,
       {ConsentStatus::NotRequired, std::nullopt},
       false,
       kFlowThenInit,
       "Google Mobile Ads consent updated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsScene s;
    Options o;
    o.consentBefore = c.before;
    o.consentOutcome = c.outcome;
    o.consentController = c.controller;
    s.start(o);
    s.settle();

    EXPECT_EQ(StartupCalls(s), c.calls);
    EXPECT_EQ(s.h.log().count(c.consentLine), 1);
    EXPECT_EQ(s.h.log().count("Google Mobile Ads gathering consent."), 1);
    // A list with just gather_consent() has size 1 and means that start-up stopped; each longer
    // list includes initialize().
    const bool initialised = c.calls.size() > 1;
    // The optional has three states: empty before initialisation or after a failure, false while
    // it is running, true once it has completed.
    EXPECT_EQ(AdmobManager::_isInitialized, initialised ? std::optional<bool>(true) : std::nullopt);
    EXPECT_EQ(s.h.log().count("Google Mobile Ads Initializing."), initialised ? 1 : 0);
    // Without initialisation nothing is preloaded and app states are not followed.
    EXPECT_EQ(s.count_calls("load_interstitial("), initialised ? 1 : 0);
    EXPECT_EQ(s.count_calls("load_rewarded_interstitial("), initialised ? 1 : 0);
  }
}

TEST(AdmobManagerStartup, InitialisationWithoutAStatusFailsYetPreloadsAndMayBeRetried) {
  struct Case {
    const char* name;
    bool succeeds;
    // Initialisation ends at 0.5 s. Consent arriving at 0.2 s finds it still running and starts
    // nothing; arriving at 1.0 s, after the failure has emptied the state, it starts a second
    // attempt.
    double consentDelay;  // a late consent completion initialises again after a failure
    std::optional<bool> state;
    // The app-open count is one higher than the number of initialisations: one request comes from
    // the set-up and one from each completion, whether it succeeded or failed.
    int initializeCalls, preloads, appOpenLoads;
  };
  const Case cases[] = {
      {"succeeds", true, 0.5, true, 1, 1, 2},
      {"fails", false, 0.2, std::nullopt, 1, 1, 2},
      {"fails, consent completes later", false, 1.0, std::nullopt, 2, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsScene s;
    // Both settings must be made before start(), because the scene begins initialisation and the
    // consent flow while it starts.
    s.sdk().set_initialization_succeeds(c.succeeds);
    s.sdk().set_consent_delay(c.consentDelay);
    s.start();
    EXPECT_EQ(AdmobManager::_isInitialized, std::optional<bool>(false)) << "running";
    // Covers the second attempt as well: it starts at about 1.0 s, and its preload must have
    // finished before the loads are counted.
    s.h.run_seconds(6.0);

    EXPECT_EQ(AdmobManager::_isInitialized, c.state);
    EXPECT_EQ(s.h.log().count(c.succeeds ? "Google Mobile Ads initialization complete."
                                         : "Google Mobile Ads initialization failed."),
              c.initializeCalls);
    EXPECT_EQ(s.count_calls("initialize("), c.initializeCalls);
    EXPECT_EQ(s.count_calls("load_interstitial("), c.preloads);
    EXPECT_EQ(s.count_calls("load_rewarded("), c.preloads);
    EXPECT_EQ(s.count_calls("load_app_open("), c.appOpenLoads);
    // App state changes are followed once, however often initialisation completed.
    EXPECT_EQ(s.count_calls("subscribe_app_state("), 1);
    s.forget();
    // A second subscription would repeat the line, so the count of 1 checks the handler itself and
    // not just the recorded call.
    s.h.pause();
    s.h.run_frames(2);
    EXPECT_EQ(s.h.log().count("App State changed to : Background"), 1);
  }
}

TEST(AdmobManagerStartup, PreloadRequestsOneSlotPerRealSecondAndStartsTwiceInTestMode) {
  struct Request {
    std::string kind;
    double at;
  };
  struct Case {
    bool testMode;
    std::vector<Request> requests;
  };
  // Consent is settled, so initialisation starts with the scene (real time 0) and completes at 0.5 s.
  const Case cases[] = {
      {false, {{"interstitial", 1.5}, {"interstitial", 2.5}, {"rewarded", 3.5}}},
      {true,
       {{"interstitial", 1.0},
        {"interstitial", 1.5},
        {"interstitial", 2.0},
        {"interstitial", 2.5},
        {"rewarded", 3.0},
        {"rewarded", 3.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.testMode ? "test mode" : "real ids");
    AdsScene s;
    Options o;
    o.testMode = c.testMode;
    o.configure = [](AdmobManager& m) {
      m._InterstitialAdUnit = {{"unit/i0", ""}, {"unit/i1", ""}};
      m._RewardedAdUnit = {{"unit/r0", ""}};
      // An empty array must cost no waiting time: the sequence has to end right after the rewarded
      // request.
      m._RewardedInterstitalAdUnit = {};
    };
    s.start(o);

    std::vector<Request> seen;
    std::vector<std::string> interstitialLoads;
    double lastRequest = 0.0;
    double sequencesEnded = -1.0;
    // Index of the first call not yet looked at. The list just grows during the loop, so each call
    // is examined once and stamped with the time of its own frame.
    std::size_t read = 0;
    // Steps of one frame give the request times; at 0.02 s a frame, 300 frames cover 6 s, well
    // past the last request at 3.5 s.
    for (int frame = 0; frame < 300; ++frame) {
      s.h.run_frames(1);
      const double now = s.h.engine().clock().real_time;
      const auto& calls = s.sdk().calls();
      for (; read < calls.size(); ++read) {
        // The order of the names does not matter, since the parenthesis in the prefix keeps
        // "load_rewarded(" from matching a rewarded interstitial load.
        for (const char* kind : {"interstitial", "rewarded_interstitial", "rewarded"}) {
          const std::string prefix = std::string("load_") + kind + "(";
          if (calls[read].rfind(prefix, 0) != 0) continue;
          seen.push_back({kind, now});
          lastRequest = now;
          if (std::string(kind) == "interstitial")
            interstitialLoads.push_back(calls[read].substr(calls[read].rfind(' ') + 1));
          break;
        }
      }
      // Records the first moment without a running sequence. Waiting for a first request is
      // necessary because before initialisation completes there may be no sequence yet, which
      // would look like the end.
      if (sequencesEnded < 0 && !seen.empty() && s.h.engine().running_sequence_count() == 0)
        sequencesEnded = now;
    }

    ASSERT_EQ(seen.size(), c.requests.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].kind, c.requests[i].kind);
      // The tolerance is one and a half frames, since a request can go out only on a frame
      // boundary.
      EXPECT_NEAR(seen[i].at, c.requests[i].at, 0.03);
    }
    EXPECT_NEAR(sequencesEnded, lastRequest + 0.02, 1e-6) << "one frame after the last request";

    // In test mode every slot is requested twice; the load that completed last holds the slot.
    auto& m = s.manager();
    ASSERT_TRUE(m._interstitialAd[0]);
    ASSERT_TRUE(m._interstitialAd[1]);
    const std::size_t perSlot = c.testMode ? 2 : 1;
    // Requests for a slot are neighbours in the list. With two per slot, slot 0 holds the load at
    // index 1 and slot 1 the one at index 3; with one per slot the indices are 0 and 1.
    EXPECT_EQ(m._interstitialAd[0]->label(), interstitialLoads[perSlot - 1]);
    EXPECT_EQ(m._interstitialAd[1]->label(), interstitialLoads[2 * perSlot - 1]);
    EXPECT_TRUE(m._rewardedAd[0]);
  }
}

TEST(AdmobManagerStartup, StatusLinesShowOnlyWithTheFacadeInDebugMode) {
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    AdsScene s;
    Options o;
    o.debugMode = debug;
    s.start(o);
    s.settle();
    if (debug) {
      const auto lines = s.statuses();
      // Asserted before the lines are read by index, so a short log ends the test instead of
      // reading past the end.
      ASSERT_GE(lines.size(), 4u);
      // The app-open set-up request, then the memory rule, consent and initialisation.
      EXPECT_EQ(lines[0], "Loading app open ad.");
      EXPECT_EQ(lines[1], "Google Mobile Ads Initializing.");
      EXPECT_EQ(lines[2], "Google Mobile Ads gathering consent.");
    } else {
      EXPECT_TRUE(s.statuses().empty());
    }
    // Error lines do not depend on debug mode, so an ordinary start must leave none in either
    // case.
    EXPECT_TRUE(s.h.log().error_lines().empty());
  }

  // A manager without any facade stays quiet too.
  AdsScene s;
  // Builds the manager without an AdsController and starts it by hand, since there is no facade
  // here to do it.
  s.h.load(1, "Main_Menu", [](engine::Engine& e) {
    auto& m = e.create_object("Ads").add_component<AdmobManager>();
    adtest::DefaultSlots(m);
    m.StartFunctions();
  });
  s.settle();
  EXPECT_EQ(s.count_calls("load_interstitial("), 2) << "test mode by default: preloaded twice";
  EXPECT_TRUE(s.statuses().empty());
}

TEST(AdmobManagerStartup, LaterDuplicateStartsItsOwnManagerAndItsLateResultsAreIgnored) {
  AdsScene s;
  s.start();
  s.settle();
  auto& first = s.manager();
  // Kept to compare with the slot at the end; a late result from the duplicate must not replace
  // this ad.
  const auto heldAppOpen = first._appOpenAd;
  ASSERT_TRUE(heldAppOpen);

  s.forget();
  s.h.engine().scenes().add(2, "Game_Play", [](engine::Engine& e) {
    auto& ads = e.create_object("Ads (gameplay)");
    auto& m = ads.add_component<AdmobManager>();
    adtest::DefaultSlots(m);
    auto& f = ads.add_component<AdsController>();
    f._admobManager = m;
    f._LoadingAdStuff._Timer_Panel = ads.create_child("Timer");
  });
  // Loading takes effect at the end of a frame, so the frames that follow are counted one by one:
  // after the first the duplicate exists and has started, after the second it is gone.
  s.h.engine().load_scene(2);
  s.h.run_frames(1);  // the new scene is built at the end of this frame
  // The duplicate's manager started: its set-up's app-open request went out and its consent flow began, but
  // initialisation is already done.
  EXPECT_EQ(s.count_calls("load_app_open("), 1);
  EXPECT_EQ(s.count_calls("gather_consent("), 1);
  // The initialisation state is static and shared by the managers, so the duplicate finds it
  // already true.
  EXPECT_EQ(s.count_calls("initialize("), 0);
  s.h.run_frames(1);
  EXPECT_FALSE(s.h.engine().find("Ads (gameplay)"));

  // Its results arrive after it is gone and change nothing.
  s.h.run_seconds(2.0);
  EXPECT_EQ(AdsController::Instance->_admobManager.get(), &first);
  EXPECT_EQ(first._appOpenAd, heldAppOpen);
  EXPECT_TRUE(s.h.log().error_lines().empty());
  EXPECT_EQ(s.count_calls("unsubscribe_app_state("), 0) << "the duplicate never subscribed";

  // The live manager unsubscribes when it goes; app state changes then reach nobody.
  s.h.engine().destroy(first.object());
  s.h.run_frames(1);
  EXPECT_EQ(s.count_calls("unsubscribe_app_state("), 1);
  s.h.pause();
  s.h.resume();
  s.h.run_frames(3);
  // The SDK still reports the change, which shows that the event was raised and simply had no
  // handler left to run.
  EXPECT_EQ(s.sdk().events().back(), "app_state(Foreground)");
  EXPECT_TRUE(s.h.log().error_lines().empty());
}

}  // namespace
