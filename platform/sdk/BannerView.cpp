/*
 * Forwards a banner's calls to the SDK that made it, which changes the view's state; a weak token
 * tells whether that SDK still exists.
 */
#include "platform/sdk/BannerView.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/sdk/MobileAdsSdk.h"

namespace engine {

BannerView::BannerView(Key, MobileAdsSdk& sdk, Details details)
    : sdk_(&sdk), sdk_alive_(sdk.alive_), details_(std::move(details)) {}

BannerView::~BannerView() {
  // Weak pointers to this view no longer lock by now, so a layout rebuilt after this leaves it
  // out.
  if (!sdk_alive_.expired()) sdk_->banners_changed();
}

std::string BannerView::label() const { return fmt::format("banner#{}", details_.serial); }

MobileAdsSdk& BannerView::sdk() const {
  // The token is tested first because sdk_ dangles once it has expired.
  if (sdk_alive_.expired()) throw std::logic_error(label() + " used after the mobile ads SDK was destroyed");
  return *sdk_;
}

void BannerView::load(const AdRequest& request) { sdk().load_banner(*this, request); }
void BannerView::show() { sdk().show_banner(*this); }
void BannerView::hide() { sdk().hide_banner(*this); }
void BannerView::destroy() { sdk().destroy_banner(*this); }

std::optional<std::string> BannerView::collapsible() const {
  if (!last_request_) return std::nullopt;
  auto it = last_request_->extras.find(AdRequest::kCollapsible);
  if (it == last_request_->extras.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
