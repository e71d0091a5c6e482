#pragma once
// The ad manager's test scene: the facade's object with its manager, consent controller, black backdrop and
// countdown panel, and an analytics handler that has started. Real ad unit ids by default, so every SDK call
// names the slot it serves.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/ConsentController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/sdk/PlatformServices.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "tests/support/Harness.h"

namespace adtest {

struct Options {
  int scene = 1;  // 0 is the loading scene, where the first app-open ad is shown at once
  bool testMode = false;
  bool debugMode = true;
  bool consentController = true;
  // Consent already on the device, and what the flow ends with.
  engine::ConsentStatus consentBefore = engine::ConsentStatus::NotRequired;
  engine::MobileAdsSdk::ConsentOutcome consentOutcome{};
  int memoryMb = 4096;
  // Runs on the manager after the default slots are set, before start-up.
  std::function<void(AdmobManager&)> configure;
};

// Three banner slots (top, bottom, top-right) and one slot of every full-screen kind.
inline void DefaultSlots(AdmobManager& m) {
  const engine::AdPosition positions[] = {engine::AdPosition::Top, engine::AdPosition::Bottom,
                                          engine::AdPosition::TopRight};
  m._BannerAdUnit.clear();
  for (int i = 0; i < 3; ++i) {
    AdmobManager::_bannerAd unit;
    unit.ANDROID = "unit/banner-" + std::to_string(i);
    unit._AdPosition = positions[i];
    m._BannerAdUnit.push_back(unit);
  }
  m._InterstitialAdUnit = {{"unit/interstitial-0", ""}};
  m._RewardedAdUnit = {{"unit/rewarded-0", ""}};
  m._RewardedInterstitalAdUnit = {{"unit/rewarded-interstitial-0", ""}};
  m._AppOpenAdUnit = {"unit/app-open", ""};
}

// One run of the game's ad layer in a fresh engine; table cases make one each, one at a time (the facade's
// instance is process-wide).
class AdsScene {
 public:
  AdsScene() { h.engine().service<engine::AnalyticsSdk>().set_file_enabled(false); }

  engine::MobileAdsSdk& sdk() { return h.engine().service<engine::MobileAdsSdk>(); }
  AdsController& facade() { return *AdsController::Instance; }
  AdmobManager& manager() { return *AdsController::Instance->_admobManager; }
  const std::vector<engine::AnalyticsEvent>& analytics() {
    return h.engine().service<engine::AnalyticsSdk>().events();
  }

  void start(const Options& o = {}) {
    h.engine().service<engine::PlatformServices>().set_device_memory_mb(o.memoryMb);
    sdk().set_consent_status(o.consentBefore);
    sdk().set_consent_outcome(o.consentOutcome);
    h.load(o.scene, o.scene == 0 ? "Loading" : "Main_Menu", [o](engine::Engine& e) {
      auto& ads = e.create_object("Ads");
      auto& m = ads.add_component<AdmobManager>();
      DefaultSlots(m);
      if (o.consentController)
        m._consentController = ads.create_child("Consent").add_component<ConsentController>();
      if (o.configure) o.configure(m);
      auto& backdrop = ads.create_child("Backdrop");
      backdrop.set_active(false);
      auto& f = ads.add_component<AdsController>();
      f.TestMode = o.testMode;
      f.DebugMode = o.debugMode;
      f._admobManager = m;
      f.BlackBackgroundImage = backdrop;
      f._LoadingAdStuff._Timer_Panel = ads.create_child("Timer");
      e.create_object("Firebase").add_component<FirebaseAnalyticsHandler>().isInitialized = true;
    });
  }

  // Start-up done: initialised, preloaded, both app-open loads in.
  void settle() { h.run_seconds(4.6); }

  // Starts the records afresh: the log and the SDK's calls and events.
  void forget() {
    h.log().clear();
    sdk().clear_records();
  }

  std::vector<std::string> statuses() { return h.log().debug_lines(); }

  int count_calls(std::string_view prefix) {
    const auto& calls = sdk().calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
      return std::string_view(c).substr(0, prefix.size()) == prefix;
    }));
  }
  std::vector<std::string> calls_with(std::string_view fragment) {
    std::vector<std::string> out;
    for (const auto& c : sdk().calls())
      if (c.find(fragment) != std::string::npos) out.push_back(c);
    return out;
  }

  void run_until(const std::function<bool()>& done, double maxSeconds = 10.0) {
    const int frames = static_cast<int>(maxSeconds * 50.0);
    for (int i = 0; i < frames && !done(); ++i) h.run_frames(1);
    ASSERT_TRUE(done()) << "still waiting after " << maxSeconds << " s";
  }

  // The manager's full-screen events as lines in the debug log, between the status lines.
  void journal_events() {
    manager().FullScreenAd_Shown.push_back([] { engine::Log::debug("[shown]"); });
    manager().FullScreenAd_Closed.push_back([] { engine::Log::debug("[closed]"); });
  }

  engine::testing::Harness h;
};

}  // namespace adtest
