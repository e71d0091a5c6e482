/*
 * Builds the start-up scene: a progress screen, and root objects that carry the ads, analytics,
 * store services and review dialog. Each builder makes its own objects on the engine passed in,
 * adds components, and then fills their fields with the widgets and components just made, so
 * whatever a field refers to has to be created first. The builders share nothing but the engine
 * and a few constants, and the scene options reach the ads builder alone. Behaviour after that
 * belongs to the components; the code here mostly lays out and connects.
 */
#include "content/LoadingScene.h"

#include <string>
#include <utility>

#include "ads/AdNetwork.h"
#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/ConsentController.h"
#include "behaviours/LoadingProgress.h"
#include "content/UiFactory.h"
#include "frontend/PersistentObject.h"
#include "frontend/PluginManager.h"
#include "frontend/SceneLoader.h"
#include "frontend/splash.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/sdk/AdPosition.h"
#include "services/AttPermissionRequest.h"
#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseRemoteConfigHandler.h"
#include "services/GameAnalyticsInitializer.h"
#include "services/IAP_Controller.h"
#include "services/InAppReview.h"
#include "services/InAppUpdate.h"
#include "services/KestrelAdsManager.h"
#include "services/MaxMediation.h"
#include "services/MintegralRoas.h"

namespace content {

namespace {

namespace c = ui::colour;
using behaviours::LoadingProgress;
using engine::GameObject;
using engine::Handle;
using ui::Vec2;

// The game's own ad units, used when the sample units of test mode are off.
constexpr const char* kBannerTopUnit = "ca-app-pub-4718203964518320/2841097356";
constexpr const char* kBannerBottomUnit = "ca-app-pub-4718203964518320/7093518264";
constexpr const char* kBannerPanelUnit = "ca-app-pub-4718203964518320/5528164073";
// The full-screen formats have one unit each, while banners have three, told apart by their slot
// in build_ads.
constexpr const char* kInterstitialUnit = "ca-app-pub-4718203964518320/3390417826";
constexpr const char* kRewardedUnit = "ca-app-pub-4718203964518320/6159024837";
constexpr const char* kRewardedInterstitialUnit = "ca-app-pub-4718203964518320/8402716593";
constexpr const char* kAppOpenUnit = "ca-app-pub-4718203964518320/1937460285";

// Above every screen of every scene: the countdown and the backdrop behind full-screen ads.
constexpr int kAdsCanvasOrder = 1000;
// Lower than kAdsCanvasOrder (900 against 1000), so an ad countdown or backdrop covers the review
// dialog and not the reverse.
constexpr int kReviewCanvasOrder = 900;

constexpr float kLoadingSeconds = 5.0f;

// Widgets come before the loader object because LoadingProgress is handed references to them at
// the end.
void build_screen(engine::Engine& e) {
  auto& camera = e.create_object("Camera").add_component<engine::Camera>();
  // The clear colour matches the canvas background, so any part of the view the canvas leaves
  // uncovered looks the same.
  camera.set_clear(engine::CameraClear::SolidColour);
  camera.set_clear_colour(c::kBackdrop);

  GameObject& canvas = ui::canvas(e, "Canvas");
  ui::image(canvas, "Background", ui::full_screen(), c::kBackdrop);

  // Title and Tagline are children of this element, so handing the logo alone to LoadingProgress
  // takes both texts with it.
  GameObject& logo = ui::element(canvas, "Logo", ui::centre({1200.0f, 320.0f}, {0.0f, -120.0f}));
  logo.add_component<splash>();
  ui::label(logo, "Title", "HAUL ROUTE", ui::centre({1200.0f, 180.0f}, {0.0f, -40.0f}), 1.6f * ui::kTitleFont,
            c::kButton);
  ui::label(logo, "Tagline", "Every load, every road", ui::centre({1200.0f, 60.0f}, {0.0f, 100.0f}),
            ui::kBodyFont, c::kTextMuted);

  // One size for both the bar and its fill, so a fill at full size covers the bar exactly. Change
  // it here, not in one of the two calls.
  const Vec2 bar_size{900.0f, 36.0f};
  auto& bar = ui::image(canvas, "ProgressBar", ui::bottom({0.0f, -200.0f}, bar_size), c::kCard);
  auto& fill = ui::image(bar.object(), "Fill", ui::top_left({0.0f, 0.0f}, bar_size), c::kButton);
  auto& percent = ui::label(canvas, "Percent", "0%", ui::bottom({0.0f, -130.0f}, {300.0f, 50.0f}));
  ui::label(canvas, "Hint", "Loading...", ui::bottom({0.0f, -260.0f}, {600.0f, 50.0f}), ui::kSmallFont,
            c::kTextMuted);

  GameObject& loader = e.create_object("Loader");
  loader.add_component<SceneLoader>();
  // After the loader, so its first frame comes after the loader has stopped the start-up tweens.
  auto& progress = loader.add_component<LoadingProgress>();
  progress.fill = fill;
  progress.percent = percent;
  progress.logo = logo;
  progress.seconds = kLoadingSeconds;
}

// The manager, consent and facade components sit on one root and are linked in a chain: the facade
// holds the manager, and the manager holds the consent controller.
void build_ads(engine::Engine& e, const SceneOptions& options) {
  GameObject& root = e.create_object(kAdsObject);
  auto& manager = root.add_component<AdmobManager>();
  auto& consent = root.add_component<ConsentController>();
  auto& facade = root.add_component<AdsController>();

  using Banner = AdmobManager::_bannerAd;
  using Size = Banner::BannerAdSize;
  // Sets three fields by name and leaves the rest of the struct as its own defaults make it. The
  // order of the calls below decides the slot number.
  const auto banner = [](const char* unit, engine::AdPosition position, Size size) {
    Banner b;
    b.ANDROID = unit;
    b._AdPosition = position;
    b.adSize = size;
    return b;
  };
  // Slots 0 and 1 go with play and the profile screens, slot 2 with a panel.
  manager._BannerAdUnit = {banner(kBannerTopUnit, engine::AdPosition::Top, Size::Banner),
                           banner(kBannerBottomUnit, engine::AdPosition::Bottom, Size::adaptiveSize),
                           banner(kBannerPanelUnit, engine::AdPosition::Top, Size::adaptiveSize)};
  manager._InterstitialAdUnit = {AdmobManager::_InterstitialAd{kInterstitialUnit, ""}};
  manager._RewardedAdUnit = {AdmobManager::_RewardedAd{kRewardedUnit, ""}};
  manager._RewardedInterstitalAdUnit = {AdmobManager::_RewardedInterstitalAd{kRewardedInterstitialUnit, ""}};
  manager._AppOpenAdUnit = AdmobManager::_appOpen{kAppOpenUnit, ""};
  manager._consentController = consent;
  manager._UseRemoteConfig = false;
  // Phones with less than a gigabyte get no ads at all.
  manager.StopShowingAdsOnLowEndDevices = true;
  manager.minRamSize_GB = 1;
  manager.HideBannerWhenShowingFullScreenAd = true;
  manager.CanShowAppOpen = true;
  manager.CanShowAppOpenAtStartup = true;
  // Of the slots filled above, 0 and 2 are placed at the top and 1 at the bottom, so a rule for
  // top banners concerns two of the three.
  manager.HideTopBannersWhenShowingAppOpen = true;

  facade.TestMode = options.ad_test_mode;
  facade.DebugMode = options.ad_debug_mode;
  facade._admobManager = manager;
  // The flags and adPriority agree: AdMob is the one active network and the one listed. Keep them
  // in step when switching networks; build_services adds the components of the other two
  // regardless of these flags.
  facade.isAdMobActive = true;
  facade.isKestrelAdsActive = false;
  facade.isMaxActive = false;
  facade.adPriority = {AdNetwork::AdMob};

  // The overlays travel with the facade: they are children of its surviving object.
  GameObject& canvas = ui::canvas(root, "AdsCanvas", kAdsCanvasOrder);
  GameObject& shade = ui::panel(canvas, "TimerBackground", ui::full_screen(), c::kShade, false);
  GameObject& timer = ui::panel(canvas, "TimerPanel", ui::centre({640.0f, 300.0f}), c::kPanel);
  ui::label(timer, "Title", "Ad starting in", ui::centre({600.0f, 60.0f}, {0.0f, -70.0f}), ui::kHeadingFont);
  auto& count = ui::label(timer, "Countdown", "5", ui::centre({600.0f, 120.0f}, {0.0f, 40.0f}),
                          1.5f * ui::kTitleFont, c::kButton);
  count.set_rich_text(true);
  GameObject& black = ui::panel(canvas, "BlackBackground", ui::full_screen(), c::kBlack, false);

  // Taken by reference: a plain auto would fill a copy and leave the facade without its countdown
  // widgets.
  auto& stuff = facade._LoadingAdStuff;
  stuff._Timer_Panel = timer;
  stuff._BackGround = shade;
  stuff._CountdownDisplay = count;
  facade.BlackBackgroundImage = black;
}

void build_analytics(engine::Engine& e) {
  GameObject& root = e.create_object(kAnalyticsObject);
  // The handler first: the initializer hands over to it once the dependency check has passed.
  root.add_component<FirebaseAnalyticsHandler>();
  root.add_component<FireBaseInitializer>();
  auto& remote = root.add_component<FirebaseRemoteConfigHandler>();
  using Entry = FirebaseRemoteConfigHandler::remoteData;
  // Values are written as text whatever their type, such as "1" for a Number and "true" for a
  // Bool, so the text and the type in an entry must match.
  remote.RemoteData = {Entry{"interstitial_every_level", "", "1", Entry::Type::Number},
                       Entry{"show_app_open", "", "true", Entry::Type::Bool},
                       Entry{"menu_message", "", "", Entry::Type::String}};
}

// Unlike the other builders, this one sets no fields and links no components; each runs with its
// own defaults.
void build_services(engine::Engine& e) {
  GameObject& root = e.create_object(kServicesObject);
  root.add_component<PluginManager>();
  root.add_component<GameAnalyticsInitializer>();
  root.add_component<AttPermissionRequest>();
  root.add_component<MintegralRoas>();
  root.add_component<IAP_Controller>();
  root.add_component<InAppUpdate>();
  root.add_component<MaxMediation>();
  root.add_component<KestrelAdsManager>();
}

// The store review dialog; nothing opens it yet, but its object is ready in every scene.
void build_review_dialog(engine::Engine& e) {
  GameObject& root = e.create_object(kReviewObject);
  // The canvas and audio source belong to this root, so they persist along with it when the scene
  // changes.
  root.add_component<PersistentObject>();
  auto& review = root.add_component<InAppReview>();
  auto& sound = root.add_component<engine::AudioSource>();
  // Keeps the source silent when the object wakes; the clips are handed to the review's
  // audioManager below.
  sound.set_play_on_awake(false);

  GameObject& canvas = ui::canvas(root, "ReviewCanvas", kReviewCanvasOrder);
  GameObject& dialog = ui::panel(canvas, "Dialog", ui::centre({900.0f, 520.0f}), c::kPanel, false);
  auto& title = ui::label(dialog, "Title", "Enjoying Haul Route?", ui::top({0.0f, 40.0f}, {800.0f, 70.0f}),
                          ui::kHeadingFont);
  GameObject& stars = ui::element(dialog, "Stars", ui::centre({700.0f, 120.0f}, {0.0f, -20.0f}));

  auto& dialog_ui = review.ui;
  dialog_ui.reviewDialog = dialog;
  dialog_ui.Title = title;
  const Handle<InAppReview> owner(review);
  // Counts from 1 because i is also the rating passed to SetSelectedStars. The stars vector counts
  // from 0, so star 1 is stars[0].
  for (int i = 1; i <= 5; ++i) {
    // Stars are 120 wide at steps of 140, leaving gaps of 20: the fifth starts at 560 and ends at
    // 680, inside the 700 wide row. The callback outlives this function, so it captures the handle
    // and i by value; references to these locals would dangle.
    auto& star = ui::button(
        stars, "Star" + std::to_string(i), "*", ui::top_left({(i - 1) * 140.0f, 0.0f}, {120.0f, 120.0f}),
        [owner, i] { owner->ui.SetSelectedStars(i); }, c::kButtonQuiet);
    dialog_ui.stars.push_back(star.object());
  }
  // Submit and Later are 300 wide with their positions 360 apart (-180 and 180), which leaves a
  // gap of 60 between them.
  dialog_ui.submitButton =
      ui::button(dialog, "Submit", "Rate", ui::bottom({-180.0f, -40.0f}, {300.0f, 90.0f}), ui::hide(dialog),
                 c::kConfirm);
  dialog_ui.laterButton = ui::button(dialog, "Later", "Later", ui::bottom({180.0f, -40.0f}, {300.0f, 90.0f}),
                                     ui::hide(dialog), c::kButtonQuiet);

  auto& sounds = review.audioManager;
  sounds.audioSource = sound;
  // The clips are created in code from a name and two numbers, and the one AudioSource above
  // serves all four.
  sounds.sadClip = engine::AudioClip::create("review_sad", 0.6f, 220.0f);
  sounds.happyClip = engine::AudioClip::create("review_happy", 0.6f, 660.0f);
  sounds.clickClip = engine::AudioClip::create("click", 0.08f, 880.0f);
  sounds.openDialogClip = engine::AudioClip::create("review_open", 0.4f, 520.0f);
}

}  // namespace

// No builder uses an object made by another, and none returns anything. A new step that needs
// another's object must come after the step that makes it.
void build_loading_scene(engine::Engine& engine, const SceneOptions& options) {
  build_screen(engine);
  build_ads(engine, options);
  build_analytics(engine);
  build_services(engine);
  build_review_dialog(engine);
}

}  // namespace content
