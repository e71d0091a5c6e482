#pragma once
// The loading scene's ad object for tests: the ad manager with its slots and the facade with its countdown
// panel and black backdrop, as a scene would set them up. Also small readers of what the simulated ads SDK
// was asked to do, so tests can see what a player would: which banners are on screen, which ads were shown.

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/core/Engine.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/Text.h"

namespace ads_testing {

struct AdFacadeOptions {
  std::string name = "Ads";
  bool debugMode = false;
  bool testMode = true;
  // Slot counts per kind.
  int banners = 3;
  int interstitials = 1;
  int rewarded = 1;
  int rewardedInterstitials = 1;
  // The app-open ad at start would cover the screen for its whole display time; most tests want it away.
  bool appOpenAtStartup = false;
  // Put the ad object below another object (the facade then does not survive scene loads).
  bool asChild = false;
};

// Builds the ad object in the engine's scene being built (or at once, outside a build).
inline AdsController& add_ad_facade(engine::Engine& e, const AdFacadeOptions& options = {}) {
  engine::GameObject* ads = &e.create_object(options.name);
  if (options.asChild) ads = &ads->create_child(options.name + " (child)");

  auto& manager = ads->add_component<AdmobManager>();
  for (int i = 0; i < options.banners; ++i) {
    AdmobManager::_bannerAd unit;
    unit.ANDROID = "banner-unit-" + std::to_string(i);
    unit._AdPosition = i == 0 ? engine::AdPosition::Top : engine::AdPosition::Bottom;
    manager._BannerAdUnit.push_back(unit);
  }
  manager._InterstitialAdUnit.resize(static_cast<std::size_t>(options.interstitials),
                                     {"interstitial-unit", ""});
  manager._RewardedAdUnit.resize(static_cast<std::size_t>(options.rewarded), {"rewarded-unit", ""});
  manager._RewardedInterstitalAdUnit.resize(static_cast<std::size_t>(options.rewardedInterstitials),
                                            {"rewarded-interstitial-unit", ""});
  manager.CanShowAppOpenAtStartup = options.appOpenAtStartup;

  auto& facade = ads->add_component<AdsController>();
  facade.TestMode = options.testMode;
  facade.DebugMode = options.debugMode;
  facade._admobManager = manager;
  facade.adPriority = {AdNetwork::AdMob};

  engine::GameObject& black = ads->create_child("BlackBackground");
  black.set_active(false);
  facade.BlackBackgroundImage = black;
  engine::GameObject& panel = ads->create_child("Timer_Panel");
  facade._LoadingAdStuff._Timer_Panel = panel;
  facade._LoadingAdStuff._CountdownDisplay = panel.create_child("Countdown").add_component<engine::Text>();
  engine::GameObject& backdrop = ads->create_child("Timer_BackGround");
  backdrop.set_active(false);
  facade._LoadingAdStuff._BackGround = backdrop;
  return facade;
}

inline AdsController& facade() { return *AdsController::Instance; }
inline AdmobManager& manager() { return *AdsController::Instance->_admobManager; }

// The SDK's call record from `mark` on.
class SdkCalls {
 public:
  explicit SdkCalls(engine::MobileAdsSdk& sdk) : sdk_(&sdk), mark_(sdk.calls().size()) {}

  // Starts counting afresh from now.
  void mark() { mark_ = sdk_->calls().size(); }
  std::vector<std::string> all() const {
    const auto& calls = sdk_->calls();
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, calls.size())), calls.end()};
  }
  // Calls that start with `prefix` (e.g. "load_rewarded(", "interstitial#").
  std::vector<std::string> starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& call : all())
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }
  int loads(engine::AdFormat format) const {
    return static_cast<int>(starting("load_" + std::string(engine::name(format)) + "(").size());
  }
  // Full-screen ads asked to show, by format name ("interstitial", "rewarded", "rewarded_interstitial").
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const auto& call : all()) {
      const auto dot = call.find("#");
      if (call.size() > 7 && call.ends_with(".show()") && call.rfind("banner#", 0) != 0 &&
          dot != std::string::npos)
        out.push_back(call.substr(0, dot));
    }
    return out;
  }

 private:
  engine::MobileAdsSdk* sdk_;
  std::size_t mark_;
};

// ---------------------------------------------------------------------------------------------------------
// The ad layer as the game's own scenes meet it in tests, set up so that every call the game makes leaves one
// trace in the SDK's record:
// - real ad units, so each banner slot has its own unit id ("banner-unit-<slot>");
// - every banner slot's view created, loaded and hidden before the game runs, so a hide always reaches a view
//   and a show of a hidden slot shows it;
// - the player declines consent, so the SDK is never started and nothing is preloaded behind the game's back;
// - interstitials never fill, so each interstitial the game asks for is one load request and nothing ever
//   covers the screen.

// Before the ad object is created.
inline void prepare_game_ads(engine::Engine& e) {
  auto& sdk = e.service<engine::MobileAdsSdk>();
  sdk.set_consent_outcome({engine::ConsentStatus::Required, std::nullopt});
  auto interstitials = sdk.load_settings(engine::AdFormat::Interstitial);
  interstitials.fill_rate = 0.0;
  sdk.set_load_settings(engine::AdFormat::Interstitial, interstitials);
}

inline AdsController& add_game_ad_facade(engine::Engine& e, const std::string& name = "Ads") {
  return add_ad_facade(e, {.name = name, .testMode = false});
}

// Once the ad object exists: creates every banner slot's view and hides it again. The views have loaded
// after `engine::Engine::run_seconds(kBannerViewsReady)`.
inline void prepare_banner_views() {
  for (int i = 0; i < manager()._BannerAdUnit.Length(); ++i) {
    manager().Show_BannerAd(i);
    manager().Hide_BannerAd(i);
  }
}
inline constexpr double kBannerViewsReady = 0.6;

// What the game asked of the ad layer, read back from the SDK's record: "ShowBanner <slot>" when a slot's
// banner was shown (or its view created anew), "HideBanner <slot>" when it was hidden, "ShowInterstitial 0"
// for each interstitial shown or requested. A show of a slot that is already showing has no effect and
// leaves no trace.
class GameAdCalls {
 public:
  explicit GameAdCalls(engine::MobileAdsSdk& sdk) : sdk_(&sdk), mark_(sdk.calls().size()) {}

  void mark() { mark_ = sdk_->calls().size(); }
  std::vector<std::string> since_mark() const {
    const auto& calls = sdk_->calls();
    std::map<std::string, int> slotOfView;  // "banner#4" -> slot
    std::vector<std::string> out;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const std::string& call = calls[i];
      std::optional<std::string> entry;
      if (call.rfind("create_banner_view(\"banner-unit-", 0) == 0) {
        const int slot = std::stoi(call.substr(std::string_view("create_banner_view(\"banner-unit-").size()));
        slotOfView[call.substr(call.rfind("-> ") + 3)] = slot;
        entry = "ShowBanner " + std::to_string(slot);
      } else if (call.rfind("banner#", 0) == 0) {
        const auto dot = call.find('.');
        const auto view = slotOfView.find(call.substr(0, dot));
        const std::string op = call.substr(dot + 1);
        if (view != slotOfView.end() && (op == "show()" || op == "hide()"))
          entry = (op == "show()" ? "ShowBanner " : "HideBanner ") + std::to_string(view->second);
      } else if (call.rfind("load_interstitial(", 0) == 0 ||
                 (call.rfind("interstitial#", 0) == 0 && call.ends_with(".show()"))) {
        entry = "ShowInterstitial 0";
      }
      if (entry && i >= mark_) out.push_back(*entry);
    }
    return out;
  }

 private:
  engine::MobileAdsSdk* sdk_;
  std::size_t mark_;
};

// Whether banner slot `index` is on the screen.
inline bool banner_visible(int index) {
  const auto& views = manager()._bannerViews;
  return index < views.Length() && views[index] && views[index]->visible();
}

}  // namespace ads_testing
