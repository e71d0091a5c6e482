/*
 * Simulates a mobile ads SDK in memory: calls are recorded as text, given an outcome and put on a
 * job list, and results come back later as events. frame_begin runs the jobs that are due, which
 * change ad, banner and consent state; deliver then raises the event at once or queues it for
 * frame_end. Due times and expiry use now(), the engine's real time plus an offset that
 * advance_clock raises. One full-screen ad at a time holds current_, from a successful show until
 * it closes or is destroyed. The consent status is also kept in a file.
 */
#include "platform/sdk/MobileAdsSdk.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerInputLog.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SavedFile.h"
#include "platform/storage/TextFile.h"

namespace engine {

namespace {

// The clocks are sums of float frame steps; work due at exactly n frames is done on frame n.
constexpr double kTimeSlack = 1e-6;
constexpr double kHour = 3600.0;

// The enumerator's value is the index into the per-format arrays, so a new AdFormat value must
// stay within their size.
std::size_t slot(AdFormat format) { return static_cast<std::size_t>(format); }

bool rewarded_kind(AdFormat format) {
  return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

// Rejects an empty id and one with a space, a control character or DEL in it, such as "ab c". The
// unsigned char parameter keeps bytes from 0x80 up positive, so they pass.
bool valid_ad_unit_id(const std::string& id) {
  if (id.empty()) return false;
  return std::none_of(id.begin(), id.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

std::string optional_text(const std::optional<std::string>& text) { return text ? *text : "none"; }

// Shared by every SDK of the process, so that no two of them ever show the same banner layout version.
std::uint64_t next_banner_layout_version() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

MobileAdsSdk::MobileAdsSdk(Engine& engine)
    : engine_(engine),
      alive_(std::make_shared<int>(0)),
      banner_layout_version_(next_banner_layout_version()),
      local_time_origin_(std::chrono::system_clock::now()) {
  // Seeding from the engine's configuration makes the fill draws repeat from run to run when the
  // loads come in the same order.
  set_seed(engine.config().seed);
  ad_lifetime_.fill(kHour);
  // App-open ads last 4 * 3600 = 14400 seconds, the other formats 3600, until set_ad_lifetime
  // changes it.
  ad_lifetime_[slot(AdFormat::AppOpen)] = 4 * kHour;
  app_state_ = engine.app_paused() ? AppState::Background : AppState::Foreground;
  read_consent_file();
  // The engine keeps this hook, so it may be called after the SDK is gone. The weak token is
  // tested before this is touched; capturing this alone would leave a dangling pointer.
  engine.add_pause_hook([alive = std::weak_ptr<int>(alive_), this](bool paused) {
    if (!alive.expired()) app_paused(paused);
  });
}

MobileAdsSdk::~MobileAdsSdk() = default;

// Takes a fresh number from the process-wide counter, so a layout cached under an older version
// can be seen to be stale, even if it came from another SDK object.
void MobileAdsSdk::banners_changed() { banner_layout_version_ = next_banner_layout_version(); }

void MobileAdsSdk::set_screen(const Screen& screen) {
  screen_ = screen;
  banners_changed();
}

// ---------------------------------------------------------------- settings

void MobileAdsSdk::set_seed(std::uint32_t seed) {
  seed_ = seed;
  random_.seed(seed);
}

// Overwrites the settings of every format, so call it before the overload that sets a single one.
void MobileAdsSdk::set_load_settings(const LoadSettings& settings) { load_settings_.fill(settings); }

void MobileAdsSdk::set_load_settings(AdFormat format, const LoadSettings& settings) {
  load_settings_[slot(format)] = settings;
}

const MobileAdsSdk::LoadSettings& MobileAdsSdk::load_settings(AdFormat format) const {
  return load_settings_[slot(format)];
}

void MobileAdsSdk::set_show_settings(const ShowSettings& settings) { show_settings_.fill(settings); }

void MobileAdsSdk::set_show_settings(AdFormat format, const ShowSettings& settings) {
  show_settings_[slot(format)] = settings;
}

const MobileAdsSdk::ShowSettings& MobileAdsSdk::show_settings(AdFormat format) const {
  return show_settings_[slot(format)];
}

// Counts for ads that finish loading from now on; an ad already loaded carries its own lifetime.
void MobileAdsSdk::set_ad_lifetime(AdFormat format, double seconds) { ad_lifetime_[slot(format)] = seconds; }

double MobileAdsSdk::ad_lifetime(AdFormat format) const { return ad_lifetime_[slot(format)]; }

void MobileAdsSdk::advance_clock(double seconds) {
  // Zero and negative steps are ignored, so the offset never shrinks and nothing that has expired
  // becomes fresh again.
  if (seconds > 0.0) clock_offset_ += seconds;
}

double MobileAdsSdk::now() const { return engine_.clock().real_time + clock_offset_; }

// Wall-clock time as the simulation sees it: the system time at construction plus now(). It
// follows advance_clock, but not later changes of the system clock.
MobileAdsSdk::TimePoint MobileAdsSdk::local_time() const {
  return local_time_origin_ +
         std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(now()));
}

// ---------------------------------------------------------------- records, scheduling, delivery

void MobileAdsSdk::record(std::string call) { calls_.push_back(std::move(call)); }

void MobileAdsSdk::note(std::string event) { events_.push_back(std::move(event)); }

void MobileAdsSdk::clear_records() {
  calls_.clear();
  events_.clear();
}

void MobileAdsSdk::schedule(double delay, std::function<void()> run) {
  // A negative delay counts as none. The current frame is stored so that the job cannot run before
  // the next one, and the rising order number settles ties between jobs due at the same time.
  jobs_.push_back({now() + std::max(0.0, delay), engine_.clock().frame, next_job_++, std::move(run)});
}

// With the main-thread setting on, the event waits for frame_end; otherwise it is raised inside
// the job that produced it, during frame_begin. Since the wait can be long enough for an ad or
// view to be destroyed, the callers' lambdas test for that again when they run.
void MobileAdsSdk::deliver(std::function<void()> raise) {
  if (raise_on_main_thread_)
    main_queue_.push_back(std::move(raise));
  else
    raise();
}

void MobileAdsSdk::frame_begin() {
  if (jobs_.empty()) return;
  const double t = now() + kTimeSlack;
  const std::int64_t frame = engine_.clock().frame;
  // Take the due work out first: doing it schedules more.
  std::vector<Job> due;
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    // Both conditions must hold: a job scheduled with no delay in frame 10 runs in frame 11 at the
    // earliest, and one with a delay of 0.5 made at time 2.0 waits until the clock reaches 2.5,
    // less the slack.
    if (frame > it->frame && t >= it->due) {
      due.push_back(std::move(*it));
      it = jobs_.erase(it);
    } else {
      ++it;
    }
  }
  // Jobs run by due time, not by the order they were added in, and equal times fall back to
  // scheduling order. An ad's open before its close, and its reward before a close due at the same
  // moment, rely on this.
  std::sort(due.begin(), due.end(),
            [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (Job& job : due) job.run();
}

void MobileAdsSdk::frame_end() {
  if (main_queue_.empty()) return;
  std::vector<std::function<void()>> queue;
  // The queue is emptied by the swap before anything runs, so a handler may cause new events
  // without disturbing the loop; those wait for the next frame_end.
  queue.swap(main_queue_);
  for (auto& raise : queue) raise();
}

// Gives a value from 0 up to, but not including, 1: the largest is 16777215 / 16777216. A fill
// rate of 1 therefore always fills and a rate of 0 never does, since plan_load fails a load when
// the draw is at or above the rate.
double MobileAdsSdk::draw() {
  // 24 random bits; the same on every standard library, unlike the distributions.
  return static_cast<double>(random_() >> 8) / 16777216.0;
}

// ---------------------------------------------------------------- start-up, configuration, consent

void MobileAdsSdk::set_app_pause_on_background(bool pause) {
  record(fmt::format("set_app_pause_on_background({})", pause));
  app_pause_on_background_ = pause;
}

void MobileAdsSdk::set_raise_events_on_main_thread(bool on_main_thread) {
  record(fmt::format("set_raise_events_on_main_thread({})", on_main_thread));
  raise_on_main_thread_ = on_main_thread;
}

void MobileAdsSdk::initialize(InitializationCompletion completion) {
  record("initialize()");
  // Outcome and delay are fixed at the call; changing the settings while initialisation is running
  // affects only later calls.
  const bool succeeds = initialization_succeeds_;
  const double delay = std::max(0.0, initialization_delay_);
  schedule(delay, [this, succeeds, delay, completion = std::move(completion)] {
    // Set before the event is delivered, so the completion already finds the SDK initialised. With
    // queued events there is a short span, from this job to frame_end, in which the flag is true
    // but the completion has not run.
    if (succeeds) initialized_ = true;
    deliver([this, succeeds, delay, completion] {
      note(succeeds ? "initialization.complete" : "initialization.complete(no status)");
      if (!completion) return;
      // A failed initialisation still runs the completion, but with an empty status.
      std::optional<InitializationStatus> status;
      if (succeeds) status = InitializationStatus{"Ready", delay};
      call_isolated("initialization completion", [&] { completion(status); });
    });
  });
}

void MobileAdsSdk::set_request_configuration(const RequestConfiguration& configuration) {
  record(fmt::format("set_request_configuration({})", configuration.to_string()));
  request_configuration_ = configuration;
}

void MobileAdsSdk::set_consent_status(ConsentStatus status) { change_consent(status); }

void MobileAdsSdk::gather_consent(ConsentCompletion completion) {
  record("gather_consent()");
  // The outcome is copied now, while the current consent status is read only when the job runs, so
  // a reset_consent() in between counts.
  const ConsentOutcome outcome = consent_outcome_;
  schedule(consent_delay_, [this, outcome, completion = std::move(completion)] {
    // A form is counted when the user had something to answer. Going from Unknown to Obtained
    // counts one; Obtained staying Obtained, an outcome of NotRequired, or an error counts none.
    const bool stays_obtained =
        consent_status_ == ConsentStatus::Obtained && outcome.status == ConsentStatus::Obtained;
    // A flow that fails never got as far as the form.
    const bool form = !outcome.error && outcome.status != ConsentStatus::NotRequired && !stays_obtained;
    if (form) ++consent_forms_shown_;
    // The outcome's status is applied even when it comes with an error, and before delivery, so
    // the completion sees the new status.
    change_consent(outcome.status);
    deliver([this, outcome, form, completion] {
      note(fmt::format("consent.gathered({}, form={}, error={})", name(outcome.status), form,
                       optional_text(outcome.error)));
      if (completion) call_isolated("consent completion", [&] { completion(outcome.error); });
    });
  });
}

void MobileAdsSdk::reset_consent() {
  record("reset_consent()");
  change_consent(ConsentStatus::Unknown);
}

// The single way consent changes after start-up. An unchanged status returns early, which spares a
// file write.
void MobileAdsSdk::change_consent(ConsentStatus status) {
  if (status == consent_status_) return;
  consent_status_ = status;
  write_consent_file();
}

void MobileAdsSdk::read_consent_file() {
  // The bare name stands in until the folder is known, so the path has a value whatever fails.
  std::filesystem::path file = kConsentFileName;
  try {
    file = DataFolder::current() / kConsentFileName;
  } catch (const std::exception& e) {
    Log::error(fmt::format("ads: the consent state cannot be looked for: {}", e.what()));
    return;
  }
  ConsentStatus status = ConsentStatus::Unknown;
  // The reader throws on malformed JSON, a missing or non-numeric field and a number outside 0 to
  // 3, the range of ConsentStatus. The status is assigned last, so text that is refused leaves it
  // Unknown.
  const SavedFile::Loaded loaded = SavedFile::load(file, [&status](const std::string& text) {
    const auto state = nlohmann::json::parse(text);
    const int value = state.at("consent_status").get<int>();
    if (value < 0 || value > 3) throw std::out_of_range(fmt::format("consent status {} is unknown", value));
    status = static_cast<ConsentStatus>(value);
  });
  switch (loaded.state) {
    case SavedFile::State::absent:
      return;
    case SavedFile::State::loaded:
      // Assigned directly instead of through change_consent, which would write back the file just
      // read.
      consent_status_ = status;
      return;
    case SavedFile::State::restored:
      consent_status_ = status;
      Log::error(fmt::format("ads: the consent state in {} cannot be read ({}){}", file.string(),
                             loaded.problem, SavedFile::restored_text(loaded)));
      return;
    case SavedFile::State::damaged:
      // Leaves the switch for the handling below; the other states have returned by now.
      break;
  }
  // Nothing is lost: the damaged file is kept beside, and the flow will ask again.
  std::string kept = "it could not be moved aside";
  try {
    kept = "it was moved to " + TextFile::move_aside(file).string();
  } catch (const std::exception& e) {
    kept += std::string(": ") + e.what();
  }
  if (!loaded.detail.empty()) kept += "; " + loaded.detail;
  Log::error(fmt::format("ads: the consent state in {} cannot be read ({}); {}; consent status is unknown",
                         file.string(), loaded.problem, kept));
}

void MobileAdsSdk::write_consent_file() {
  std::filesystem::path file = kConsentFileName;
  try {
    file = DataFolder::ensure_current() / kConsentFileName;
    nlohmann::ordered_json state;
    state["consent_status"] = static_cast<int>(consent_status_);
    TextFile::write_keeping_previous(file, state.dump() + "\n");
  } catch (const std::exception& e) {
    // A failed save is only logged: the status in memory stays changed, and the game carries on
    // with it for this run.
    Log::error(fmt::format("ads: the consent state was not saved to {}: {}", file.string(), e.what()));
  }
}

// ---------------------------------------------------------------- loads

MobileAdsSdk::LoadPlan MobileAdsSdk::plan_load(AdFormat format, const std::string& ad_unit_id) {
  // The outcome of a load is decided here, when it is requested, and only reported after the
  // latency. The first matching check wins: a bad id, then a configured error, then an empty
  // result, then the random draw. A load stopped by an earlier check uses up no random number, so
  // switching on a configured error shifts the draws that later loads get.
  LoadPlan plan;
  plan.settings = load_settings_[slot(format)];
  if (!valid_ad_unit_id(ad_unit_id)) {
    plan.result = LoadResult::Failed;
    plan.error = {AdError::kInvalidRequest, "Invalid ad unit id."};
  } else if (plan.settings.error) {
    plan.result = LoadResult::Failed;
    // Banners have no empty result: with that setting on, they go on to the fill draw.
    plan.error = *plan.settings.error;
  } else if (plan.settings.empty_result && format != AdFormat::Banner) {
    plan.result = LoadResult::Empty;
  } else if (draw() >= plan.settings.fill_rate) {
    plan.result = LoadResult::Failed;
    plan.error = {AdError::kNoFill, "No fill."};
  }
  return plan;
}

ResponseInfo MobileAdsSdk::response_for(const std::string& ad_unit_id, int serial, double latency) const {
  ResponseInfo info;
  // The serial is padded to six digits, so serial 7 gives "response-000007".
  info.response_id = fmt::format("response-{:06}", serial);
  info.ad_unit_id = ad_unit_id;
  // Seconds become rounded milliseconds: 0.25 gives 250, and a negative latency gives 0.
  info.latency_ms = static_cast<int>(std::lround(std::max(0.0, latency) * 1000.0));
  const auto& devices = request_configuration_.test_device_ids;
  // An ad counts as a test ad when this simulated device is in the configured list at the time the
  // load completes.
  info.test_ad = std::find(devices.begin(), devices.end(), kDeviceId) != devices.end();
  return info;
}

// The common path of the four full-screen loads. The serial and plan are fixed at the call, so the
// record can already name the ad; the ad object itself is made when the latency has passed. The
// completion receives an ad and no error when filled, an error and no ad when failed, and neither
// when the result is empty, so callers must test both.
template <class Ad>
void MobileAdsSdk::load_full_screen(AdFormat format, const std::string& ad_unit_id, const AdRequest& request,
                                    LoadCompletion<Ad> completion) {
  const int serial = next_serial_++;
  const std::string label = fmt::format("{}#{}", name(format), serial);
  record(fmt::format("load_{}(\"{}\", {}) -> {}", name(format), ad_unit_id, request.to_string(), label));
  const LoadPlan plan = plan_load(format, ad_unit_id);
  schedule(plan.settings.latency_seconds,
           [this, format, serial, label, ad_unit_id, plan, completion = std::move(completion)] {
             std::shared_ptr<Ad> ad;
             if (plan.result == LoadResult::Filled) {
               // The load time is taken here, at completion, so latency does not eat into the
               // lifetime. With an ad requested at 10, a latency of 2 and a lifetime of 3600,
               // expiry is at 3612.
               FullScreenAd::Details details{format,
                                             serial,
                                             ad_unit_id,
                                             response_for(ad_unit_id, serial, plan.settings.latency_seconds),
                                             now(),
                                             ad_lifetime_[slot(format)],
                                             plan.settings.reward};
               ad = std::make_shared<Ad>(FullScreenAd::Key{}, *this, std::move(details));
             }
             deliver([this, label, plan, ad, completion] {
               std::optional<AdError> error;
               switch (plan.result) {
                 case LoadResult::Filled:
                   note(label + ".loaded");
                   break;
                 case LoadResult::Failed:
                   error = plan.error;
                   note(fmt::format("{}.load_failed({})", label, plan.error.to_string()));
                   break;
                 case LoadResult::Empty:
                   note(label + ".load_empty");
                   break;
               }
               // The SDK keeps no pointer to a loaded ad; unless the completion stores it, the ad
               // is freed once this event has been delivered.
               if (completion) call_isolated(label + " load completion", [&] { completion(ad, error); });
             });
           });
}

void MobileAdsSdk::load_interstitial(const std::string& ad_unit_id, const AdRequest& request,
                                     LoadCompletion<InterstitialAd> completion) {
  load_full_screen<InterstitialAd>(AdFormat::Interstitial, ad_unit_id, request, std::move(completion));
}

void MobileAdsSdk::load_rewarded(const std::string& ad_unit_id, const AdRequest& request,
                                 LoadCompletion<RewardedAd> completion) {
  load_full_screen<RewardedAd>(AdFormat::Rewarded, ad_unit_id, request, std::move(completion));
}

void MobileAdsSdk::load_rewarded_interstitial(const std::string& ad_unit_id, const AdRequest& request,
                                              LoadCompletion<RewardedInterstitialAd> completion) {
  load_full_screen<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, ad_unit_id, request,
                                           std::move(completion));
}

void MobileAdsSdk::load_app_open(const std::string& ad_unit_id, const AdRequest& request,
                                 LoadCompletion<AppOpenAd> completion) {
  load_full_screen<AppOpenAd>(AdFormat::AppOpen, ad_unit_id, request, std::move(completion));
}

// ---------------------------------------------------------------- full-screen ads

bool MobileAdsSdk::ad_expired(const FullScreenAd& ad) const { return now() + kTimeSlack >= ad.expires_at(); }

bool MobileAdsSdk::can_show_ad(FullScreenAd& ad) {
  // Looks only at the ad itself. Whether another ad is showing or the app is in the background is
  // checked by show_ad, so a show can still fail after this returned true.
  const bool can = !ad.destroyed_ && !ad.shown_ && !ad_expired(ad);
  record(fmt::format("{}.can_show() = {}", ad.label(), can));
  return can;
}

// Checks the ad now but reports any result from a later job, so no handler runs inside the call. A
// failed attempt leaves shown_ as it was, so an ad refused because another was showing can be
// tried again.
void MobileAdsSdk::show_ad(FullScreenAd& ad, std::function<void(const Reward&)> on_earned_reward) {
  record(ad.label() + ".show()");
  if (ad.destroyed_) return;
  const ShowSettings settings = show_settings_[slot(ad.format())];
  std::optional<AdError> failure;
  // The first reason that applies is the one reported: an ad both shown and expired fails as
  // already shown.
  if (ad.shown_)
    failure = AdError{AdError::kAlreadyShown, "The ad has already been shown."};
  else if (ad_expired(ad))
    failure = AdError{AdError::kExpired, "The ad has expired."};
  else if (current_)
    failure = AdError{AdError::kAnotherAdShowing, "Another full-screen ad is already showing."};
  else if (app_state_ != AppState::Foreground)
    failure = AdError{AdError::kAppNotInForeground, "The app is not in the foreground."};
  else if (settings.error)
    failure = settings.error;

  // The jobs and events hold this pointer, so the ad lives until they have run even if the game
  // lets go of it.
  auto self = ad.shared_from_this();
  if (failure) {
    schedule(0.0, [this, self, error = *failure] {
      deliver([this, self, error] {
        if (self->destroyed_) return;
        note(fmt::format("{}.failed_to_open({})", self->label(), error.to_string()));
        self->on_failed_to_open.raise("failed-to-open", error);
      });
    });
    return;
  }
  ad.shown_ = true;
  ad.stage_ = FullScreenAd::Stage::Presenting;
  ad.on_earned_reward_ = std::move(on_earned_reward);
  // Taken at once and not when the ad opens, so a second show() in the same frame fails with
  // kAnotherAdShowing.
  current_ = self;
  schedule(0.0, [this, self, settings] { open_ad(self, settings); });
}

// The order of the steps here gives the order of the events: opened, then paid, then the reward,
// then closed. Reward and close are timed from this moment, not from the show() call.
void MobileAdsSdk::open_ad(const std::shared_ptr<FullScreenAd>& ad, const ShowSettings& settings) {
  // The ad may have been destroyed between show() and this job.
  if (ad->destroyed_ || ad->stage_ != FullScreenAd::Stage::Presenting) return;
  ad->stage_ = FullScreenAd::Stage::OnScreen;
  deliver([this, ad] {
    if (ad->destroyed_) return;
    note(ad->label() + ".opened");
    ad->on_opened.raise("opened");
  });
  if (settings.raise_paid) {
    deliver([this, ad, value = settings.paid_value] {
      if (ad->destroyed_) return;
      note(fmt::format("{}.paid({})", ad->label(), value ? value->to_string() : "none"));
      ad->on_paid.raise("paid", value);
    });
  }
  if (rewarded_kind(ad->format())) {
    // A reward due later than the close is never granted, because earn_reward needs the ad on
    // screen: a reward after 5 seconds with a display time of 3 is lost. With equal times the
    // reward comes first, being scheduled first.
    if (settings.reward_after_seconds <= 0.0)
      earn_reward(ad);
    else
      schedule(settings.reward_after_seconds, [this, ad] { earn_reward(ad); });
  }
  schedule(settings.display_seconds, [this, ad] { close_ad(ad); });
}

void MobileAdsSdk::earn_reward(const std::shared_ptr<FullScreenAd>& ad) {
  if (ad->destroyed_ || ad->stage_ != FullScreenAd::Stage::OnScreen || ad->reward_earned_) return;
  ad->reward_earned_ = true;
  // The callback is copied into the event because close_ad may clear the ad's own copy before a
  // queued event is raised.
  deliver([this, ad, callback = ad->on_earned_reward_] {
    if (ad->destroyed_) return;
    note(fmt::format("{}.earned_reward({})", ad->label(), ad->reward().to_string()));
    if (callback) call_isolated("earned-reward", [&] { callback(ad->reward()); });
  });
}

void MobileAdsSdk::close_ad(const std::shared_ptr<FullScreenAd>& ad) {
  // Several closes can be pending for one ad, from its display time and from close_current(); the
  // first one to run wins and the others stop here.
  if (ad->destroyed_ || ad->stage_ != FullScreenAd::Stage::OnScreen) return;
  ad->stage_ = FullScreenAd::Stage::Closed;
  ad->on_earned_reward_ = nullptr;  // it may hold the ad itself
  // The slot is freed before the closed event, so a handler can show the next ad straight away.
  if (current_ == ad) current_.reset();
  deliver([this, ad] {
    if (ad->destroyed_) return;
    note(ad->label() + ".closed");
    ad->on_closed.raise("closed");
  });
}

bool MobileAdsSdk::close_current() {
  record("close_current()");
  // Only the player closes an ad (its close control, Esc): a replay closes it at the same moment.
  if (auto* log = engine_.find_service<PlayerInputLog>(); log && log->listening())
    log->report({"adclose", {}});
  if (!current_) return false;
  // After the pending open, if the ad has not opened yet: both are due now, the open was scheduled first.
  schedule(0.0, [this, ad = current_] { close_ad(ad); });
  return true;
}

void MobileAdsSdk::destroy_ad(FullScreenAd& ad) {
  record(ad.label() + ".destroy()");
  if (ad.destroyed_) return;
  // Jobs and queued events for the ad are not removed; they find this flag and do nothing. They
  // still hold the ad, so its memory may outlive this call until the last of them has run.
  ad.destroyed_ = true;
  ad.on_earned_reward_ = nullptr;
  if (ad.on_screen()) ad.stage_ = FullScreenAd::Stage::Closed;
  // Lets another ad be shown at once, without waiting for a closed event that will not come.
  if (current_.get() == &ad) current_.reset();
}

// ---------------------------------------------------------------- banners

std::shared_ptr<BannerView> MobileAdsSdk::create_banner_view(const std::string& ad_unit_id,
                                                             const AdSize& size, AdPosition position) {
  const int serial = next_serial_++;
  // A density of zero or below would break the division, so it counts as 1. Pixels become whole
  // density-independent units, rounded down: 1080 pixels at density 2.625 give 411.
  const float density = screen_.density > 0.0f ? screen_.density : 1.0f;
  const int screen_width = static_cast<int>(std::floor(static_cast<float>(screen_.width_px) / density));
  const int screen_height = static_cast<int>(std::floor(static_cast<float>(screen_.height_px) / density));
  BannerView::Details details{serial,
                              ad_unit_id,
                              size,
                              position,
                              size.width_on(screen_width),
                              size.height_on(screen_width, screen_height),
                              density};
  auto view = std::make_shared<BannerView>(BannerView::Key{}, *this, std::move(details));
  record(fmt::format("create_banner_view(\"{}\", {}, {}) -> {}", ad_unit_id, size.to_string(), name(position),
                     view->label()));
  // The list holds weak pointers only, and the game owns the views. Entries of freed or destroyed
  // views are cleared out here; until then each reader of the list skips them.
  banners_.erase(std::remove_if(banners_.begin(), banners_.end(),
                                [](const std::weak_ptr<BannerView>& w) {
                                  auto v = w.lock();
                                  return !v || v->destroyed_;
                                }),
                 banners_.end());
  banners_.push_back(view);
  banners_changed();
  return view;
}

std::vector<std::shared_ptr<BannerView>> MobileAdsSdk::banner_views() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (const auto& w : banners_)
    if (auto v = w.lock(); v && !v->destroyed_) out.push_back(std::move(v));
  return out;
}

// Works out where each loaded, visible banner lies in a window, with y growing downwards. The
// smaller of the two ratios is used so that a banner keeps its shape. For a 1080 by 1920 screen in
// a 540 by 960 window the scale is 0.5, so a view of 960 by 150 pixels becomes 480 by 75; at the
// bottom it lies at x = (540 - 480) / 2 = 30 and y = 960 - 75 = 885.
template <class Visit>
void MobileAdsSdk::each_banner_frame(float window_width, float window_height, Visit&& visit) const {
  const float scale = std::min(window_width / static_cast<float>(std::max(screen_.width_px, 1)),
                               window_height / static_cast<float>(std::max(screen_.height_px, 1)));
  for (const auto& weak : banners_) {
    const auto view = weak.lock();
    if (!view || view->destroyed_ || !view->loaded() || !view->visible()) continue;
    const float w = view->width_in_pixels() * scale, h = view->height_in_pixels() * scale;
    // Written as a negation so that a size that is not a number is skipped as well.
    if (!(w > 0.0f && h > 0.0f)) continue;
    const float left = 0.0f, centre_x = (window_width - w) * 0.5f, right = window_width - w;
    const float top = 0.0f, centre_y = (window_height - h) * 0.5f, bottom = window_height - h;
    float x = centre_x, y = bottom;
    switch (view->position()) {
      case AdPosition::Top:
        x = centre_x, y = top;
        break;
      case AdPosition::Bottom:
        x = centre_x, y = bottom;
        break;
      case AdPosition::TopLeft:
        x = left, y = top;
        break;
      case AdPosition::TopRight:
        x = right, y = top;
        break;
      case AdPosition::BottomLeft:
        x = left, y = bottom;
        break;
      case AdPosition::BottomRight:
        x = right, y = bottom;
        break;
      case AdPosition::Center:
        x = centre_x, y = centre_y;
        break;
    }
    visit(*view, x, y, w, h);
  }
}

std::vector<MobileAdsSdk::BannerFrame> MobileAdsSdk::banner_frames(float window_width,
                                                                   float window_height) const {
  std::vector<BannerFrame> out;
  each_banner_frame(window_width, window_height,
                    [&](const BannerView& view, float x, float y, float w, float h) {
                      out.push_back({view.label(), view.size().to_string(), x, y, w, h});
                    });
  return out;
}

void MobileAdsSdk::banner_rects(float window_width, float window_height, std::vector<BannerRect>& out) const {
  // Clearing keeps the vector's capacity, so a caller that passes the same one again avoids new
  // allocations; the serial takes the place of the label text that banner_frames builds.
  out.clear();
  each_banner_frame(window_width, window_height,
                    [&](const BannerView& view, float x, float y, float w, float h) {
                      out.push_back({view.serial(), x, y, w, h});
                    });
}

void MobileAdsSdk::load_banner(BannerView& view, const AdRequest& request) {
  record(fmt::format("{}.load({})", view.label(), request.to_string()));
  if (view.destroyed_) return;
  view.last_request_ = request;
  view.loading_ = true;
  // Marks this load as the latest. If a second load starts while the first is running, the first
  // finds 2 where it holds 1 and drops out, leaving loading_ true for the second.
  const int generation = ++view.load_generation_;
  const LoadPlan plan = plan_load(AdFormat::Banner, view.ad_unit_id());
  schedule(plan.settings.latency_seconds, [this, self = view.shared_from_this(), generation, plan] {
    if (self->destroyed_ || self->load_generation_ != generation) return;
    self->loading_ = false;
    // A failed load leaves loaded_ and visible_ alone, so an ad from an earlier load stays on
    // screen.
    if (plan.result == LoadResult::Failed) {
      deliver([this, self, error = plan.error] {
        if (self->destroyed_) return;
        note(fmt::format("{}.load_failed({})", self->label(), error.to_string()));
        self->on_load_failed.raise("banner load-failed", error);
      });
      return;
    }
    self->loaded_ = true;
    self->visible_ = true;
    banners_changed();
    self->response_info_ = response_for(self->ad_unit_id(), self->serial(), plan.settings.latency_seconds);
    deliver([this, self] {
      if (self->destroyed_) return;
      note(self->label() + ".loaded");
      self->on_loaded.raise("banner loaded");
    });
  });
}

void MobileAdsSdk::show_banner(BannerView& view) {
  record(view.label() + ".show()");
  // The request is ignored before the first ad has loaded, but the layout version moves on in
  // either case; that costs at most a needless rebuild.
  if (!view.destroyed_ && view.loaded_) view.visible_ = true;
  banners_changed();
}

void MobileAdsSdk::hide_banner(BannerView& view) {
  record(view.label() + ".hide()");
  // This does not cancel a running load, which sets visible_ again when it fills.
  view.visible_ = false;
  banners_changed();
}

void MobileAdsSdk::destroy_banner(BannerView& view) {
  record(view.label() + ".destroy()");
  // The flag stops a pending load and any queued event of this view. loaded_ is left as it is, so
  // code that lists banners must test destroyed_ too.
  view.destroyed_ = true;
  view.visible_ = false;
  view.loading_ = false;
  banners_changed();
}

// ---------------------------------------------------------------- app state

int MobileAdsSdk::subscribe_app_state(AppStateHandler handler) {
  record("subscribe_app_state()");
  // The token returned is what unsubscribe_app_state needs.
  return app_state_changed_.subscribe(std::move(handler));
}

void MobileAdsSdk::unsubscribe_app_state(int token) {
  record("unsubscribe_app_state()");
  app_state_changed_.unsubscribe(token);
}

void MobileAdsSdk::app_paused(bool paused) {
  const AppState state = paused ? AppState::Background : AppState::Foreground;
  if (state == app_state_) return;
  // Changed at once, so show_ad judges by the real state, while subscribers hear of it from a
  // later frame. Each change carries its own state: a pause and a resume before the next frame
  // give two notifications, Background and then Foreground.
  app_state_ = state;
  schedule(0.0, [this, state] {
    deliver([this, state] {
      note(fmt::format("app_state({})", name(state)));
      app_state_changed_.raise("app state", state);
    });
  });
}

}  // namespace engine
