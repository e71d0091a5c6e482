#pragma once

#include <string>

namespace engine {

// The size a banner view asks for, in density-independent units. A standard size is fixed; an anchored
// adaptive size takes a width (or the full screen width) and its height follows from the screen it is shown
// on, so it is only known once the view exists.
class AdSize {
 public:
  enum class Kind { Standard, AnchoredAdaptive };
  static constexpr int kFullWidth = -1;

  static AdSize banner() { return {Kind::Standard, 320, 50}; }
  static AdSize medium_rectangle() { return {Kind::Standard, 300, 250}; }
  static AdSize iab_banner() { return {Kind::Standard, 468, 60}; }
  static AdSize leaderboard() { return {Kind::Standard, 728, 90}; }
  static AdSize custom(int width, int height) { return {Kind::Standard, width, height}; }
  // Anchored adaptive for the current orientation, `width` wide or as wide as the screen.
  static AdSize anchored_adaptive(int width = kFullWidth) { return {Kind::AnchoredAdaptive, width, 0}; }

  Kind kind() const { return kind_; }
  bool adaptive() const { return kind_ == Kind::AnchoredAdaptive; }
  // The requested width; kFullWidth for a full-width adaptive size.
  int width() const { return width_; }
  // The fixed height; 0 for an adaptive size.
  int height() const { return height_; }

  // The size on a screen of the given size (density-independent units). An adaptive banner keeps the
  // standard banner's proportions, but is at least 50 high and at most 90 or 15% of the screen height,
  // whichever is less (never below 50); it is never wider than the screen.
  int width_on(int screen_width) const;
  int height_on(int screen_width, int screen_height) const;

  // "320x50", "adaptive(full_width)", "adaptive(500)"
  std::string to_string() const;

  bool operator==(const AdSize&) const = default;

 private:
  AdSize(Kind kind, int width, int height) : kind_(kind), width_(width), height_(height) {}

  Kind kind_ = Kind::Standard;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
