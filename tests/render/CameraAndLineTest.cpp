/*
 * Checks how cameras are chosen and ordered, and how a line renderer guards its vertex list. The
 * camera tests build small scenes and compare pointers, so two cameras of equal depth still count
 * as different results. The line tests call the position methods directly and expect exceptions,
 * then make the same bad call from a Behaviour callback, where the engine turns the exception into
 * a log line and keeps running frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(RenderCamera, ActiveIsTheHighestDepthEnabledCameraOnAnActiveObjectFirstCreatedOnTies) {
  Harness h;
  Engine& e = h.engine();
  auto camera = [&](const char* name, float depth) -> Camera& {
    Camera& c = e.create_object(name).add_component<Camera>();
    c.set_depth(depth);
    return c;
  };
  Camera& low = camera("Low", 0.0f);
  Camera& first = camera("First", 1.0f);
  Camera& second = camera("Second", 1.0f);
  Camera& disabled = camera("Disabled", 5.0f);
  disabled.set_enabled(false);
  GameObject& hidden_root = e.create_object("HiddenRoot");
  // Only the parent is made inactive, so depth 9 has to be ruled out through the hierarchy, not
  // through this camera's own object.
  Camera& hidden = hidden_root.create_child("Hidden").add_component<Camera>();
  hidden.set_depth(9.0f);
  hidden_root.set_active(false);

  EXPECT_EQ(Camera::active(e), &first);
  std::vector<Camera*> order;
  for (auto& c : Camera::drawing_order(e)) order.push_back(c.get());
  // First is the active camera yet not the last one drawn: equal depths are drawn in creation
  // order, so active() is not simply the end of this list.
  EXPECT_THAT(order, ElementsAre(&low, &first, &second));

  first.set_enabled(false);
  EXPECT_EQ(Camera::active(e), &second);
  hidden_root.set_active(true);
  EXPECT_EQ(Camera::active(e), &hidden);
  // First and Disabled are already off as components, so switching off these three objects leaves
  // no candidate and active() gives null.
  for (Camera* c : {&low, &second, &hidden}) c->object().set_active(false);
  EXPECT_FALSE(Camera::active(e)) << "no camera left";
}

// Cameras come in object order, not drawing order: the order must be ascending depth, ties in creation order,
// for small scenes and for large ones alike.
TEST(RenderCamera, DrawingOrderSortsByDepthThenCreation) {
  // The depths 2, 1, 2, 0 must give C3, C1, C0, C2. The last case has twenty cameras with two
  // ten-way ties, so a sort that is not stable would show.
  const std::vector<std::vector<float>> cases = {
      {2, 1, 2, 0}, {3, 3, 3}, {5, 4, 3, 2, 1, 0}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1,
                                                    0, 1, 0, 1, 0, 1, 0, 1, 0},  // past the few-camera path
  };
  for (const auto& depths : cases) {
    Harness h;
    std::vector<Camera*> made;
    for (std::size_t i = 0; i < depths.size(); ++i) {
      made.push_back(&h.engine().create_object("C" + std::to_string(i)).add_component<Camera>());
      made.back()->set_depth(depths[i]);
    }
    std::vector<Camera*> expected = made;
    // A stable sort of a list filled in creation order keeps ties in that order, which makes it a
    // valid reference.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    std::vector<Camera*> order;
    for (auto& c : Camera::drawing_order(h.engine())) order.push_back(c.get());
    EXPECT_EQ(order, expected) << depths.size() << " cameras";
  }
}

TEST(RenderCamera, ViewportIsClampedToTheScreen) {
  Harness h;
  Camera& minimap = h.engine().create_object("Minimap").add_component<Camera>();
  minimap.set_orthographic(true);
  // 0.75 + 0.5 passes the right edge at 1, so the width becomes 0.25, while 0.7 + 0.25 = 0.95 fits
  // and the height stays.
  minimap.set_viewport({0.75f, 0.7f, 0.5f, 0.25f});
  EXPECT_FLOAT_EQ(minimap.viewport().x, 0.75f);
  EXPECT_FLOAT_EQ(minimap.viewport().width, 0.25f) << "cut at the right edge";
  EXPECT_FLOAT_EQ(minimap.viewport().height, 0.25f);
}

TEST(RenderLine, ResizeKeepsPointsAndBadIndicesThrow) {
  Harness h;
  LineRenderer& line = h.engine().create_object("Guide").add_component<LineRenderer>();
  line.set_positions({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  line.set_position_count(5);
  EXPECT_THAT(line.positions(), ElementsAre(math::Vec3(1, 0, 0), math::Vec3(2, 0, 0), math::Vec3(3, 0, 0),
                                            math::Vec3(0.0f), math::Vec3(0.0f)));
  // Index 4 is the last valid one of five. Shrinking to two then drops it together with the third
  // point.
  line.set_position(4, {5, 0, 0});
  line.set_position_count(2);
  EXPECT_THAT(line.positions(), ElementsAre(math::Vec3(1, 0, 0), math::Vec3(2, 0, 0)));
  EXPECT_EQ(line.get_position(1), math::Vec3(2, 0, 0));

  // With two points the valid indices are 0 and 1, so 2 is the first one past the end.
  for (int bad : {-1, 2, 100}) {
    EXPECT_THROW(line.set_position(bad, {}), std::out_of_range) << bad;
    EXPECT_THROW(line.get_position(bad), std::out_of_range) << bad;
  }
  try {
    line.get_position(2);
  } catch (const std::out_of_range& e) {
    EXPECT_THAT(e.what(), HasSubstr("'Guide'"));
    EXPECT_THAT(e.what(), HasSubstr("vertex 2"));
  }
  // A negative count has its own exception type, and the refused call must leave the old count in
  // place.
  EXPECT_THROW(line.set_position_count(-1), std::invalid_argument);
  EXPECT_EQ(line.position_count(), 2);
}

namespace {

// Writes one vertex past the end of its line on the first frame, and counts its frames.
class OverrunningLine : public Behaviour {
 public:
  explicit OverrunningLine(int& frames) : frames_(&frames) {}
  // Needs a LineRenderer on the same object. On a line of two vertices, index 2 makes set_position
  // throw out of this callback.
  void on_first_frame() override { object().get_component<LineRenderer>()->set_position(2, {0, 1, 0}); }
  void on_frame() override { ++*frames_; }

 private:
  int* frames_;
};

}  // namespace

TEST(RenderLine, BehaviourIndexingPastTheLineGetsOneErrorLineAndTheFrameGoesOn) {
  // Declared before the harness so that it outlives the engine, whose behaviour holds a pointer to
  // it.
  int frames = 0;
  Harness h;
  GameObject& o = h.engine().create_object("Minimap");
  o.add_component<LineRenderer>().set_position_count(2);
  o.add_component<OverrunningLine>(frames);
  h.run_frames(3);
  const auto errors = h.log().error_lines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("OverrunningLine"));
  EXPECT_THAT(errors[0], HasSubstr("vertex 2"));
  EXPECT_EQ(frames, 3) << "its per-frame calls still run";
}
