#pragma once
// A simulated mobile ads SDK. From the game's side it behaves like a real one: initialisation, a consent
// flow, request configuration, full-screen ads (interstitial, rewarded, rewarded interstitial, app-open) that
// are loaded, shown once and closed, banner views, paid and reward events and app state notifications. No
// network is involved: every outcome comes from the settings below and a seeded random source, so a run is
// repeatable.
//
// Timing. Everything the SDK does in the background (loads, initialisation, the consent flow, an ad's time on
// screen) is measured on the SDK clock, which is the engine's real time (plus any advance_clock() jumps), so
// it runs on while the time scale is 0. The work is done in the SDK's tick at the start of each frame, and
// never within the frame in which it was asked for: no completion or event ever runs inside the call that
// caused it.
//
// Delivery. By default completions and events are raised at once inside that tick. After
// set_raise_events_on_main_thread(true) they are queued and raised later in the same frame, after the
// behaviours' frame and after-frame calls, the way a main-thread dispatcher hands them to game code. Every
// handler runs in isolation: an exception it throws becomes one error line.
//
// Record. Every call the game makes is kept, in order, as readable text (calls()), and so is every completion
// and event the SDK raised (events()).

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/sdk/AdError.h"
#include "platform/sdk/AdEvent.h"
#include "platform/sdk/AdFormat.h"
#include "platform/sdk/AdPosition.h"
#include "platform/sdk/AdRequest.h"
#include "platform/sdk/AdSize.h"
#include "platform/sdk/AdValue.h"
#include "platform/sdk/AppOpenAd.h"
#include "platform/sdk/AppState.h"
#include "platform/sdk/BannerView.h"
#include "platform/sdk/ConsentStatus.h"
#include "platform/sdk/FullScreenAd.h"
#include "platform/sdk/InitializationStatus.h"
#include "platform/sdk/InterstitialAd.h"
#include "platform/sdk/RequestConfiguration.h"
#include "platform/sdk/ResponseInfo.h"
#include "platform/sdk/Reward.h"
#include "platform/sdk/RewardedAd.h"
#include "platform/sdk/RewardedInterstitialAd.h"

namespace engine {

class Engine;

class MobileAdsSdk : public EngineSystem {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using InitializationCompletion = std::function<void(std::optional<InitializationStatus>)>;
  // Receives the error text of the flow, or nothing when it went through.
  using ConsentCompletion = std::function<void(std::optional<std::string>)>;
  // Receives the ad, or an error, or neither (an empty result).
  template <class Ad>
  using LoadCompletion = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;
  using AppStateHandler = std::function<void(AppState)>;

  // The consent decision survives restarts in this file of the data folder.
  static constexpr const char* kConsentFileName = "ads_consent.json";
  // The simulated device's advertising id; listing it in the test device ids marks its ads as test ads.
  static constexpr const char* kDeviceId = "simulated-device";

  // How loads of one format turn out. Read when a load is asked for, so a change affects later loads only.
  struct LoadSettings {
    double latency_seconds = 0.5;  // SDK clock seconds from the load call to its completion
    double fill_rate = 1.0;        // chance of an ad; a miss completes with the no-fill error
    std::optional<AdError> error;  // when set, every load fails with it
    bool empty_result = false;     // full-screen formats: complete with neither an ad nor an error
    Reward reward{"coins", 10.0};  // what ads of the rewarded kinds grant
  };
  // How shows of one format turn out. Read when a show is asked for.
  struct ShowSettings {
    double display_seconds = 5.0;       // on screen this long, unless the player closes it earlier
    double reward_after_seconds = 0.0;  // rewarded kinds: earned after this long on screen
    bool raise_paid = true;             // raise the paid event right after opened
    std::optional<AdValue> paid_value = AdValue{"USD", 12500, AdValue::Precision::Precise};
    std::optional<AdError> error;  // when set, the show fails to open with it
  };
  // What the consent flow ends with.
  struct ConsentOutcome {
    ConsentStatus status = ConsentStatus::NotRequired;
    std::optional<std::string> error;
  };
  // The screen adaptive banners are sized for.
  struct Screen {
    int width_px = 1920;
    int height_px = 1080;
    float density = 2.0f;  // pixels per density-independent unit
  };

  explicit MobileAdsSdk(Engine& engine);
  ~MobileAdsSdk() override;
  MobileAdsSdk(const MobileAdsSdk&) = delete;
  MobileAdsSdk& operator=(const MobileAdsSdk&) = delete;

  // ------------------------------------------------------------------ how the simulation behaves
  // Restarts the random source (the engine's seed at first). The fill draws follow from it.
  void set_seed(std::uint32_t seed);
  std::uint32_t seed() const { return seed_; }
  // For every format, or for one.
  void set_load_settings(const LoadSettings& settings);
  void set_load_settings(AdFormat format, const LoadSettings& settings);
  const LoadSettings& load_settings(AdFormat format) const;
  void set_show_settings(const ShowSettings& settings);
  void set_show_settings(AdFormat format, const ShowSettings& settings);
  const ShowSettings& show_settings(AdFormat format) const;
  // How long a loaded full-screen ad can be shown: 1 hour by default, 4 hours for app-open ads.
  void set_ad_lifetime(AdFormat format, double seconds);
  double ad_lifetime(AdFormat format) const;
  void set_initialization_delay(double seconds) { initialization_delay_ = seconds; }
  // When false, initialisation completes without a status.
  void set_initialization_succeeds(bool succeeds) { initialization_succeeds_ = succeeds; }
  // The consent decision already on the device (an earlier run's); kept in the data folder.
  void set_consent_status(ConsentStatus status);
  void set_consent_outcome(const ConsentOutcome& outcome) { consent_outcome_ = outcome; }
  const ConsentOutcome& consent_outcome() const { return consent_outcome_; }
  void set_consent_delay(double seconds) { consent_delay_ = seconds; }
  void set_screen(const Screen& screen);
  const Screen& screen() const { return screen_; }
  // Moves the SDK clock and the local clock forward (the phone slept), e.g. to let an ad expire.
  void advance_clock(double seconds);
  // The local clock reads this at SDK clock 0 (the system clock at creation by default).
  void set_local_time_origin(TimePoint origin) { local_time_origin_ = origin; }

  // ------------------------------------------------------------------ what the game calls
  // Only the other mobile platform reads this option; it is recorded.
  void set_app_pause_on_background(bool pause);
  void set_raise_events_on_main_thread(bool on_main_thread);
  // Completes after the initialisation delay, with a status or (when set to fail) without one. Every call
  // completes.
  void initialize(InitializationCompletion completion);
  void set_request_configuration(const RequestConfiguration& configuration);
  const RequestConfiguration& request_configuration() const { return request_configuration_; }

  ConsentStatus consent_status() const { return consent_status_; }
  bool can_request_ads() const { return allows_ad_requests(consent_status_); }
  // The consent flow: the consent information update and, when consent is needed, the consent form. After
  // the consent delay the status becomes the configured outcome's and the completion receives its error
  // text. The form appears unless the flow fails, the outcome is "not required", or consent was and stays
  // obtained.
  void gather_consent(ConsentCompletion completion);
  // Forgets the consent decision (status unknown).
  void reset_consent();

  void load_interstitial(const std::string& ad_unit_id, const AdRequest& request,
                         LoadCompletion<InterstitialAd> completion);
  void load_rewarded(const std::string& ad_unit_id, const AdRequest& request,
                     LoadCompletion<RewardedAd> completion);
  void load_rewarded_interstitial(const std::string& ad_unit_id, const AdRequest& request,
                                  LoadCompletion<RewardedInterstitialAd> completion);
  void load_app_open(const std::string& ad_unit_id, const AdRequest& request,
                     LoadCompletion<AppOpenAd> completion);

  // The size is resolved for the current screen now.
  std::shared_ptr<BannerView> create_banner_view(const std::string& ad_unit_id, const AdSize& size,
                                                 AdPosition position);

  // App state notifications: background when the app is paused, foreground when it resumes, each raised in
  // the SDK's next tick. Returns the token for unsubscribe_app_state().
  int subscribe_app_state(AppStateHandler handler);
  void unsubscribe_app_state(int token);

  // The player closes the full-screen ad on screen (the window's close button, the console). The closed
  // event follows in the next tick. Returns whether an ad was on screen.
  bool close_current();

  // ------------------------------------------------------------------ what tests and the window read
  // Calls as text, e.g. "initialize()", "load_interstitial(\"unit\", {}) -> interstitial#1",
  // "interstitial#1.can_show() = true", "interstitial#1.show()".
  const std::vector<std::string>& calls() const { return calls_; }
  // Completions and events as text, in the order they were raised, e.g. "interstitial#1.loaded",
  // "interstitial#1.opened", "interstitial#1.paid(USD 12500 (precise))", "app_state(Background)".
  const std::vector<std::string>& events() const { return events_; }
  void clear_records();

  // SDK clock: the engine's real time plus every advance_clock().
  double now() const;
  TimePoint local_time() const;
  bool initialized() const { return initialized_; }
  bool raise_events_on_main_thread() const { return raise_on_main_thread_; }
  bool app_pause_on_background() const { return app_pause_on_background_; }
  AppState app_state() const { return app_state_; }
  // How often the consent form has been shown.
  int consent_forms_shown() const { return consent_forms_shown_; }
  // The full-screen ad on screen (shown, not yet closed), if any.
  std::shared_ptr<FullScreenAd> showing() const { return current_; }
  // Every banner view not yet destroyed, oldest first.
  std::vector<std::shared_ptr<BannerView>> banner_views() const;

  // A visible banner where it is drawn on a window, in window pixels from the top-left corner.
  struct BannerFrame {
    std::string label;  // "banner#2"
    std::string size;   // "320x50"
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  };
  // The banners that are on screen (loaded, visible, not destroyed), oldest first, laid out by their size
  // and position. The SDK sizes them in pixels of its own screen; a window shows that screen scaled
  // uniformly to fit (the smaller of the two ratios), so a banner keeps its proportions.
  std::vector<BannerFrame> banner_frames(float window_width, float window_height) const;
  // The same banners' rectangles alone, without their texts, into `out` (cleared first): cheap enough to
  // ask every frame.
  struct BannerRect {
    int serial = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    friend bool operator==(const BannerRect&, const BannerRect&) = default;
  };
  void banner_rects(float window_width, float window_height, std::vector<BannerRect>& out) const;
  // Moves on whenever what banner_rects() gives for a window may have changed: a banner made, loaded,
  // shown, hidden, destroyed or let go, or another screen. No two SDKs ever show the same value, so a caller
  // that kept one window's rects may go on using them while this stays.
  std::uint64_t banner_layout_version() const { return banner_layout_version_; }
  // Work not yet done plus events not yet delivered.
  int pending() const { return static_cast<int>(jobs_.size() + main_queue_.size()); }

  void frame_begin() override;
  void frame_end() override;

 private:
  friend class FullScreenAd;
  // A banner's place on screen may have changed (see banner_layout_version()).
  void banners_changed();
  // Calls visit(view, x, y, width, height) for each banner on screen, oldest first.
  template <class Visit>
  void each_banner_frame(float window_width, float window_height, Visit&& visit) const;
  friend class BannerView;

  struct Job {
    double due = 0.0;
    std::int64_t frame = 0;  // the frame it was scheduled in; it runs in a later one
    std::uint64_t order = 0;
    std::function<void()> run;
  };
  enum class LoadResult { Filled, Failed, Empty };
  struct LoadPlan {
    LoadResult result = LoadResult::Filled;
    AdError error;
    LoadSettings settings;
  };

  void record(std::string call);
  void note(std::string event);
  // Runs `run` in the first tick at least `delay` seconds from now, and never in this frame.
  void schedule(double delay, std::function<void()> run);
  // Hands a completion or event to the game: at once, or queued for the end of the frame.
  void deliver(std::function<void()> raise);
  double draw();
  LoadPlan plan_load(AdFormat format, const std::string& ad_unit_id);
  ResponseInfo response_for(const std::string& ad_unit_id, int serial, double latency) const;
  template <class Ad>
  void load_full_screen(AdFormat format, const std::string& ad_unit_id, const AdRequest& request,
                        LoadCompletion<Ad> completion);

  bool can_show_ad(FullScreenAd& ad);
  bool ad_expired(const FullScreenAd& ad) const;
  void show_ad(FullScreenAd& ad, std::function<void(const Reward&)> on_earned_reward);
  void destroy_ad(FullScreenAd& ad);
  void open_ad(const std::shared_ptr<FullScreenAd>& ad, const ShowSettings& settings);
  void earn_reward(const std::shared_ptr<FullScreenAd>& ad);
  void close_ad(const std::shared_ptr<FullScreenAd>& ad);

  void load_banner(BannerView& view, const AdRequest& request);
  void show_banner(BannerView& view);
  void hide_banner(BannerView& view);
  void destroy_banner(BannerView& view);

  void app_paused(bool paused);
  void change_consent(ConsentStatus status);
  void read_consent_file();
  void write_consent_file();

  Engine& engine_;
  // Expires with the SDK, so ad objects and the pause hook can tell that it is gone.
  std::shared_ptr<int> alive_;
  std::uint64_t banner_layout_version_;

  std::uint32_t seed_ = 1;
  std::mt19937 random_;
  std::array<LoadSettings, kAdFormatCount> load_settings_;
  std::array<ShowSettings, kAdFormatCount> show_settings_;
  std::array<double, kAdFormatCount> ad_lifetime_{};
  double initialization_delay_ = 0.5;
  bool initialization_succeeds_ = true;
  ConsentOutcome consent_outcome_;
  double consent_delay_ = 0.5;
  Screen screen_;
  double clock_offset_ = 0.0;
  TimePoint local_time_origin_;

  bool app_pause_on_background_ = false;
  bool raise_on_main_thread_ = false;
  bool initialized_ = false;
  RequestConfiguration request_configuration_;
  ConsentStatus consent_status_ = ConsentStatus::Unknown;
  int consent_forms_shown_ = 0;
  AppState app_state_ = AppState::Foreground;
  AdEvent<AppState> app_state_changed_;

  int next_serial_ = 1;
  std::shared_ptr<FullScreenAd> current_;
  std::vector<std::weak_ptr<BannerView>> banners_;

  std::vector<Job> jobs_;
  std::uint64_t next_job_ = 0;
  std::vector<std::function<void()>> main_queue_;
  std::vector<std::string> calls_;
  std::vector<std::string> events_;
};

}  // namespace engine
