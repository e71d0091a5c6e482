/*
 * Checks how input fed between frames reaches game code: as mouse axes, touches, keys and pointer
 * events. Input goes into the engine's InputState service and becomes visible only when a frame
 * runs, so each test feeds first, runs a frame and then reads. Mouse and touch tests also pin how
 * several changes within one gap are merged or spread over frames. A small behaviour writes what
 * it sees to a journal, whose order shows when pointer events arrive relative to the frame
 * callbacks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Records, each frame, what game code reads through the Input facade, and the GUI events it receives.
class InputReader : public Behaviour {
 public:
  // The journal is borrowed, not owned, so the vector has to be declared before the harness that
  // keeps the behaviour alive.
  explicit InputReader(std::vector<std::string>& journal) : journal_(&journal) {}
  void on_frame() override {
    journal_->push_back(fmt::format("frame {} axes {:g} {:g}", Time::frame_count(),
                                    Input::get_axis("Mouse X"), Input::get_axis("Mouse Y")));
  }
  // Marks the late update, so that the journal shows pointer events coming after it.
  void on_after_frame() override { journal_->push_back("after"); }
  void on_gui_event(const GuiEvent& e) override {
    const char* kind = e.type == GuiEventType::PointerPressed    ? "pressed"
                       : e.type == GuiEventType::PointerDragged  ? "dragged"
                       : e.type == GuiEventType::PointerReleased ? "released"
                                                                 : "other";
    journal_->push_back(
        fmt::format("{} at {:g},{:g} by {:g},{:g}", kind, e.position.x, e.position.y, e.delta.x, e.delta.y));
  }

 private:
  std::vector<std::string>* journal_;
};

}  // namespace

TEST(InputMouse, AxesFollowMouseMovementForExactlyOneFrame) {
  std::vector<std::string> journal;  // outlives the harness
  Harness h;
  InputState& input = h.engine().service<InputState>();
  input.set_mouse_position({100.0f, 100.0f});
  // These frames use up the jump to the starting position before the reader exists, so its journal
  // begins with frame 3 and holds only the later moves.
  h.run_frames(2);
  h.engine().create_object("Reader").add_component<InputReader>(journal);

  input.set_mouse_position({104.0f, 103.0f});
  input.set_mouse_position({110.0f, 95.0f});  // two moves between frames add up
  EXPECT_EQ(input.get_axis("Mouse X"), 0.0f) << "fed input waits for the next frame";
  h.run_frames(2);
  // From (100, 100) to (110, 95) is +10 and -5; at 0.1 per unit the axes read 1 and -0.5, and fall
  // back to 0 without new movement.
  EXPECT_THAT(journal, ElementsAre("frame 3 axes 1 -0.5", "after", "frame 4 axes 0 0", "after"));
  EXPECT_EQ(input.mouse_position(), math::Vec2(110.0f, 95.0f)) << "the position stays";

  // Pure motion feeds the axes, -20 giving -2, but leaves the pointer position alone.
  input.add_mouse_motion({-20.0f, 0.0f});
  h.run_frames(1);
  EXPECT_FLOAT_EQ(input.get_axis("Mouse X"), -2.0f) << "read between frames: the last frame's view";
  EXPECT_EQ(input.mouse_position(), math::Vec2(110.0f, 95.0f));
}

TEST(InputTouch, PhasesAndMovementFrameByFrame) {
  Harness h;
  InputState& input = h.engine().service<InputState>();
  struct Step {
    std::function<void()> feed;
    int count;
    TouchPhase phase;
    math::Vec2 position, delta;
  };
  const std::vector<Step> steps = {
      {[&] {
         input.begin_touch(7, {10, 10});
       },
       1,
       TouchPhase::Began,
       {10, 10},
       {0, 0}},
      {[&] {
         // Two moves in one gap give one Moved frame, with the delta measured from the last
         // frame's position: (10, 10) to (15, 20) is (5, 10).
         input.move_touch(7, {12, 14}), input.move_touch(7, {15, 20});
       },
       1,
       TouchPhase::Moved,
       {15, 20},
       {5, 10}},
      {[] {}, 1, TouchPhase::Stationary, {15, 20}, {0, 0}},
      {[&] {
         // Lifting at a new position still reports the last movement, (1, 0), together with the
         // Ended phase.
         input.end_touch(7, {16, 20});
       },
       1,
       TouchPhase::Ended,
       {16, 20},
       {1, 0}},
      {[] {}, 0, TouchPhase::Ended, {}, {}},
      // A tap within one gap still shows its start.
      {[&] {
         // Start and end fall into the same gap, so the end is held back for one frame; otherwise
         // game code would never see the Began phase.
         input.begin_touch(8, {50, 50}), input.end_touch(8);
       },
       1,
       TouchPhase::Began,
       {50, 50},
       {0, 0}},
      {[] {}, 1, TouchPhase::Ended, {50, 50}, {0, 0}},
      {[] {}, 0, TouchPhase::Ended, {}, {}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].feed();
    h.run_frames(1);
    ASSERT_EQ(Input::touch_count(), steps[i].count) << "step " << i;
    // With no touches there is nothing to index, and the row's remaining fields are mere fillers.
    if (steps[i].count == 0) continue;
    const Touch& t = Input::touch(0);
    EXPECT_EQ(t.phase, steps[i].phase) << "step " << i;
    EXPECT_EQ(t.position, steps[i].position) << "step " << i;
    EXPECT_EQ(t.delta_position, steps[i].delta) << "step " << i;
  }

  EXPECT_FALSE(input.move_touch(7, {0, 0})) << "that finger has lifted";
  input.begin_touch(1, {0, 0});
  input.begin_touch(2, {5, 5});
  h.run_frames(1);
  // The argument is a position in the list of current touches, not a finger id: index 1 holds
  // finger 2. With two touches down, only 0 and 1 are valid.
  EXPECT_EQ(input.touch(1).finger_id, 2);
  EXPECT_THROW(input.touch(2), std::out_of_range);
  EXPECT_THROW(input.touch(-1), std::out_of_range);
}

TEST(InputGui, PointerEventsArriveInTheNextFrameAfterTheLateUpdatesInOrder) {
  std::vector<std::string> journal;  // outlives the harness
  Harness h;
  InputState& input = h.engine().service<InputState>();
  h.engine().create_object("Reader").add_component<InputReader>(journal);
  h.run_frames(1);
  journal.clear();

  input.set_mouse_position({50, 50});
  input.set_mouse_button(0, true);
  input.set_mouse_position({60, 55});
  input.set_mouse_position({70, 60});
  input.set_mouse_button(1, true);  // only the left button is the pointer
  input.set_mouse_button(0, false);
  EXPECT_TRUE(journal.empty());
  h.run_frames(2);
  // The axes sum the whole way from the origin, (70, 60) giving 7 and 6, while the two moves made
  // with the button held become one drag from (50, 50), by (20, 10).
  EXPECT_THAT(journal,
              ElementsAre("frame 2 axes 7 6", "after", "pressed at 50,50 by 0,0", "dragged at 70,60 by 20,10",
                          "released at 70,60 by 0,0", "frame 3 axes 0 0", "after"));

  journal.clear();
  input.begin_touch(3, {200, 100});
  input.begin_touch(4, {300, 100});  // a second finger is not the pointer
  h.run_frames(1);
  input.move_touch(4, {310, 100});
  input.move_touch(3, {190, 120});
  h.run_frames(1);
  input.end_touch(3);
  input.end_touch(4);
  h.run_frames(1);
  // Only the pointer events matter in this part, so the reader's per-frame entries are dropped.
  std::erase_if(journal, [](const std::string& s) { return s == "after" || s.starts_with("frame"); });
  EXPECT_THAT(journal, ElementsAre("pressed at 200,100 by 0,0", "dragged at 190,120 by -10,20",
                                   "released at 190,120 by 0,0"));
}

TEST(InputKeys, HeldPressedReleasedAndKeyAxes) {
  Harness h;
  InputState& input = h.engine().service<InputState>();
  // Key names ignore case: set as "D" here, the key is read and released as "d" below.
  input.set_key("D", true);
  input.set_key("Up", true);
  h.run_frames(1);
  EXPECT_TRUE(input.key("d"));
  EXPECT_TRUE(input.key_down("d"));
  EXPECT_EQ(input.get_axis("Horizontal"), 1.0f);
  EXPECT_EQ(input.get_axis("Vertical"), 1.0f);
  h.run_frames(1);
  EXPECT_TRUE(input.key("d"));
  EXPECT_FALSE(input.key_down("d")) << "pressed shows for one frame";

  input.set_key("d", false);
  input.set_key("left", true);
  h.run_frames(1);
  EXPECT_TRUE(input.key_up("D"));
  // With "d" released and "left" held, only the negative side of the axis is left, so letters and
  // arrow keys drive the same axis.
  EXPECT_EQ(input.get_axis("Horizontal"), -1.0f);

  EXPECT_THROW(input.set_mouse_button(5, true), std::out_of_range);
  EXPECT_FALSE(Input::mobile_platform());
  input.set_mobile_platform(true);
  EXPECT_TRUE(Input::mobile_platform());
}

TEST(InputAxis, UnknownAxisThrowsNamingIt) {
  Harness h;
  // A try block is used because the message has to be read too: it must quote the axis name that
  // was asked for.
  try {
    Input::get_axis("Mouse Z");
    FAIL() << "no throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"Mouse Z\""));
  }
}
