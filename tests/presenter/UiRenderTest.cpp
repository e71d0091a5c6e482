// The canvas over the scene, the simulated ads, and window input reaching the UI.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "platform/input/InputState.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/sdk/InterstitialAd.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiIcon.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "presenter/AdOverlay.h"
#include "presenter/WindowInput.h"
#include "tests/presenter/Offscreen.h"

namespace presenter::testing {
namespace {

using engine::math::Vec2;

// Builds UI elements, simulated ads and window events, then judges the result by counting and
// comparing pixels of offscreen frames. Tests that need a canvas share the fixture's, which is
// made on first use. The ad tests never ask for it and draw over the day scene alone. Elements are
// placed in canvas units from the top left, and window_region turns the same numbers into the
// pixels to inspect. Most tests compare a frame with a baseline, so the baseline has to be drawn
// before the change it is compared with. Input tests send SDL events through a WindowInput and
// check what the buttons, the InputState or the ads made of them.
class UiRender : public Offscreen {
 protected:
  // A canvas over a black picture (no camera).
  engine::GameObject& canvas() {
    // The object is remembered by pointer rather than looked up, so a test that has deactivated
    // the canvas still gets the same one back and can switch it on again.
    if (!canvas_) {
      canvas_ = &engine().create_object("Canvas");
      canvas_->add_component<engine::Canvas>();
    }
    return *canvas_;
  }
  // Not owned: the engine creates the object. Nothing resets this pointer, so a test that
  // destroyed the canvas could not call canvas() again.
  engine::GameObject* canvas_ = nullptr;
};

TEST_F(UiRender, LabelInkLiesInsideItsRectangle) {
  const Vec2 top_left(300.0f, 200.0f), size(1000.0f, 300.0f);
  engine::GameObject& label = ui_element(canvas(), "Title", top_left, size);
  auto& text = label.add_component<engine::Text>();
  text.set_text("Haul Route");
  text.set_font_size(160.0f);
  text.set_color({1.0f, 1.0f, 1.0f, 1.0f});
  const Pixels picture = frame();

  // With no camera the background is black, so red above 0.3 can only come from the white label.
  // Faint edge pixels below that do not count.
  const auto ink = [](const glm::vec3& c) { return c.r > 0.3f; };
  const Region inside = window_region(top_left, size);
  const int drawn = count_pixels(picture, inside, ink);
  EXPECT_GT(drawn, 300);
  // The empty region stands for the whole picture. Its count can equal the inside count only if no
  // ink pixel lies outside the rectangle.
  EXPECT_EQ(count_pixels(picture, {}, ink), drawn) << "no ink outside the label's rectangle";
  // Left-aligned at the top: the ink starts at the rectangle's left edge and ends where the laid-out line
  // ends, within a pixel or two.
  const float scale = static_cast<float>(kWidth) / engine::Canvas::kDefaultSize.x;
  // The laid-out width is in canvas units, so it is added to the left edge before scaling to
  // pixels. The cast rounds down, which can put the result up to a pixel short; the margin of two
  // below allows for that.
  const int line_end = static_cast<int>((top_left.x + text.layout().lines[0].width) * scale);
  EXPECT_GT(count_pixels(picture, {inside.x0, inside.y0, inside.x0 + 4, inside.y1}, ink), 0);
  // This check and the next pin the line's end from both sides. Beyond two pixels past it there is
  // no ink, and the eight columns from 6 before it to 2 after it must hold some. A line drawn too
  // narrow would pass the first check but fail the second.
  EXPECT_EQ(count_pixels(picture, {line_end + 2, inside.y0, inside.x1, inside.y1}, ink), 0);
  EXPECT_GT(count_pixels(picture, {line_end - 6, inside.y0, line_end + 2, inside.y1}, ink), 0);
}

TEST_F(UiRender, ActivatingAPanelShowsIt) {
  build_day_scene(engine());
  const Vec2 top_left(560.0f, 240.0f), size(800.0f, 600.0f);
  engine::GameObject& panel = ui_element(canvas(), "CompletePanel", top_left, size);
  panel.add_component<engine::Image>().set_color({0.1f, 0.2f, 0.9f, 1.0f});
  auto& caption =
      ui_element(panel, "Caption", {40.0f, 40.0f}, {720.0f, 120.0f}).add_component<engine::Text>();
  caption.set_text("Level complete");
  caption.set_font_size(90.0f);
  caption.set_color({1.0f, 1.0f, 1.0f, 1.0f});
  // Deactivated only once it is complete, so the baseline frame has neither the panel nor its
  // caption.
  panel.set_active(false);
  const Pixels before = frame();
  panel.set_active(true);
  const Pixels after = frame();

  const Region area = window_region(top_left, size);
  EXPECT_GT(changed_share(before, after, area), 0.9f);
  EXPECT_LT(changed_share(before, after, {0, 0, area.x0, kHeight}), 0.01f) << "left of the panel unchanged";
  // Sampled ten pixels above the panel's bottom edge to keep clear of the caption, which covers
  // canvas rows 280 to 400 of a panel that runs from 240 to 840.
  const glm::vec3 middle = pixel(after, (area.x0 + area.x1) / 2, area.y1 - 10);
  EXPECT_GT(middle.b, 0.8f);
  EXPECT_LT(middle.r, 0.2f);
  // Green tells the caption from the panel: the panel's blue has only 0.2 of it, so the panel
  // itself cannot count as white.
  const auto white = [](const glm::vec3& c) { return c.r > 0.6f && c.g > 0.6f; };
  // The caption's place on the canvas is the panel's corner plus its own offset: 560 + 40 = 600
  // across and 240 + 40 = 280 down.
  EXPECT_GT(count_pixels(after, window_region({600.0f, 280.0f}, {720.0f, 120.0f}), white), 30) << "caption";
}

TEST_F(UiRender, ButtonStatesShowInItsImage) {
  const Vec2 top_left(760.0f, 440.0f), size(400.0f, 200.0f);
  engine::GameObject& o = ui_element(canvas(), "Play", top_left, size);
  o.add_component<engine::Image>().set_color({0.2f, 0.8f, 0.3f, 1.0f});
  auto& button = o.add_component<engine::Button>();
  const Region area = window_region(top_left, size);
  const float normal = mean_luminance(frame(), area);
  button.set_pressed(true);
  const float pressed = mean_luminance(frame(), area);
  // Released before it is disabled, so that the third measurement shows the disabled look alone
  // and not both states together.
  button.set_pressed(false);
  button.set_interactable(false);
  const float disabled = mean_luminance(frame(), area);
  EXPECT_LT(pressed, normal * 0.9f);
  EXPECT_LT(disabled, normal * 0.85f) << "darker, and opaque so its caption still reads";
}

// An icon is drawn from its outline at the size it is shown: its strokes where they belong, the spaces
// between them empty, the rest of its rectangle left alone, and edges one pixel soft whether it is small or
// large.
TEST_F(UiRender, IconsKeepTheirShapeAndCrispEdgesAtAnySize) {
  struct Case {
    engine::UiIcon icon;
    Vec2 ink, empty;  // points of the icon's square, -1 to 1 from its middle, y up
  };
  const Case cases[] = {
      {engine::UiIcon::Pause, {0.3f, 0.0f}, {0.0f, 0.0f}},
      {engine::UiIcon::Padlock, {0.45f, -0.55f}, {0.0f, -0.24f}},
      {engine::UiIcon::Coin, {0.35f, 0.35f}, {0.0f, 0.0f}},
      {engine::UiIcon::Steering, {0.0f, 0.0f}, {0.45f, 0.45f}},
      {engine::UiIcon::Brake, {0.7f, 0.4f}, {0.7f, 0.7f}},
      // The turn arrows are mirror images: each one's head where the other has nothing.
      {engine::UiIcon::TurnLeft, {-0.7f, 0.5f}, {0.7f, 0.5f}},
      {engine::UiIcon::TurnRight, {0.7f, 0.5f}, {-0.7f, 0.5f}},
  };
  // The same points are tested at both sizes. The element is half as wide again as it is high, so
  // the icon's square sits in the middle with an empty margin on either side.
  for (const float side : {120.0f, 900.0f}) {
    for (const Case& c : cases) {
      engine::GameObject& o = ui_element(canvas(), "Icon", {100.0f, 60.0f}, {side * 1.5f, side});
      auto& image = o.add_component<engine::Image>();
      image.set_color({1.0f, 1.0f, 1.0f, 1.0f});
      image.set_icon(c.icon);
      const Pixels picture = frame();
      const Region box = window_region({100.0f, 60.0f}, {side * 1.5f, side});
      // Half the height, not the width, is the unit of the icon's points, because the square is as
      // high as the box.
      const float half = static_cast<float>(box.y1 - box.y0) * 0.5f;
      // Turns a point of the icon's square into a pixel. With half = 10, the point (0.3, 0.5) lies
      // 3 pixels right of the box's middle and 5 above it; y is subtracted because picture rows
      // count downwards.
      const auto at = [&](Vec2 q) {
        return pixel(picture, static_cast<int>((box.x0 + box.x1) * 0.5f + q.x * half),
                     static_cast<int>((box.y0 + box.y1) * 0.5f - q.y * half));
      };
      const std::string what = fmt::format("{} at {} px", engine::ui_icon_name(c.icon), 2.0f * half);
      EXPECT_GT(at(c.ink).r, 0.7f) << what << ": a stroke";
      EXPECT_LT(at(c.empty).r, 0.3f) << what << ": a space";
      // One pixel in from the corner lies in the side margin, which stays black unless the image
      // paints its whole rectangle.
      EXPECT_LT(pixel(picture, box.x0 + 1, box.y0 + 1).r, 0.1f) << what << ": the rectangle is not filled";
      if (c.icon == engine::UiIcon::Pause) {
        // Along the middle row the two bars have four edges; each is at most two pixels of partial cover.
        int soft = 0;
        for (int x = box.x0; x < box.x1; ++x) {
          const float v = pixel(picture, x, (box.y0 + box.y1) / 2).r;
          // Adds one for each pixel that is neither clearly background nor clearly stroke.
          soft += v > 0.1f && v < 0.9f;
        }
        // Four edges of two pixels each give 8. The limit is the same for both sizes, so an icon
        // enlarged from a small bitmap, with edges blurred in proportion, would exceed it at the
        // large one.
        EXPECT_LE(soft, 8) << what;
      }
      // Every icon is placed at the same spot, so this one has to go before the next is drawn
      // there.
      engine().destroy(o);
    }
  }
}

// Panels fade in and out over a fifth of a second of the frames drawn; the first frame drawn after a longer
// pause in drawing shows them settled.
TEST_F(UiRender, PanelsFadeInAndOutOverAFifthOfASecond) {
  engine::GameObject& panel = ui_element(canvas(), "Panel", {0.0f, 0.0f}, {100.0f, 100.0f});
  // Overrides the 100 by 100 size. A white panel over the whole black picture makes the mean
  // luminance a direct measure of how far the fade has come.
  panel.get_component<engine::UiRect>()->set_fills_parent(true);
  panel.add_component<engine::Image>().set_color({1.0f, 1.0f, 1.0f, 1.0f});
  panel.set_active(false);
  // Draws a frame without the panel first, so that the activation falls between two drawn frames
  // and is not taken as already settled.
  frame();
  panel.set_active(true);
  const float first = mean_luminance(frame());
  EXPECT_GT(first, 0.02f);
  EXPECT_LT(first, 0.3f) << "one frame into the fade";
  float brightness = first;
  // Each of frames 2 to 5 must be strictly brighter than the one before, which a panel that jumps
  // to full brightness would fail.
  for (int i = 0; i < 4; ++i) {
    const float next = mean_luminance(frame());
    EXPECT_GT(next, brightness) << "frame " << i + 2;
    brightness = next;
  }
  // With these six, eleven frames have been drawn since the activation: 1 + 4 + 6.
  for (int i = 0; i < 6; ++i) brightness = mean_luminance(frame());
  EXPECT_GT(brightness, 0.98f) << "shown after 0.2 s";

  panel.set_active(false);
  const float leaving = mean_luminance(frame());
  EXPECT_GT(leaving, 0.7f) << "still fading out";
  for (int i = 0; i < 10; ++i) brightness = mean_luminance(frame());
  EXPECT_LT(brightness, 0.01f) << "gone after 0.2 s";

  // Time passes for the engine while no picture is drawn, so the next drawn frame comes after a
  // gap longer than the fade.
  h.run_frames(30);  // not drawn
  panel.set_active(true);
  EXPECT_GT(mean_luminance(frame()), 0.98f) << "settled after a pause in drawing";
}

// A whole canvas switched off fades out like a panel, though the game sees it gone at once: it is inactive
// and takes no pointer while it fades.
TEST_F(UiRender, ASwitchedOffCanvasFadesOutAndTakesNoPointerMeanwhile) {
  engine::GameObject& o = ui_element(canvas(), "Shade", {0.0f, 0.0f}, {100.0f, 100.0f});
  o.get_component<engine::UiRect>()->set_fills_parent(true);
  o.add_component<engine::Image>().set_color({1.0f, 1.0f, 1.0f, 1.0f});
  int clicks = 0;
  o.add_component<engine::Button>().on_click().add_listener([&] { ++clicks; });
  // Lets any fade-in finish, so that the loop starts from a fully white picture.
  for (int i = 0; i < 12; ++i) frame();
  ASSERT_GT(mean_luminance(frame()), 0.98f);
  const Vec2 middle = engine::Canvas::kDefaultSize * 0.5f;
  auto& ui = engine().service<engine::UiInput>();

  // Both ways of switching off go through the same steps. Each pass ends with the canvas back on
  // and settled, which is the state the next one starts from.
  for (const bool whole_object : {true, false}) {
    SCOPED_TRACE(whole_object ? "the canvas object deactivated" : "the canvas disabled");
    if (whole_object)
      canvas().set_active(false);
    else
      canvas().get_component<engine::Canvas>()->set_enabled(false);
    // Asked before another frame is drawn: the pointer follows the canvas's state, not what is
    // still visible.
    EXPECT_FALSE(ui.hit_test(middle)) << "gone for the pointer at once";
    const float leaving = mean_luminance(frame());
    EXPECT_GT(leaving, 0.6f) << "still fading out";
    EXPECT_LT(leaving, 0.98f);
    EXPECT_FALSE(ui.click_at(middle));
    float brightness = leaving;
    for (int i = 0; i < 3; ++i) {
      const float next = mean_luminance(frame());
      EXPECT_LT(next, brightness) << "frame " << i + 2;
      brightness = next;
    }
    for (int i = 0; i < 8; ++i) brightness = mean_luminance(frame());
    EXPECT_LT(brightness, 0.01f) << "gone after 0.2 s";
    // The counter is not reset between passes, so a click that got through in either one shows
    // here.
    EXPECT_EQ(clicks, 0);

    // Back on, it fades in again.
    if (whole_object)
      canvas().set_active(true);
    else
      canvas().get_component<engine::Canvas>()->set_enabled(true);
    // Coming back, the canvas starts from nearly nothing again instead of reappearing at full
    // brightness.
    EXPECT_LT(mean_luminance(frame()), 0.3f);
    for (int i = 0; i < 12; ++i) brightness = mean_luminance(frame());
    EXPECT_GT(brightness, 0.98f);
  }
}

// Window pixels reach the canvas through the stretch rule, and the game's InputState gets them bottom-up.
TEST_F(UiRender, MouseClickInTheWindowClicksTheButtonUnderIt) {
  const Vec2 top_left(1400.0f, 800.0f), size(300.0f, 150.0f);
  engine::GameObject& o = ui_element(canvas(), "Settings", top_left, size);
  o.add_component<engine::Image>();
  int clicks = 0;
  o.add_component<engine::Button>().on_click().add_listener([&] { ++clicks; });
  frame();

  WindowInput input;
  // With both factors at 1 the event coordinates are the picture's own pixels, so positions from
  // window_region can be sent unchanged.
  input.set_drawable(kWidth, kHeight, 1.0f, 1.0f);
  const Region area = window_region(top_left, size);
  const int x = (area.x0 + area.x1) / 2, y = (area.y0 + area.y1) / 2;
  // SDL_Event is a union, and motion and button events keep their coordinates in different
  // members, so each type has to fill its own. Every mouse event must be reported as handled with
  // true.
  const auto mouse = [&](Uint32 type, int mx, int my) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = mx;
      e.motion.y = my;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = mx;
      e.button.y = my;
    }
    EXPECT_TRUE(input.handle(engine(), e));
  };
  mouse(SDL_MOUSEMOTION, x, y);
  mouse(SDL_MOUSEBUTTONDOWN, x, y);
  mouse(SDL_MOUSEBUTTONUP, x, y);
  mouse(SDL_MOUSEBUTTONDOWN, area.x0 - 20, y);  // beside it: no click
  mouse(SDL_MOUSEBUTTONUP, area.x0 - 20, y);
  h.run_frames(1);
  EXPECT_EQ(clicks, 1);
  const auto& state = engine().service<engine::InputState>();
  // The position is that of the last event, although that was a button event and not a motion.
  // Rows are flipped: in a window 180 high, row 150 from the top would become 30.
  EXPECT_EQ(state.mouse_position(), Vec2(static_cast<float>(area.x0 - 20), static_cast<float>(kHeight - y)));

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_LEFT;
  input.handle(engine(), key);
  // The same event is reused with another key. No key-up is sent, so left is still held when space
  // goes down, and both must read as pressed.
  key.key.keysym.sym = SDLK_SPACE;
  input.handle(engine(), key);
  h.run_frames(1);
  EXPECT_TRUE(state.key("left"));
  EXPECT_TRUE(state.key("space"));
  EXPECT_EQ(state.get_axis("Horizontal"), -1.0f);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // False tells the caller to stop, in contrast to the true returned for the mouse events above;
  // the engine is also marked as asked to quit.
  EXPECT_FALSE(input.handle(engine(), quit));
  EXPECT_TRUE(engine().quit_requested());
}

TEST_F(UiRender, FullScreenAdCoversTheWindowUntilItsCloseControlIsClicked) {
  build_day_scene(engine());
  auto& sdk = engine().service<engine::MobileAdsSdk>();
  engine::MobileAdsSdk::LoadSettings load;
  load.latency_seconds = 0.0;
  sdk.set_load_settings(load);
  engine::MobileAdsSdk::ShowSettings show;
  // Far longer than the few frames this test runs, so that the click, not the end of the display
  // time, is what closes the ad.
  show.display_seconds = 60.0;
  sdk.set_show_settings(show);
  std::shared_ptr<engine::InterstitialAd> ad;
  // The callback keeps the shared pointer in a local, so the ad outlives the callback and can be
  // shown later. It may arrive only after frames have run, hence the assertion below.
  sdk.load_interstitial("test-unit", {}, [&](auto loaded, auto) { ad = loaded; });
  h.run_frames(2);
  ASSERT_TRUE(ad);
  const Pixels game = frame();
  ad->show();
  h.run_frames(2);
  ASSERT_TRUE(sdk.showing());
  const Pixels covered = frame();
  EXPECT_LT(mean_luminance(covered, {0, 0, 30, kHeight}), 0.02f) << "black backdrop at the edge";
  EXPECT_GT(mean_luminance(covered, {130, 80, 190, 100}), 0.6f) << "the light card in the middle";
  EXPECT_GT(changed_share(game, covered), 0.8f);

  WindowInput input;
  input.set_drawable(kWidth, kHeight, 1.0f, 1.0f);
  // Has to come after the ad is showing and before the layout is asked for, because the layout
  // takes the time the ad was shown from this input.
  input.track_ads(engine());
  const AdLayout layout = layout_ads(sdk, {kWidth, kHeight}, input.ad_shown_at());
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = static_cast<int>(layout.close.min.x + layout.close.size.x / 2);
  press.button.y = static_cast<int>(layout.close.min.y + layout.close.size.y / 2);
  // The press alone is enough; no button-up event is sent.
  input.handle(engine(), press);
  h.run_frames(2);
  EXPECT_FALSE(sdk.showing());
  EXPECT_LT(changed_share(game, frame()), 0.02f) << "the game again";
}

TEST_F(UiRender, BannerIsDrawnAtItsSlot) {
  build_day_scene(engine());
  auto& sdk = engine().service<engine::MobileAdsSdk>();
  engine::MobileAdsSdk::LoadSettings load;
  load.latency_seconds = 0.0;
  sdk.set_load_settings(load);
  const Pixels game = frame();
  auto banner = sdk.create_banner_view("banner-unit", engine::AdSize::banner(), engine::AdPosition::Bottom);
  banner->load({});
  h.run_frames(2);
  ASSERT_TRUE(banner->visible());
  const Pixels with_banner = frame();
  const AdLayout layout = layout_ads(sdk, {kWidth, kHeight}, 0.0);
  ASSERT_EQ(layout.banners.size(), 1u);
  const AdLayout::Box& box = layout.banners[0].box;
  EXPECT_NEAR(box.min.y + box.size.y, kHeight, 0.5f) << "at the bottom";
  EXPECT_NEAR(box.min.x + box.size.x / 2, kWidth / 2.0f, 0.5f) << "centred";
  // Drawn in by a pixel at the left, right and top, so that edges falling part way through a pixel
  // are not counted. The bottom needs no margin because the banner reaches the window's edge.
  const Region area{static_cast<int>(box.min.x) + 1, static_cast<int>(box.min.y) + 1,
                    static_cast<int>(box.min.x + box.size.x) - 1, kHeight};
  EXPECT_GT(changed_share(game, with_banner, area), 0.8f);
  EXPECT_LT(changed_share(game, with_banner, {0, 0, kWidth, static_cast<int>(box.min.y) - 1}), 0.01f);
}

// The 3D picture is left out under a banner across the whole width (the ads are drawn opaque over it), and
// only there: at both qualities (the high one resolves its samples for those rows alone) every pixel outside
// the banners is the picture's without them, beside a narrower banner too.
TEST_F(UiRender, BannersAcrossTheWidthHideOnlyTheirOwnRows) {
  build_day_scene(engine());
  auto& sdk = engine().service<engine::MobileAdsSdk>();
  engine::MobileAdsSdk::LoadSettings load;
  load.latency_seconds = 0.0;
  sdk.set_load_settings(load);
  auto& quality = engine().service<engine::GraphicsQuality>();
  const engine::RenderQuality qualities[] = {engine::RenderQuality::Low, engine::RenderQuality::High};
  // One baseline for each quality, drawn before any banner exists: the two qualities differ at
  // edges by themselves, so a picture can only be compared with its own kind.
  Pixels game[2];
  for (int q = 0; q < 2; ++q) {
    quality.set_quality(qualities[q]);
    game[q] = frame();
  }
  auto wide =
      sdk.create_banner_view("wide-unit", engine::AdSize::anchored_adaptive(), engine::AdPosition::Bottom);
  auto narrow = sdk.create_banner_view("narrow-unit", engine::AdSize::banner(), engine::AdPosition::Top);
  wide->load({});
  narrow->load({});
  h.run_frames(2);
  ASSERT_TRUE(wide->visible() && narrow->visible());
  const AdLayout layout = layout_ads(sdk, {kWidth, kHeight}, 0.0);
  ASSERT_EQ(layout.banners.size(), 2u);
  // The range of rows no full-width banner covers, from x up to but not including y. A narrow
  // banner at the top leaves x at 0 because the picture still shows beside it.
  const glm::ivec2 clear = rows_clear_of_ads(sdk, kWidth, kHeight);
  EXPECT_EQ(clear.x, 0) << "the narrow banner hides no whole row";
  EXPECT_GT(clear.y, kHeight / 2);
  EXPECT_LT(clear.y, kHeight) << "the wide one hides the rows at the bottom";
  for (int q = 0; q < 2; ++q) {
    quality.set_quality(qualities[q]);
    const Pixels with_banners = frame();
    int differ = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // A pixel belongs to a banner if its centre lies in the banner's box; those pixels are
        // skipped, and all the others have to match the baseline.
        const glm::vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        if (std::any_of(layout.banners.begin(), layout.banners.end(),
                        [&](const AdLayout::Banner& b) { return b.box.contains(centre); }))
          continue;
        ++outside;
        const glm::vec3 d = glm::abs(pixel(game[q], x, y) - pixel(with_banners, x, y));
        // The limit lies between one and two steps of an 8-bit channel, so a rounding difference
        // of 1/255 passes and 2/255 counts as a change.
        differ += std::max({d.r, d.g, d.b}) > 1.5f / 255.0f ? 1 : 0;
      }
    // Guards the check below: no differences would mean nothing if nearly every pixel had been
    // skipped.
    EXPECT_GT(outside, kWidth * kHeight / 2);
    EXPECT_EQ(differ, 0) << "quality " << q;
  }
  // With the banners gone the whole picture is drawn again.
  wide->destroy();
  narrow->destroy();
  // The loop ended at high quality, so the picture is compared with the second baseline.
  EXPECT_LT(changed_share(game[1], frame()), 0.001f);
}

}  // namespace
}  // namespace presenter::testing
