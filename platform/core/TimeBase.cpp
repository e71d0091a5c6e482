#include "platform/core/TimeBase.h"

#include <charconv>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

constexpr std::int64_t kFallbackRate = 1'000'000;
// The largest tick rate built from two whole rates (1 000 frames and 1 000 steps a second at most in
// practice).
constexpr std::int64_t kMaxRate = 10'000'000;

// The whole number of events a second that `delta` seconds apart make, or 0 when it is not one (to float
// precision).
std::int64_t whole_rate(float delta) {
  if (!(delta > 0.0f)) return 0;
  const double per_second = 1.0 / static_cast<double>(delta);
  const double rounded = std::round(per_second);
  if (rounded < 1.0 || std::abs(per_second - rounded) > rounded * 1e-6) return 0;
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

void TickCount::advance(double ticks) {
  part += ticks;
  const double carry = std::floor(part);
  whole += static_cast<std::int64_t>(carry);
  part -= carry;
  if (part >= 1.0) part = 0.0;  // guard against rounding right at the edge
}

double TickCount::since(const TickCount& earlier) const {
  return static_cast<double>(whole - earlier.whole) + (part - earlier.part);
}

TimeBase::TimeBase(float frame_delta, float fixed_delta) {
  const std::int64_t frames = whole_rate(frame_delta);
  const std::int64_t steps = whole_rate(fixed_delta);
  std::int64_t rate = kFallbackRate;
  if (frames > 0 && steps > 0) {
    const std::int64_t lcm = std::lcm(frames, steps);
    if (lcm <= kMaxRate) rate = lcm;
  } else if (frames > 0 && fixed_delta <= 0.0f) {
    rate = frames;
  }
  rate_ = rate;
  frame_ticks_ = frames > 0 && rate % frames == 0 ? static_cast<double>(rate / frames) : ticks(frame_delta);
  fixed_ticks_ = steps > 0 && rate % steps == 0 ? static_cast<double>(rate / steps) : ticks(fixed_delta);
}

double TimeBase::ticks(double seconds) const {
  const auto rate = static_cast<double>(rate_);
  const auto narrow = static_cast<float>(seconds);
  if (static_cast<double>(narrow) == seconds && std::isfinite(narrow)) {
    // A float within its own precision of a whole tick (1.0f / 30, which no short decimal writes) is that
    // tick.
    const double exact = seconds * rate;
    const double nearest = std::round(exact);
    if (std::abs(exact - nearest) <= std::abs(exact) * 0x1p-24 + 1e-9) return nearest;
    // Otherwise the shortest decimal that reads back as this float is the value it was written as.
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, narrow);
    if (printed.ec == std::errc()) std::from_chars(text, printed.ptr, seconds);
  }
  const double exact = seconds * rate;
  const double nearest = std::round(exact);
  return std::abs(exact - nearest) <= std::abs(exact) * 1e-12 + 1e-9 ? nearest : exact;
}

double TimeBase::seconds(const TickCount& t) const {
  return (static_cast<double>(t.whole) + t.part) / static_cast<double>(rate_);
}

}  // namespace engine
