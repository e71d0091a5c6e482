#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"
#include "tests/ui/UiScene.h"

using namespace engine;
using engine::testing::UiScene;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

namespace {

UiRect& anchored(GameObject& o, math::Vec2 anchor, math::Vec2 offset, math::Vec2 size) {
  UiRect& r = o.add_component<UiRect>();
  r.set_anchor(anchor);
  r.set_pivot(anchor);
  r.set_anchored_position(offset);
  r.set_size(size);
  return r;
}

// A canvas that follows a 1280 x 720 window (canvas pixels are 1.5 window pixels) with a banner of 120 window
// pixels at the top and one of 60 at the bottom.
struct CoveredScreen : ::testing::Test {
  CoveredScreen() {
    s.canvas().set_follows_screen(true);
    screen().set_size({1280.0f, 720.0f});
    screen().set_cover_source([this](const math::Vec2& window) {
      std::vector<ScreenCover> out;
      if (top_shown) out.push_back({"banner#1", {{(window.x - 640.0f) * 0.5f, 0.0f}, {640.0f, 120.0f}}});
      out.push_back({"banner#2", {{0.0f, window.y - 60.0f}, {window.x, 60.0f}}});
      return out;
    });
  }
  UiScreen& screen() { return s.h.engine().service<UiScreen>(); }

  UiScene s;
  bool top_shown = true;
};

}  // namespace

TEST_F(CoveredScreen, ElementsKeepTheirAnchorsInsideTheSafeArea) {
  // Canvas pixels: the top banner ends at 180, the bottom one starts at 990.
  const CanvasRect safe = s.canvas().safe_area();
  EXPECT_EQ(safe, (CanvasRect{{0.0f, 180.0f}, {1920.0f, 810.0f}}));

  GameObject& timer = s.canvas_object.create_child("Timer");
  anchored(timer, {0.5f, 0.0f}, {0.0f, 30.0f}, {300.0f, 90.0f});
  GameObject& pedal = s.canvas_object.create_child("Pedal");
  anchored(pedal, {1.0f, 1.0f}, {-60.0f, -60.0f}, {180.0f, 260.0f});
  // Placed past the safe area's edge inside a backdrop that fills the canvas: moved in, size kept.
  GameObject& backdrop = s.canvas_object.create_child("Backdrop");
  anchored(backdrop, {0.5f, 0.5f}, {}, {10.0f, 10.0f}).set_fills_parent(true);
  GameObject& caption = backdrop.create_child("Caption");
  anchored(caption, {0.0f, 0.0f}, {20.0f, -400.0f}, {200.0f, 100.0f});

  EXPECT_EQ(timer.get_component<UiRect>()->canvas_rect(), (CanvasRect{{810.0f, 210.0f}, {300.0f, 90.0f}}));
  EXPECT_EQ(pedal.get_component<UiRect>()->canvas_rect(), (CanvasRect{{1680.0f, 670.0f}, {180.0f, 260.0f}}));
  EXPECT_EQ(backdrop.get_component<UiRect>()->canvas_rect(), (CanvasRect{{0.0f, 0.0f}, {1920.0f, 1080.0f}}));
  EXPECT_EQ(caption.get_component<UiRect>()->canvas_rect(), (CanvasRect{{20.0f, 180.0f}, {200.0f, 100.0f}}));

  // The top banner hides: the layout follows at the next refresh (every frame start).
  top_shown = false;
  s.h.run_frames(1);
  EXPECT_EQ(timer.get_component<UiRect>()->canvas_rect().min.y, 30.0f);

  // The pointer finds elements where they are drawn.
  timer.add_component<Image>();
  EXPECT_EQ(s.h.engine().service<UiInput>().hit_test({960.0f, 60.0f}).target.get(), &timer);
}

TEST_F(CoveredScreen, TheCanvasTakesTheWindowsShapeAtItsReferenceHeight) {
  struct Case {
    math::Vec2 window;
    float canvas_width;
  };
  for (const Case& c : {Case{{1280.0f, 720.0f}, 1920.0f}, Case{{1024.0f, 768.0f}, 1440.0f},
                        Case{{2560.0f, 1080.0f}, 2560.0f}}) {
    screen().set_size(c.window);
    EXPECT_FLOAT_EQ(s.canvas().size().x, c.canvas_width) << c.window.x << "x" << c.window.y;
    EXPECT_FLOAT_EQ(s.canvas().size().y, 1080.0f);
  }
  // Bad sizes change nothing.
  screen().set_size({0.0f, 720.0f});
  EXPECT_FLOAT_EQ(s.canvas().size().x, 2560.0f);
}

// The canvas object's own rectangle is what a behaviour holding it reads for the canvas's width: it is the
// canvas's size from the moment the canvas follows the screen, and after every resize, hidden or not.
TEST_F(CoveredScreen, TheCanvasOwnRectangleKeepsTheCanvasSize) {
  // As pairs, which a failure prints as numbers.
  const auto pair = [](math::Vec2 v) { return std::pair{v.x, v.y}; };
  const auto own = [&](GameObject& canvas) { return pair(canvas.get_component<UiRect>()->size()); };
  screen().set_size({1024.0f, 768.0f});
  GameObject& late = s.h.engine().create_object("Late");
  Canvas& made = late.add_component<Canvas>();
  EXPECT_EQ(own(late), (std::pair{1920.0f, 1080.0f})) << "the reference size until it follows the screen";
  made.set_follows_screen(true);
  EXPECT_EQ(own(late), (std::pair{1440.0f, 1080.0f})) << "made while the window was 4:3";
  late.set_active(false);
  for (const math::Vec2 window : {math::Vec2{2560.0f, 1080.0f}, math::Vec2{960.0f, 540.0f}}) {
    screen().set_size(window);
    EXPECT_EQ(own(s.canvas_object), pair(s.canvas().size())) << window.x << "x" << window.y;
    EXPECT_EQ(own(late), pair(made.size())) << "hidden, at " << window.x << "x" << window.y;
  }
  EXPECT_EQ(own(late), (std::pair{1920.0f, 1080.0f}));
  made.set_follows_screen(false);
  made.set_size({800.0f, 600.0f});
  screen().set_size({1024.0f, 768.0f});
  EXPECT_EQ(own(late), (std::pair{800.0f, 600.0f})) << "a canvas that does not follow keeps its own size";
}

TEST_F(CoveredScreen, AnElementTallerThanTheSafeAreaIsReportedOnceAndStillPlaced) {
  GameObject& card = s.canvas_object.create_child("Card");
  anchored(card, {0.5f, 0.5f}, {}, {900.0f, 1000.0f});
  s.h.log().clear();
  for (int i = 0; i < 3; ++i) {
    const CanvasRect r = card.get_component<UiRect>()->canvas_rect();
    EXPECT_EQ(r, (CanvasRect{{510.0f, 85.0f}, {900.0f, 1000.0f}})) << "centred on the safe area";
  }
  EXPECT_THAT(s.h.log().error_lines(), ElementsAre(HasSubstr("/Canvas/Card does not fit the safe area")));
}

TEST(SafeArea, CoversTakeBandsOffTheEdgesTheyAreNearest) {
  const math::Vec2 window{1000.0f, 500.0f};
  struct Case {
    const char* what;
    std::vector<ScreenCover> covers;
    CanvasRect safe;
  };
  for (const Case& c : {
           Case{"none", {}, {{0.0f, 0.0f}, {1000.0f, 500.0f}}},
           Case{"top and bottom",
                {{"a", {{300.0f, 0.0f}, {400.0f, 50.0f}}}, {"b", {{0.0f, 420.0f}, {1000.0f, 80.0f}}}},
                {{0.0f, 50.0f}, {1000.0f, 370.0f}}},
           Case{"a tall one at the left side",
                {{"a", {{0.0f, 0.0f}, {120.0f, 500.0f}}}},
                {{120.0f, 0.0f}, {880.0f, 500.0f}}},
           Case{"partly outside the window",
                {{"a", {{0.0f, -30.0f}, {1000.0f, 60.0f}}}},
                {{0.0f, 30.0f}, {1000.0f, 470.0f}}},
       })
    EXPECT_EQ(UiScreen::safe_area_of(window, c.covers), c.safe) << c.what;
}

// A cover source that says when its covers changed: the screen keeps what it worked out while nothing
// changed, follows every change, and works the safe area out again for a new window size even when the
// covers stay as they were.
TEST(UiScreenCoverUpdates, TheSafeAreaFollowsEveryChangeAndEveryNewWindowSize) {
  UiScene s;
  UiScreen& screen = s.h.engine().service<UiScreen>();
  screen.set_size({1280.0f, 720.0f});
  bool shown = false;
  int asked = 0;
  screen.set_cover_updates([&](const math::Vec2& window, std::vector<ScreenCover>& covers) {
    ++asked;
    if (shown == !covers.empty()) return false;
    covers.clear();
    if (shown) covers.push_back({"banner#1", {{0.0f, 0.0f}, {window.x, 100.0f}}});
    return true;
  });
  EXPECT_EQ(screen.safe_area(), (CanvasRect{{0.0f, 0.0f}, {1280.0f, 720.0f}}));

  shown = true;
  s.h.run_frames(1);
  EXPECT_EQ(screen.safe_area(), (CanvasRect{{0.0f, 100.0f}, {1280.0f, 620.0f}}));
  ASSERT_EQ(screen.covers().size(), 1u);
  EXPECT_EQ(screen.covers()[0].name, "banner#1");
  const int before = asked;
  s.h.run_frames(3);
  EXPECT_EQ(asked, before + 3) << "asked at every frame's start";
  EXPECT_EQ(screen.safe_area(), (CanvasRect{{0.0f, 100.0f}, {1280.0f, 620.0f}}));

  shown = false;
  s.h.run_frames(1);
  EXPECT_TRUE(screen.covers().empty());
  EXPECT_EQ(screen.safe_area(), (CanvasRect{{0.0f, 0.0f}, {1280.0f, 720.0f}}));
  // No covers before or after: only the window changed.
  screen.set_size({1920.0f, 1080.0f});
  EXPECT_EQ(screen.safe_area(), (CanvasRect{{0.0f, 0.0f}, {1920.0f, 1080.0f}}));
}
