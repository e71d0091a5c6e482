#pragma once
// Where the simulated ads appear on the window, and what they say. The SDK sizes banners in pixels of the
// screen it was configured with; the window shows that screen scaled uniformly to fit (the smaller of the
// two axis ratios), so a banner keeps its proportions.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class MobileAdsSdk;
}

namespace presenter {

struct AdLayout {
  struct Box {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    bool contains(const glm::vec2& p) const {
      return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
  };
  struct Banner {
    Box box;
    std::string label;  // "banner#2 320x50"
  };

  std::vector<Banner> banners;
  // A full-screen ad on screen: the backdrop covers the window, the card sits in the middle, the close
  // control in the window's top-right corner.
  bool full_screen = false;
  std::string title;   // "Test Ad: rewarded"
  std::string detail;  // "rewarded#3 · ca-app-pub-..."
  Box card;
  Box close;
  std::optional<double> reward_in;  // rewarded kinds: seconds until the reward is earned (0 = earned)
  double closes_in = 0.0;           // seconds until the ad closes by itself
};

// `shown_at` is the SDK clock reading when the current full-screen ad appeared.
AdLayout layout_ads(const engine::MobileAdsSdk& sdk, const glm::vec2& window_size, double shown_at);

// The rows of a width x height window (from the top: first, end) that the ads leave to what is under them.
// The ads are drawn opaque over everything, so a banner across the whole width at the top or the bottom
// edge hides its rows (those whose every pixel it covers), and a full-screen ad hides all of them (first ==
// end).
glm::ivec2 rows_clear_of_ads(const engine::MobileAdsSdk& sdk, int width, int height);

}  // namespace presenter
