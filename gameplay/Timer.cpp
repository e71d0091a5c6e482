/*
 * Counts totalTimeSec down by the frame time while TimeTicking is set and shows it as minutes and
 * seconds. The label is written only when the figures change or its text was altered elsewhere.
 * Once the time runs out, TimeOver lets the failure be reported to GP_Manager a single time.
 */
#include "gameplay/Timer.h"

#include <cmath>
#include <string>

#include "gameplay/GP_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

engine::Handle<Timer> Timer::Instance;
bool Timer::TimeTicking = false;

void Timer::on_first_frame() {
  Instance = this;
  TimeTicking = true;
}

// For example, 125.4 seconds gives 2 whole minutes and 5.4 left over, rounded to 5: "2:05".
std::string Timer::Format(float totalTimeSec) {
  const float minutes = std::floor(totalTimeSec / 60.0f);
  const float seconds = std::fmod(totalTimeSec, 60.0f);
  return engine::TextFormat::whole(minutes) + ":" + engine::TextFormat::two_digits(std::llround(seconds));
}

void Timer::on_frame() {
  if (totalTimeSec > 0.0f && TimeTicking) {
    totalTimeSec -= engine::Time::delta_time();
    const float minutes = std::floor(totalTimeSec / 60.0f);
    const long long seconds = std::llround(std::fmod(totalTimeSec, 60.0f));
    if (!shown_ || minutes != shown_minutes_ || seconds != shown_seconds_) {
      shown_text_ = Format(totalTimeSec);
      shown_label_ = nullptr;  // to be put on the label again
      shown_minutes_ = minutes;
      shown_seconds_ = seconds;
      shown_ = true;
    }
    // The label still shows the text while neither has changed since it was put there.
    engine::Text* label = &*TimeText;
    if (label != shown_label_ || label->text_version() != shown_label_version_) {
      label->set_text(shown_text_);
      shown_label_ = label;
      shown_label_version_ = label->text_version();
    }
  }
  // This test ignores TimeTicking, so a time that starts at zero fails the level on the first
  // frame.
  if (totalTimeSec <= 0.0f && !TimeOver) {
    TimeOver = true;
    TimeText->set_text("Time Over");
    GP_Manager::_Instance->Faild();
    engine::Log::debug("timeover");
  }
}
