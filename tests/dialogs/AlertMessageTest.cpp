/*
 * Drives the alert dialog as a player would, through a scene built in code. The fixture loads a
 * scene holding a canvas, a hidden panel, the text boxes and three buttons. Tests then show an
 * alert, click at fixed canvas points, run frames, and look at what is visible and which callbacks
 * ran. The helpers reach the dialog through AlertMessage::Instance, so they follow whichever
 * dialog is current after a scene change. Time passes only when a test runs frames, at 50 to the
 * second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/AlertMessage.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "tests/support/Harness.h"

namespace {

using engine::math::Vec2;

// Shared by the message text and line_height(), so the expected box height is worked out with the
// size the text really uses.
constexpr float kFontSize = 20.0f;
constexpr Vec2 kCanvasSize{1000.0f, 600.0f};
// Points on the canvas: a bare part of the panel and the centres of the three buttons.
constexpr Vec2 kPanelPoint{10.0f, 590.0f};
// Derived from the layout in build(): a button at x 100, y 500, 100 wide and 50 high has its
// centre at (150, 525). Moving the buttons means changing these points too.
constexpr Vec2 kYesPoint{150.0f, 525.0f};
constexpr Vec2 kNoPoint{350.0f, 525.0f};
constexpr Vec2 kOkPoint{550.0f, 525.0f};

// Anchor and pivot both sit at zero, so top_left is a plain offset from the parent's corner. The
// panel starts at the canvas corner and has its size, so positions inside it are canvas positions
// as well.
engine::GameObject& element(engine::GameObject& parent, const std::string& name, Vec2 top_left, Vec2 size) {
  engine::GameObject& o = parent.create_child(name);
  auto& rect = o.add_component<engine::UiRect>();
  rect.set_anchor({0.0f, 0.0f});
  rect.set_pivot({0.0f, 0.0f});
  rect.set_anchored_position(top_left);
  rect.set_size(size);
  return o;
}

// The dialog as a menu scene holds it: the behaviour on the canvas, the panel (hidden) beneath it with a
// title box, the message box and the three buttons.
class AlertTest : public ::testing::Test {
 protected:
  // The frame after the load comes before any test body, whose helpers dereference Instance
  // without a check.
  AlertTest() {
    h.load(1, "Main_Menu", [this](engine::Engine& e) { build(e, "Canvas"); });
    h.run_frames(1);
  }

  // Takes the name as a parameter so that one scene can be given two dialogs. The references are
  // wired by hand, and every member the tests rely on must be set here.
  AlertMessage& build(engine::Engine& e, const std::string& name) {
    auto& canvasObject = e.create_object(name);
    auto& canvas = canvasObject.add_component<engine::Canvas>();
    canvas.set_size(kCanvasSize);
    auto& alert = canvasObject.add_component<AlertMessage>();
    alert.canvasRect = canvas.rect();

    auto& panel = element(canvasObject, "Panel", {0.0f, 0.0f}, kCanvasSize);
    panel.add_component<engine::Image>();
    // Hidden from the start, so a visible panel later means that an alert showed it.
    panel.set_active(false);
    alert.alertPanel = panel.handle();

    auto& titleBox = element(panel, "TitleBox", {0.0f, 0.0f}, {kCanvasSize.x, 40.0f});
    alert.titleBoxRect = titleBox.get_component<engine::UiRect>();
    alert.titleText = titleBox.create_child("Title").add_component<engine::Text>();

    auto& box = element(panel, "Dialogue", {100.0f, 60.0f}, {100.0f, 100.0f});
    alert.dialogueBoxRect = box.get_component<engine::UiRect>();
    auto& message = box.add_component<engine::Text>();
    message.set_font_size(kFontSize);
    alert.messageText = message;

    const auto button = [&](const char* label, float x) {
      auto& o = element(panel, label, {x, 500.0f}, {100.0f, 50.0f});
      o.add_component<engine::Image>();
      return engine::Handle<engine::Button>(o.add_component<engine::Button>());
    };
    alert.yesButton = button("Yes", 100.0f);
    alert.noButton = button("No", 300.0f);
    alert.okayButton = button("OK", 500.0f);
    return alert;
  }

  AlertMessage& alert() { return *AlertMessage::Instance; }
  engine::GameObject& panel() { return *alert().alertPanel; }
  // Asks for the child's own flag, not whether it can be seen, so it also gives an answer while
  // the panel is hidden. The name must exist below the panel, because the result is dereferenced
  // unchecked.
  bool shown(const char* child) { return panel().find_descendant(child)->active_self(); }
  std::vector<bool> buttons() { return {shown("Yes"), shown("No"), shown("OK")}; }
  // Returns whether anything took the click, recorded before the extra frame runs.
  bool click(Vec2 point) {
    const bool clicked = canvas().click_at(point);
    h.run_frames(1);  // an unregistered close event goes at the end of the frame
    return clicked;
  }
  engine::Canvas& canvas() { return *alert().object().get_component<engine::Canvas>(); }
  float line_height() const { return engine::Font::default_font().line_height(kFontSize); }

  std::vector<std::string> journal;  // before the harness: the callbacks write into it
  engine::testing::Harness h;
};

TEST_F(AlertTest, OkAlertShowsItsButtonAndClosesOnlyThroughIt) {
  alert().ShowAlert_Ok("Notice", "Saved.");
  h.run_frames(1);

  EXPECT_TRUE(panel().active_self());
  EXPECT_TRUE(alert().showAlertCalled);
  EXPECT_EQ(buttons(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(shown("TitleBox"));
  EXPECT_EQ(alert().titleText->text(), "Notice");
  EXPECT_EQ(alert().messageText->text(), "Saved.");

  EXPECT_FALSE(click(kPanelPoint));
  EXPECT_TRUE(panel().active_self()) << "the panel of an OK alert does not close on a click";
  // Without a trigger the panel has nothing to react to a click, which is what sets this alert
  // apart from one that hides itself.
  EXPECT_FALSE(panel().get_component<engine::EventTrigger>());

  EXPECT_TRUE(click(kOkPoint));
  EXPECT_FALSE(panel().active_self());
  // The flag is set while an alert with a button is up and cleared on closing; a self-hiding alert
  // leaves it false.
  EXPECT_FALSE(alert().showAlertCalled);
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST_F(AlertTest, YesNoRunsTheChosenCallbackWhichStaysStoredUntilReplaced) {
  alert().ShowAlert_YesNo(
      "", "Leave the level?", [this] { journal.push_back("yes"); }, [this] { journal.push_back("no"); });
  EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(shown("TitleBox")) << "an empty title hides the title box";

  EXPECT_FALSE(click(kPanelPoint));
  EXPECT_TRUE(panel().active_self());
  EXPECT_TRUE(click(kNoPoint));
  EXPECT_FALSE(panel().active_self());
  EXPECT_EQ(journal, std::vector<std::string>{"no"});

  // Closed, the callbacks are still there; a new question without callbacks replaces them.
  alert().OnClick_YesButton();
  // Calling the handler directly on the closed dialog still runs the stored callback, so choosing
  // No did not clear the one for Yes.
  EXPECT_EQ(journal, (std::vector<std::string>{"no", "yes"}));
  // Null callbacks are allowed: the click just closes the dialog, and the journal staying the same
  // shows that the old callbacks are gone.
  alert().ShowAlert_YesNo("Quit", "Sure?", nullptr, nullptr);
  EXPECT_TRUE(click(kYesPoint));
  EXPECT_FALSE(panel().active_self());
  EXPECT_EQ(journal, (std::vector<std::string>{"no", "yes"}));
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST_F(AlertTest, AutoHideCountsScaledTimeAndClosesOnAClick) {
  // Both counts start at the call that shows the alert, and -1 switches the matching check to its
  // other form.
  struct Case {
    const char* name;
    float displayTime;
    float timeScale;
    int framesStillUp;  // frames after which it must still be up (-1: never visible)
    int framesGone;     // frames after which it must be gone (-1: only a click closes it)
  };
  // One second is 50 frames, so 48 and 52 enclose the moment of hiding with some slack. At time
  // scale 0 the scaled clock stands still, so even 500 frames do not end the count and a click has
  // to.
  for (const Case& c : {Case{"one second", 1.0f, 1.0f, 48, 52}, Case{"zero time", 0.0f, 1.0f, -1, 0},
                        Case{"time scale 0", 1.0f, 0.0f, 500, -1}}) {
    SCOPED_TRACE(c.name);
    engine::Time::set_time_scale(c.timeScale);
    alert().ShowAlert_AutoHide("", "Reward on its way", c.displayTime);
    EXPECT_FALSE(alert().showAlertCalled);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));
    // The canvas width of 1000 less 20 percent. It holds for the zero-time case too, so the layout
    // is done even when the panel is hidden again within the call.
    EXPECT_FLOAT_EQ(alert().dialogueBoxRect->width(), 800.0f) << "the panel was laid out";
    if (c.framesStillUp < 0) {
      EXPECT_FALSE(panel().active_self()) << "shown and hidden within the call";
    } else {
      h.run_frames(c.framesStillUp);
      EXPECT_TRUE(panel().active_self());
    }
    if (c.framesGone >= 0) {
      // Only the remaining frames are run: 52 - 48 = 4 for one second, and 0 - 0 = 0 for zero
      // time.
      h.run_frames(c.framesGone - std::max(c.framesStillUp, 0));
      EXPECT_FALSE(panel().active_self());
    } else {
      EXPECT_TRUE(click(kPanelPoint));
      EXPECT_FALSE(panel().active_self());
    }
    h.run_frames(60);  // let any count run out before the next case
  }
  // The last case leaves the scale at 0, which would stop scaled time for whatever runs next.
  engine::Time::set_time_scale(1.0f);
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST_F(AlertTest, ASecondAutoHideRestartsTheCountAndAButtonedAlertTakesOver) {
  alert().ShowAlert_AutoHide("", "First", 1.0f);
  h.run_frames(40);
  alert().ShowAlert_AutoHide("", "Second", 1.0f);
  EXPECT_EQ(alert().messageText->text(), "Second");
  // Eighty frames since the first alert, so its own count would have ended at 50. The second one
  // began at 40 and ends near 90, which the 15 frames below pass.
  h.run_frames(40);
  EXPECT_TRUE(panel().active_self()) << "the count began again with the second alert";
  h.run_frames(15);
  EXPECT_FALSE(panel().active_self());
  // No count may be left running, neither the replaced one nor the finished one.
  EXPECT_EQ(h.engine().running_sequence_count(), 0);

  // Half a second is 25 frames, of which 5 pass before the OK alert takes over; the 100 that
  // follow go well beyond the rest.
  alert().ShowAlert_AutoHide("", "Counting", 0.5f);
  h.run_frames(5);
  alert().ShowAlert_Ok("", "Read me");
  h.run_frames(100);
  EXPECT_TRUE(panel().active_self()) << "the count ends without hiding the OK alert";
  EXPECT_EQ(buttons(), (std::vector<bool>{false, false, true}));
  // Closing by a click on the panel belonged to the self-hiding alert and must not carry over to
  // this one.
  EXPECT_FALSE(click(kPanelPoint));
  EXPECT_TRUE(panel().active_self());
}

TEST_F(AlertTest, MessageBoxTakesTheCanvasWidthLessPaddingAndGrowsByWholeLines) {
  const std::string longMessage =
      "Your truck is parked at the depot. Finish the delivery route before the timer runs out to earn "
      "points, then spend them in the showroom on a faster truck with a bigger trailer.";
  // The padding is the share of the canvas width taken away in total, not on each side: 20 leaves
  // 800 of 1000, and 50 leaves 500. The line count is only a lower bound, because the exact
  // wrapping depends on the font.
  struct Case {
    int padding;
    std::string message;
    float width;
    int minLines;
  };
  for (const Case& c :
       {Case{20, "Saved.", 800.0f, 1}, Case{20, longMessage, 800.0f, 2}, Case{50, longMessage, 500.0f, 3}}) {
    SCOPED_TRACE(c.padding);
    SCOPED_TRACE(c.message);
    alert().paddingPercentageHorizontal = c.padding;
    // The scene's settings are replaced: the message wraps and may run past its box.
    alert().messageText->set_word_wrap(false);
    alert().messageText->set_overflow(engine::TextStyle::Overflow::Truncate);
    // Starts every case from the same wrong size, so a width or height left by the previous case
    // cannot pass for a new layout.
    alert().dialogueBoxRect->set_size({100.0f, 100.0f});

    alert().ShowAlert_Ok("", c.message);

    const auto& text = *alert().messageText;
    EXPECT_TRUE(text.word_wrap());
    EXPECT_EQ(text.overflow(), engine::TextStyle::Overflow::Overflow);
    const Vec2 size = alert().dialogueBoxRect->size();
    EXPECT_FLOAT_EQ(size.x, c.width);
    const auto& lines = text.layout().lines;
    EXPECT_GE(static_cast<int>(lines.size()), c.minLines);
    for (const auto& line : lines) EXPECT_LE(line.width, c.width);
    // The height follows the number of wrapped lines, so the width has to be settled before the
    // text is measured.
    EXPECT_FLOAT_EQ(size.y, static_cast<float>(lines.size()) * line_height());
    // Closes the dialog so that the next case shows it anew.
    alert().HideAlert();
  }
}

TEST_F(AlertTest, ASecondDialogDestroysItsOwnObject) {
  // Kept to show that the first scene's dialog is gone after the load: the handle then reads as
  // empty.
  const auto first = AlertMessage::Instance;
  // Both dialogs are built in one scene. The first to claim Instance stays; the second finds it
  // taken and removes its whole canvas object, not just its own component.
  h.load(2, "Game_Play", [this](engine::Engine& e) {
    build(e, "Canvas (gameplay)");
    build(e, "Canvas (duplicate)");
  });
  h.run_frames(1);
  EXPECT_FALSE(first);
  ASSERT_TRUE(AlertMessage::Instance);
  EXPECT_EQ(alert().object().name(), "Canvas (gameplay)");
  EXPECT_FALSE(h.engine().find("Canvas (duplicate)"));
  EXPECT_TRUE(h.log().error_lines().empty());

  // The duplicate's removal must leave the remaining dialog's Instance and buttons working.
  alert().ShowAlert_Ok("", "Still works");
  EXPECT_TRUE(click(kOkPoint));
  EXPECT_FALSE(panel().active_self());
}

}  // namespace
