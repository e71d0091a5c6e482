// The menu cameras' framing, measured with the renderer's own projection: the turntable's whole sweep lands
// inside the free area, fills it along one side, and the camera keeps its angle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "behaviours/ShowcaseCamera.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiScreen.h"
#include "tests/support/Harness.h"

namespace {

using behaviours::ShowcaseCamera;
using engine::GameObject;
using engine::math::Vec2;
using engine::math::Vec3;

// The showcase's sweep is treated as an upright cylinder of this radius and height around the
// origin. Rig gives both numbers to the camera, and outline() measures the same cylinder.
constexpr float kRadius = 9.5f;
constexpr float kHeight = 4.2f;

// A small world for one camera: two panels that stand for screens, the camera with its framing
// component and, if asked for, a banner at the top and bottom of the window. The layouts are left
// to the test, which sets them before the first frame.
struct Rig {
  explicit Rig(Vec2 window, float banner = 0.0f) {
    auto& screen = h.engine().service<engine::UiScreen>();
    screen.set_size(window);
    if (banner > 0.0f)
      screen.set_cover_source([banner](const Vec2& w) {
        // Each cover is a corner and a size in window pixels: with a 90 pixel banner in a 720 high
        // window, the lower one starts at 630.
        return std::vector<engine::ScreenCover>{{"banner#1", {{0.0f, 0.0f}, {w.x, banner}}},
                                                {"banner#2", {{0.0f, w.y - banner}, {w.x, banner}}}};
      });
    // Only the direction of this view has to survive; framing replaces the position.
    camera.set_position({5.0f, 3.2f, 16.0f});
    camera.look_at({0.0f, 1.4f, 0.0f});
    camera.add_component<engine::Camera>();
    framing = &camera.add_component<ShowcaseCamera>();
    framing->radius = kRadius;
    framing->height = kHeight;
  }

  // The window rectangle [x0, y0, x1, y1] the sweep's outline covers, through the renderer's view and
  // projection.
  glm::vec4 outline() {
    const auto& screen = h.engine().service<engine::UiScreen>();
    const Vec2 window = screen.size();
    // The view is the inverse of the camera's place in the world. The flip of z is needed because
    // glm::perspective looks along -z, while the camera faces +z.
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), camera.position()) * glm::mat4_cast(camera.rotation());
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
    // The lens is fixed at 60 degrees here, so outline() does not hold for a rig whose field of
    // view has been changed.
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), window.x / window.y, 0.3f, 1000.0f);
    // Starts inside out, so that the first point sets all four sides.
    glm::vec4 box{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < 64; ++i)
      for (float y : {0.0f, kHeight}) {
        // 64 steps of 5.625 degrees, each taken at the floor and at the top, make 128 points on
        // the cylinder's two rims.
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 64.0f;
        const glm::vec4 clip =
            projection * view * glm::vec4(kRadius * std::cos(a), y, kRadius * std::sin(a), 1.0f);
        const Vec2 ndc = Vec2(clip) / clip.w;
        // Normalised coordinates run from -1 to 1 with y upwards, window pixels from the top left
        // with y downwards, hence the flip: (0, 0) lands on (640, 360) in a 1280 x 720 window.
        const Vec2 at{(ndc.x + 1.0f) * 0.5f * window.x, (1.0f - ndc.y) * 0.5f * window.y};
        box = {std::min(box.x, at.x), std::min(box.y, at.y), std::max(box.z, at.x), std::max(box.w, at.y)};
      }
    return box;
  }

  // Has to stay the first member: the objects below are created in its engine, and members are
  // initialised in the order they are declared.
  engine::testing::Harness h;
  GameObject& screen_panel = h.engine().create_object("Screen");
  GameObject& other_panel = h.engine().create_object("OtherScreen");
  GameObject& camera = h.engine().create_object("Camera");
  ShowcaseCamera* framing = nullptr;
};

struct Case {
  std::string name;
  Vec2 window;
  float banner;  // window pixels at the top and at the bottom
  std::vector<ShowcaseCamera::Area> areas;
  glm::vec4 expected;  // the window rectangle the outline must fill: x0, y0, x1, y1
};

TEST(ShowcaseCamera, TheSweepFillsTheFreeAreaAtEveryScreenShape) {
  // The numbers are margins in canvas pixels from the left, top, right and bottom. At 1280 x 720
  // this gives 1064 * 2/3 = 709.3, 170 * 2/3 = 113.3, 1280 - 40 = 1240 and 720 - 176 = 544.
  // Banners of 90 move the top to 203.3 and the bottom to 454.
  const ShowcaseCamera::Area right{1064.0f, 170.0f, 60.0f, 264.0f};
  // Wide but low: 1200 x 203 window pixels at 16:9, against 531 x 431 for the area on the right.
  // At 4:3 the right one shrinks to 211 x 431 while this one keeps 880 x 203, so the choice tips
  // over.
  const ShowcaseCamera::Area under{60.0f, 512.0f, 60.0f, 264.0f};
  // 1280 x 720: a canvas pixel is 2/3 of a window pixel; 960 x 720 likewise, 1440 canvas pixels wide.
  const std::vector<Case> cases{
      {"16:9, right of the buttons", {1280.0f, 720.0f}, 0.0f, {right}, {709.3f, 113.3f, 1240.0f, 544.0f}},
      {"16:9, under the buttons is not enough larger",
       {1280.0f, 720.0f},
       0.0f,
       {right, under},
       {709.3f, 113.3f, 1240.0f, 544.0f}},
      {"4:3, under the buttons is far larger",
       {960.0f, 720.0f},
       0.0f,
       {right, under},
       {40.0f, 341.3f, 920.0f, 544.0f}},
      {"16:9 with banners", {1280.0f, 720.0f}, 90.0f, {right}, {709.3f, 203.3f, 1240.0f, 454.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.window, c.banner);
    rig.framing->layouts = {{rig.screen_panel, c.areas}};
    // Copied before the first frame, as that is when the camera gets moved.
    const engine::math::Quat turn = rig.camera.rotation();
    rig.h.run_frames(1);
    const glm::vec4 box = rig.outline();
    EXPECT_GE(box.x, c.expected.x - 1.0f);
    EXPECT_GE(box.y, c.expected.y - 1.0f);
    EXPECT_LE(box.z, c.expected.z + 1.0f);
    EXPECT_LE(box.w, c.expected.w + 1.0f);
    // The sweep seldom has the area's proportions, so it can touch the limits in one direction
    // only. That is why the larger of the two shares has to be near 1, while the four checks above
    // keep the other direction inside.
    const float across = (box.z - box.x) / (c.expected.z - c.expected.x);
    const float down = (box.w - box.y) / (c.expected.w - c.expected.y);
    EXPECT_GT(std::max(across, down), 0.97f) << "the area is filled along one side";
    EXPECT_LT(glm::distance(glm::vec4(turn.x, turn.y, turn.z, turn.w),
                            glm::vec4(rig.camera.rotation().x, rig.camera.rotation().y,
                                      rig.camera.rotation().z, rig.camera.rotation().w)),
              1e-5f)
        << "the camera keeps its angle";
  }
}

// The camera stays where it was put while no framed screen shows, frames at once when one opens, and glides
// from one screen's framing to the next.
TEST(ShowcaseCamera, FramesAtOnceWhenAScreenOpensAndGlidesBetweenScreens) {
  Rig rig({1280.0f, 720.0f});
  rig.framing->layouts = {{rig.screen_panel, {{1064.0f, 170.0f, 60.0f, 264.0f}}},
                          {rig.other_panel, {{250.0f, 270.0f, 250.0f, 340.0f}}}};
  // Both panels go off before any frame runs, or the camera would already have been framed.
  rig.screen_panel.set_active(false);
  rig.other_panel.set_active(false);
  const Vec3 authored = rig.camera.position();
  rig.h.run_frames(3);
  EXPECT_EQ(rig.camera.position(), authored);

  rig.screen_panel.set_active(true);
  rig.h.run_frames(1);
  const Vec3 first = rig.camera.position();
  EXPECT_GT(glm::distance(first, authored), 1.0f);
  // Exact equality: an opening screen is framed within a single frame, with no glide left to
  // finish.
  EXPECT_EQ(*rig.framing->wanted_position(), first);

  // Both switches fall between the same two frames, so no frame passes without a framed screen.
  // That makes this a change of screens and not an opening.
  rig.screen_panel.set_active(false);
  rig.other_panel.set_active(true);
  rig.h.run_frames(1);
  const Vec3 second = *rig.framing->wanted_position();
  // After one frame the camera must have left the first place but still be more than a unit away
  // from the second, which rules out both a jump and a standstill.
  EXPECT_GT(glm::distance(rig.camera.position(), first), 0.01f);
  EXPECT_GT(glm::distance(rig.camera.position(), second), 1.0f) << "still on its way";
  rig.h.run_seconds(2.0);
  EXPECT_LT(glm::distance(rig.camera.position(), second), 0.01f);
}

// A framing worked out once is reused while nothing it depends on changes; each change below must frame
// anew, exactly as a camera that never framed before would.
TEST(ShowcaseCamera, FramesAnewWhenTheWindowTheShowcaseOrTheViewChanges) {
  const ShowcaseCamera::Area right{1064.0f, 170.0f, 60.0f, 264.0f};
  struct Change {
    std::string name;
    std::function<void(Rig&)> apply;
  };
  // Each entry alters one thing that the framing depends on and does so in place, without telling
  // the component, which has to notice by itself.
  const std::vector<Change> changes{
      {"window",
       [](Rig& r) {
         r.h.engine().service<engine::UiScreen>().set_size({960.0f, 720.0f});
       }},
      {"turntable moved",
       [](Rig& r) {
         r.framing->base = {2.0f, 0.0f, -3.0f};
       }},
      {"larger showcase", [](Rig& r) { r.framing->radius = kRadius * 1.5f; }},
      {"camera turned", [](Rig& r) { r.camera.set_rotation(engine::math::euler(12.0f, 200.0f, 0.0f)); }},
      {"wider lens", [](Rig& r) { r.camera.get_component<engine::Camera>()->set_field_of_view(75.0f); }},
      {"other area", [](Rig& r) { r.framing->layouts[0].areas[0].left = 600.0f; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Vec3 expected{0.0f};
    {
      // Lives in its own block, so this rig is gone before the next one is built; only the
      // position is carried out.
      Rig fresh({1280.0f, 720.0f});
      fresh.framing->layouts = {{fresh.screen_panel, {right}}};
      // Applied before any framing has been asked for, so nothing worked out earlier can colour
      // the expected value.
      c.apply(fresh);
      expected = *fresh.framing->wanted_position();
    }
    Rig framed({1280.0f, 720.0f});
    framed.framing->layouts = {{framed.screen_panel, {right}}};
    // Lets the camera frame once under the old conditions, so that there is an earlier result
    // which could wrongly be reused.
    framed.h.run_frames(1);
    const Vec3 before = *framed.framing->wanted_position();
    c.apply(framed);
    const Vec3 after = *framed.framing->wanted_position();
    // Exact equality, because both rigs should do the same sums on the same input; even a small
    // remainder of the old framing would show.
    EXPECT_EQ(after, expected);
    // Makes sure that the change matters at all. If it left the framing as it was, a stale result
    // would pass the check above.
    EXPECT_GT(glm::distance(after, before), 0.01f);
  }
}

}  // namespace
