#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/AdError.h"
#include "platform/sdk/AdEvent.h"
#include "platform/sdk/AdPosition.h"
#include "platform/sdk/AdRequest.h"
#include "platform/sdk/AdSize.h"
#include "platform/sdk/ResponseInfo.h"

namespace engine {

class MobileAdsSdk;

// A banner view at a fixed position of the screen. Created through MobileAdsSdk::create_banner_view() and
// held by the game through a shared pointer.
//
// A view becomes visible by itself when an ad loads into it, even if it was hidden while loading, so code
// that no longer wants it must hide it again. Hiding and showing a loaded view keeps its ad. A new load
// replaces a running one; a destroyed view loads nothing and raises nothing. The view must not be used once
// the SDK is gone (calls then throw).
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  class Key {
    friend class MobileAdsSdk;
    Key() = default;
  };
  struct Details {
    int serial = 0;
    std::string ad_unit_id;
    AdSize size = AdSize::banner();
    AdPosition position = AdPosition::Bottom;
    int width = 0;  // resolved for the screen, density-independent units
    int height = 0;
    float density = 1.0f;  // pixels per unit
  };

  BannerView(Key, MobileAdsSdk& sdk, Details details);
  // A view let go leaves the screen's banners: its SDK hears of it.
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void load(const AdRequest& request);
  // Shows a loaded view; before anything has loaded it changes nothing.
  void show();
  void hide();
  void destroy();

  int serial() const { return details_.serial; }
  // "banner#4": how calls and events name this view.
  std::string label() const;
  const std::string& ad_unit_id() const { return details_.ad_unit_id; }
  const AdSize& size() const { return details_.size; }
  AdPosition position() const { return details_.position; }
  // The view's size on the screen, in pixels.
  float height_in_pixels() const { return static_cast<float>(details_.height) * details_.density; }
  float width_in_pixels() const { return static_cast<float>(details_.width) * details_.density; }

  bool loading() const { return loading_; }
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  bool destroyed() const { return destroyed_; }
  // Of the last ad that loaded; nothing before the first one.
  const std::optional<ResponseInfo>& response_info() const { return response_info_; }
  // The request of the last load() call.
  const std::optional<AdRequest>& last_request() const { return last_request_; }
  // "top" or "bottom" when the last request asked for a collapsible banner.
  std::optional<std::string> collapsible() const;

  AdEvent<> on_loaded;
  AdEvent<AdError> on_load_failed;

 private:
  friend class MobileAdsSdk;

  MobileAdsSdk& sdk() const;

  MobileAdsSdk* sdk_;
  std::weak_ptr<int> sdk_alive_;
  Details details_;
  bool loading_ = false;
  bool loaded_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
  int load_generation_ = 0;  // a completing load that is not the latest is dropped
  std::optional<ResponseInfo> response_info_;
  std::optional<AdRequest> last_request_;
};

}  // namespace engine
