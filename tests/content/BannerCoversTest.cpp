// The game's screens keep clear of the ad banners: the screen's covers are the banners on screen, laid out
// for the window, and follow every change on the next frame.

#include <gtest/gtest.h>

#include <memory>

#include "content/Scenes.h"
#include "platform/sdk/BannerView.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/UiScreen.h"
#include "tests/support/Harness.h"

namespace {

using engine::math::Vec2;

TEST(BannerCovers, FollowTheBannersAndTheWindowSize) {
  engine::testing::Harness h;
  content::register_scenes(h.engine());
  auto& sdk = h.engine().service<engine::MobileAdsSdk>();
  auto& screen = h.engine().service<engine::UiScreen>();
  screen.set_size({1920.0f, 1080.0f});
  h.run_frames(1);
  EXPECT_TRUE(screen.covers().empty());

  auto banner = sdk.create_banner_view("unit/1", engine::AdSize::banner(), engine::AdPosition::Bottom);
  banner->load({});
  for (int i = 0; i < 500 && !banner->visible(); ++i) h.run_frames(1);
  ASSERT_TRUE(banner->visible());
  h.run_frames(1);
  ASSERT_EQ(screen.covers().size(), 1u);
  EXPECT_EQ(screen.covers()[0].name, "banner#1");
  const engine::CanvasRect full = screen.covers()[0].rect;
  EXPECT_EQ(full.max().y, 1080.0f) << "at the bottom of the window";

  screen.set_size({960.0f, 540.0f});
  h.run_frames(1);
  ASSERT_EQ(screen.covers().size(), 1u);
  EXPECT_EQ(screen.covers()[0].rect.size, full.size * 0.5f);
  EXPECT_EQ(screen.covers()[0].rect.max().y, 540.0f);

  banner->hide();
  h.run_frames(1);
  EXPECT_TRUE(screen.covers().empty());
  banner->show();
  h.run_frames(1);
  EXPECT_EQ(screen.covers().size(), 1u);
  banner.reset();
  h.run_frames(1);
  EXPECT_TRUE(screen.covers().empty()) << "a banner let go leaves the screen";
}

}  // namespace
