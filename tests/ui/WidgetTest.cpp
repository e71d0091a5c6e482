/*
 * Exercises the UI widgets through direct calls: text layout, buttons, sliders, toggles, event
 * triggers and the shine sweep. Each test builds its own UiScene, places elements by their
 * top-left corner, adds the widget and then compares return values, widget state and what the
 * listeners recorded in the scene's journal or a local vector. The text tests work out expected
 * sizes from the default font and TextLayout instead of fixed numbers, so they hold for whatever
 * metrics that font has. Only the test that destroys its trigger and the shine test advance
 * frames; the others expect a change to show as soon as the call returns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ShineEffect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiScreen.h"
#include "tests/ui/UiScene.h"

using namespace engine;
using engine::testing::UiScene;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Must be long enough to wrap to more than two lines at 300 units and size 24, and at 200 units
// and size 20. It holds no line break, so with wrapping off it is exactly one line.
const std::string kLongMessage =
    "Your truck is loaded and the client is waiting at the quarry. Take the mountain road, keep an eye on "
    "the fuel gauge and watch out for the rock slide past the second bridge.";

}  // namespace

TEST(UiText, WrapsAtItsRectWidthAndGrowsByWholeLines) {
  UiScene s;
  GameObject& box = s.element("Message", {0.0f, 0.0f}, {300.0f, 50.0f});
  Text& label = box.add_component<Text>();
  label.set_text(kLongMessage);
  label.set_font_size(24.0f);
  label.set_line_spacing(1.25f);

  const Font& font = Font::default_font();
  // The height of one line including spacing. Preferred height is the line count times this, so
  // five lines at 1.25 spacing come to 6.25 font line heights.
  const float step = font.line_height(24.0f) * 1.25f;
  // The label is captured by reference and its style is read on each call, so the expected count
  // follows the style the label has at that moment; only the width is passed in.
  auto lines_at = [&](float width) {
    return TextLayout::layout(font, kLongMessage, label.style(), width).lines.size();
  };

  const float narrow = label.preferred_height();
  EXPECT_FLOAT_EQ(narrow, TextLayout::preferred_height(font, kLongMessage, label.style(), 300.0f));
  // Stops the test if the message hardly wraps, because the later check that a wider box is lower
  // would then prove little.
  ASSERT_GT(lines_at(300.0f), 2u);
  EXPECT_FLOAT_EQ(narrow, static_cast<float>(lines_at(300.0f)) * step);
  EXPECT_EQ(label.layout().lines.size(), lines_at(300.0f));

  // The label follows its rect: a wider box means fewer lines.
  box.get_component<UiRect>()->set_size({600.0f, 50.0f});
  // Nothing asks the label to lay out again after the resize; reading the height has to pick up
  // the new rect width by itself.
  const float wide = label.preferred_height();
  EXPECT_FLOAT_EQ(wide, static_cast<float>(lines_at(600.0f)) * step);
  EXPECT_LT(wide, narrow);
  EXPECT_LE(label.preferred_width(), 600.0f);

  // With wrapping off the rect width no longer limits the text: the height is one step and the
  // width is that of the whole message as the font measures it.
  label.set_word_wrap(false);
  EXPECT_FLOAT_EQ(label.preferred_height(), step);
  EXPECT_FLOAT_EQ(label.preferred_width(), font.measure(kLongMessage, 24.0f));

  // Without a rect the box is unbounded, so even with wrapping on the message stays on one line.
  Text& loose = s.h.engine().create_object("Loose").add_component<Text>();
  loose.set_text(kLongMessage);
  loose.set_font_size(24.0f);
  loose.set_line_spacing(1.25f);
  EXPECT_FLOAT_EQ(loose.preferred_height(), step);
}

TEST(UiText, TruncateCutsAtTheRectHeightButKeepsThePreferredHeight) {
  UiScene s;
  // The box is two plain line heights tall and the label keeps its default line spacing, so the
  // two lines expected below depend on that default as well as on the font.
  const float step = Font::default_font().line_height(20.0f);
  GameObject& box = s.element("Message", {0.0f, 0.0f}, {200.0f, 2.0f * step});
  Text& label = box.add_component<Text>();
  label.set_font_size(20.0f);
  label.set_text(kLongMessage);

  EXPECT_GT(label.layout().lines.size(), 2u) << "plain overflow keeps every line";
  const float full = label.preferred_height();

  // Truncation drops lines from the layout only. The preferred height still reports what the whole
  // message needs, so code that sizes a box from it gets the same answer in either overflow mode.
  label.set_overflow(TextStyle::Overflow::Truncate);
  EXPECT_EQ(label.layout().lines.size(), 2u);
  EXPECT_TRUE(label.layout().truncated);
  EXPECT_FLOAT_EQ(label.preferred_height(), full);
}

TEST(UiText, AlignmentPlacesLinesInTheBox) {
  UiScene s;
  Text& label = s.element("Label", {0.0f, 0.0f}, {200.0f, 100.0f}).add_component<Text>();
  label.set_font_size(20.0f);
  label.set_text("Go");
  // One layout serves all the cases below, since the offset is worked out from the alignment the
  // label has when line_offset is called.
  const TextLayoutResult& result = label.layout();
  ASSERT_EQ(result.lines.size(), 1u);
  const float w = result.lines[0].width;
  const float h = result.lines[0].height;

  struct Case {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    math::Vec2 expected;
  };
  for (const Case& c :
       {Case{HorizontalAlign::Left, VerticalAlign::Top, {0.0f, 0.0f}},
        Case{HorizontalAlign::Center, VerticalAlign::Middle, {(200.0f - w) / 2, (100.0f - h) / 2}},
        Case{HorizontalAlign::Right, VerticalAlign::Bottom, {200.0f - w, 100.0f - h}}}) {
    label.set_alignment(c.horizontal, c.vertical);
    const math::Vec2 at = label.line_offset(result, 0);
    EXPECT_FLOAT_EQ(at.x, c.expected.x);
    EXPECT_FLOAT_EQ(at.y, c.expected.y);
  }
  // The layout has one line, so 0 is the only valid index and 1 is already past the end.
  EXPECT_THROW(label.line_offset(result, 1), std::out_of_range);
}

// A label that fills its parent lays its text out in the parent's rectangle, not at the size it was made
// with: it wraps at the parent's width, centres in it, and follows the parent when that changes size, down
// to a canvas whose window was resized.
TEST(UiText, ALabelThatFillsItsParentLaysOutInTheParentsRectangle) {
  UiScene s;
  s.canvas().set_follows_screen(true);
  // The 10 x 10 given here must stop mattering once the backdrop fills its parent; the last checks
  // would fail if it were still used.
  GameObject& backdrop = s.element("Backdrop", {0.0f, 0.0f}, {10.0f, 10.0f});
  backdrop.get_component<UiRect>()->set_fills_parent(true);
  GameObject& box = s.element(backdrop, "Box", {0.0f, 0.0f}, {400.0f, 120.0f});
  GameObject& stretched = box.create_child("Label");
  stretched.add_component<UiRect>().set_fills_parent(true);  // its own size stays at 100 x 100
  Text& label = stretched.add_component<Text>();
  label.set_font_size(20.0f);
  label.set_word_wrap(true);
  label.set_alignment(HorizontalAlign::Center, VerticalAlign::Middle);
  label.set_text(kLongMessage);
  const Font& font = Font::default_font();
  const auto lines_at = [&](float width) {
    return TextLayout::layout(font, kLongMessage, label.style(), width).lines.size();
  };

  // The box's 400 x 120 is expected, not the label's own 100 x 100, which is what makes these
  // checks tell the two apart.
  EXPECT_FLOAT_EQ(label.box_width(), 400.0f);
  EXPECT_FLOAT_EQ(label.box_height(), 120.0f);
  EXPECT_EQ(label.layout().lines.size(), lines_at(400.0f));
  // A short text leaves free space on both axes, so the centring can be seen in the offset.
  label.set_text("Go");
  const TextLayoutResult& one = label.layout();
  ASSERT_EQ(one.lines.size(), 1u);
  const math::Vec2 at = label.line_offset(one, 0);
  EXPECT_FLOAT_EQ(at.x, (400.0f - one.lines[0].width) / 2);
  EXPECT_FLOAT_EQ(at.y, (120.0f - one.lines[0].height) / 2);

  // The parent grows; then the label fills the backdrop itself, which fills a canvas the window reshaped.
  box.get_component<UiRect>()->set_size({700.0f, 80.0f});
  EXPECT_FLOAT_EQ(label.box_width(), 700.0f);
  label.set_text(kLongMessage);
  EXPECT_EQ(label.layout().lines.size(), lines_at(700.0f));
  // From here the label's size comes through two filling levels, backdrop and canvas, so the
  // window change has to pass down both.
  stretched.set_parent(&backdrop);
  s.h.engine().service<UiScreen>().set_size({1024.0f, 768.0f});
  // The canvas is 1080 units high and takes its width from the window's shape: 1080 * 1024 / 768 =
  // 1440.
  EXPECT_FLOAT_EQ(label.box_width(), 1440.0f);
  EXPECT_FLOAT_EQ(label.box_height(), 1080.0f);
  EXPECT_EQ(label.layout().lines.size(), lines_at(1440.0f));
}

TEST(UiButton, ClickReachesListenersOnlyWhenInteractableActiveAndEnabled) {
  struct Case {
    bool interactable, active, enabled;
  };
  // Each bit drives one flag, so the loop covers all eight combinations. For example, bits = 5 is
  // interactable and enabled under an inactive panel, so the click must be refused; only 7 lets it
  // through.
  for (int bits = 0; bits < 8; ++bits) {
    const Case c{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    SCOPED_TRACE(::testing::Message()
                 << "interactable " << c.interactable << " active " << c.active << " enabled " << c.enabled);
    UiScene s;
    // Inactive through the parent, so the check is the hierarchy and not only the object's own flag.
    GameObject& panel = s.element("Panel", {0.0f, 0.0f}, {500.0f, 500.0f});
    Button& button = s.element(panel, "Play", {10.0f, 10.0f}, {100.0f, 40.0f}).add_component<Button>();
    button.on_click().add_listener([&] { s.journal.push_back("clicked"); });
    button.set_interactable(c.interactable);
    button.set_enabled(c.enabled);
    panel.set_active(c.active);

    const bool expected = c.interactable && c.active && c.enabled;
    // The return value and the journal must agree: a refused click returns false and runs no
    // listener.
    EXPECT_EQ(button.click(), expected);
    EXPECT_EQ(s.journal.size(), expected ? 1u : 0u);
  }
}

TEST(UiButton, ThrowingListenerLogsOneErrorAndTheOthersStillRun) {
  UiScene s;
  Button& button = s.element("Play", {0.0f, 0.0f}, {100.0f, 40.0f}).add_component<Button>();
  button.on_click().add_listener([&] { s.journal.push_back("first"); });
  button.on_click().add_listener([] { throw std::runtime_error("no fuel"); });
  button.on_click().add_listener([&] { s.journal.push_back("third"); });

  // The exception stays inside the click, which still counts as accepted, and the listener after
  // the throwing one gets its turn.
  EXPECT_TRUE(button.click());
  EXPECT_THAT(s.journal, ElementsAre("first", "third"));
  const auto errors = s.h.log().error_lines();
  ASSERT_EQ(errors.size(), 1u);
  // The single error line must let a reader find the source: the component type, the object's path
  // in the hierarchy and the exception's text.
  EXPECT_THAT(errors[0], HasSubstr("Button"));
  EXPECT_THAT(errors[0], HasSubstr("Canvas/Play"));
  EXPECT_THAT(errors[0], HasSubstr("no fuel"));
}

TEST(UiButton, ListenersChangedDuringAClickTakeEffectFromTheNextClick) {
  UiScene s;
  Button& button = s.element("Play", {0.0f, 0.0f}, {100.0f, 40.0f}).add_component<Button>();
  // Declared before the first listener because that lambda captures it by reference; the real id
  // is assigned below, before any click reads it.
  UiEvent<>::ListenerId second = 0;
  button.on_click().add_listener([&] {
    s.journal.push_back("first");
    // Removal succeeds only on the first click, so the new listener is added once. On the second
    // click it returns false, which is why the journal then shows a single "added".
    if (button.on_click().remove_listener(second))
      button.on_click().add_listener([&] { s.journal.push_back("added"); });
  });
  second = button.on_click().add_listener([&] { s.journal.push_back("second"); });

  button.click();
  EXPECT_THAT(s.journal, ElementsAre("first", "second")) << "removed during the click, still runs in it";
  s.journal.clear();
  button.click();
  EXPECT_THAT(s.journal, ElementsAre("first", "added"));

  button.on_click().remove_all_listeners();
  s.journal.clear();
  // True means the button accepted the click, not that anything was listening.
  EXPECT_TRUE(button.click());
  EXPECT_THAT(s.journal, IsEmpty());
}

TEST(UiButton, TargetImageTintShowsTheState) {
  UiScene s;
  GameObject& o = s.element("Play", {0.0f, 0.0f}, {100.0f, 40.0f});
  Image& image = o.add_component<Image>();
  image.set_color({1.0f, 0.5f, 0.0f, 1.0f});
  Button& button = o.add_component<Button>();
  const ButtonTints tints = button.tints();

  EXPECT_EQ(button.target_image(), &image) << "the image on the button's own object by default";
  EXPECT_EQ(image.tint(), tints.normal);
  button.set_pressed(true);
  EXPECT_EQ(button.state(), ButtonState::Pressed);
  // The tint multiplies the image's own colour when it is displayed and does not overwrite it, so
  // the colour set above survives state changes.
  EXPECT_EQ(image.display_color(), image.color() * tints.pressed);
  // Switching interaction off also drops the press. That is why the tint goes back to normal, not
  // pressed, once the button is interactable again.
  button.set_interactable(false);
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(image.tint(), tints.disabled);
  button.set_pressed(true);
  EXPECT_FALSE(button.pressed()) << "a button that cannot be clicked is never pressed";
  button.set_interactable(true);
  EXPECT_EQ(image.tint(), tints.normal);
}

TEST(UiSlider, ClampsRoundsAndNotifiesOnlyOnChange) {
  struct Case {
    float min, max;
    bool whole;
    float input, expected;
  };
  // Halves round away from zero, so 3.5 becomes 4 and -2.5 becomes -3. A range given backwards
  // works as if its ends were swapped: 7 in 5..-5 clamps to 5.
  for (const Case& c :
       {Case{0, 1, false, 2.0f, 1.0f}, Case{0, 1, false, -3.0f, 0.0f}, Case{0, 1, false, 0.3f, 0.3f},
        Case{0, 10, true, 3.5f, 4.0f}, Case{0, 10, true, 3.4f, 3.0f}, Case{0, 10, true, 12.0f, 10.0f},
        Case{-5, 5, true, -2.5f, -3.0f}, Case{5, -5, false, 7.0f, 5.0f},
        // No whole number in the range: the value is only clamped.
        Case{0.2f, 0.8f, true, 0.5f, 0.5f}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.min << ".." << c.max << " whole " << c.whole << " set " << c.input);
    UiScene s;
    Slider& slider = s.element("Volume", {0.0f, 0.0f}, {200.0f, 20.0f}).add_component<Slider>();
    slider.set_range(c.min, c.max);
    slider.set_whole_numbers(c.whole);
    std::vector<float> seen;
    slider.on_value_changed().add_listener([&](float v) { seen.push_back(v); });
    // Read after the range and whole-number setup, which may move the value, and with the listener
    // added only then, so what is recorded comes from the sets below.
    const float before = slider.value();

    slider.set_value(c.input);
    EXPECT_FLOAT_EQ(slider.value(), c.expected);
    if (c.expected == before) {
      EXPECT_THAT(seen, IsEmpty());
    } else {
      EXPECT_THAT(seen, ElementsAre(c.expected));
    }
    slider.set_value(c.input);
    // The comparison is made on the resulting value, not the raw input: setting 3.5 again gives 4
    // again, which is no change although 3.5 differs from 4.
    EXPECT_LE(seen.size(), 1u) << "the same value again does not notify";
  }
}

TEST(UiSlider, SilentSetsBadValuesAndPointerPositions) {
  UiScene s;
  Slider& slider = s.element("Volume", {100.0f, 0.0f}, {200.0f, 20.0f}).add_component<Slider>();
  std::vector<float> seen;
  slider.on_value_changed().add_listener([&](float v) { seen.push_back(v); });

  slider.set_value_without_notify(0.5f);
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  // NaN is refused: the value stays at 0.5, one error is logged and the listeners hear nothing.
  slider.set_value(std::nanf(""));
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  EXPECT_EQ(s.h.log().error_lines().size(), 1u);
  EXPECT_THAT(seen, IsEmpty());

  // The rect spans x 100 to 300, so x = 150 lies (150 - 100) / 200 = 0.25 of the way along. At x =
  // 20 the fraction is -0.4, which clamps to 0.
  EXPECT_TRUE(slider.set_from_point({150.0f, 10.0f}));
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  EXPECT_TRUE(slider.set_from_point({20.0f, 10.0f}));
  EXPECT_FLOAT_EQ(slider.value(), 0.0f) << "left of the rect clamps to the minimum";
  EXPECT_THAT(seen, ElementsAre(0.25f, 0.0f));

  slider.set_interactable(false);
  // x = 300 is the right edge and would give the maximum, so a value still at 0 shows that the
  // point was ignored.
  EXPECT_FALSE(slider.set_from_point({300.0f, 10.0f}));
  EXPECT_FLOAT_EQ(slider.value(), 0.0f);
}

TEST(UiToggle, ClickFlipsAndNotifiesOnChange) {
  UiScene s;
  GameObject& o = s.element("Music", {0.0f, 0.0f}, {40.0f, 40.0f});
  Toggle& toggle = o.add_component<Toggle>();
  Image& check = o.create_child("Check").add_component<Image>();
  toggle.set_graphic(check);
  std::vector<bool> seen;
  toggle.on_value_changed().add_listener([&](bool on) { seen.push_back(on); });

  // The graphic follows the toggle as soon as it is assigned: the toggle starts off, so the check
  // mark is disabled before any click.
  EXPECT_FALSE(check.enabled());
  EXPECT_TRUE(toggle.click());
  EXPECT_TRUE(check.enabled());
  // Already on from the click, so this set is no change and stays silent. The next one does change
  // the value but skips the listeners, leaving the click's single true in the record.
  toggle.set_is_on(true);
  toggle.set_is_on_without_notify(false);
  toggle.set_interactable(false);
  EXPECT_FALSE(toggle.click());
  EXPECT_THAT(seen, ElementsAre(true));
  EXPECT_FALSE(toggle.is_on());
}

TEST(UiEventTrigger, EveryAddAppendsAnEntryAndClickRunsTheMatchingOnes) {
  UiScene s;
  GameObject& panel = s.element("Alert", {0.0f, 0.0f}, {400.0f, 300.0f});
  EventTrigger& trigger = panel.add_component<EventTrigger>();
  trigger.add_entry(PointerEventType::PointerClick, [&] { s.journal.push_back("hide 1"); });
  trigger.add_entry(PointerEventType::PointerClick, [&] { s.journal.push_back("hide 2"); });
  trigger.add_entry(PointerEventType::PointerDown, [&] { s.journal.push_back("down"); });
  EXPECT_EQ(trigger.entry_count(), 3);
  // Entries are numbered from 0, so with three of them index 3 is the first one out of range.
  EXPECT_THROW(trigger.entry(3), std::out_of_range);

  // Matching entries run in the order they were added, and the PointerDown entry stays out of it.
  EXPECT_TRUE(trigger.pointer_click());
  EXPECT_THAT(s.journal, ElementsAre("hide 1", "hide 2"));

  s.journal.clear();
  panel.set_active(false);
  EXPECT_FALSE(trigger.pointer_click());
  panel.set_active(true);
  trigger.clear_entries();
  EXPECT_EQ(trigger.entry_count(), 0);
  // An active trigger accepts the click even with no entries left; false is kept for one that
  // cannot take it, as with the inactive panel above.
  EXPECT_TRUE(trigger.pointer_click());
  EXPECT_THAT(s.journal, IsEmpty());
}

TEST(UiEventTrigger, CallbackThatClearsAndDestroysTheTriggerIsSafe) {
  UiScene s;
  GameObject& panel = s.element("Alert", {0.0f, 0.0f}, {400.0f, 300.0f});
  EventTrigger& trigger = panel.add_component<EventTrigger>();
  // Closing the panel unregisters its close entries and removes the trigger, from inside the click.
  auto close = [&] {
    s.journal.push_back("close");
    // Runs twice in one click, since the second entry still fires after the first has cleared the
    // list. The lookup is repeated each time because the trigger may already be gone by then.
    if (auto t = panel.get_component<EventTrigger>()) {
      t->clear_entries();
      s.h.engine().destroy(*t);
    }
  };
  trigger.add_entry(PointerEventType::PointerClick, close);
  trigger.add_entry(PointerEventType::PointerClick, close);

  trigger.pointer_click();
  EXPECT_THAT(s.journal, ElementsAre("close", "close"));
  // The component is checked only after a frame has run, so the test does not depend on whether
  // destroy removes it at once.
  s.h.run_frames(1);
  EXPECT_FALSE(panel.get_component<EventTrigger>());
  EXPECT_THAT(s.h.log().error_lines(), IsEmpty());
}

TEST(UiShineEffect, SweepsInRealTimeAndRestartsWhenSwitchedOn) {
  UiScene s;
  ShineEffect& shine = s.element("Level 1", {0.0f, 0.0f}, {100.0f, 100.0f}).add_component<ShineEffect>();
  // With a sweep of one second, the phase equals the seconds swept, less any whole sweeps.
  shine.set_duration(1.0f);

  s.h.run_seconds(0.5);
  EXPECT_NEAR(shine.phase(), 0.5f, 1e-4f);
  Time::set_time_scale(0.0f);
  s.h.run_seconds(0.7);
  // 0.5 + 0.7 = 1.2 seconds of sweep, which wraps to 0.2. Had the effect followed scaled time, it
  // would still be at 0.5.
  EXPECT_NEAR(shine.phase(), 0.2f, 1e-4f) << "keeps sweeping at time scale 0 and wraps past the right edge";

  shine.set_enabled(false);
  EXPECT_FALSE(shine.visible());
  s.h.run_seconds(0.3);
  // While disabled the phase stands still; 0.3 more seconds would otherwise have brought it to
  // 0.5. Enabling then starts a new sweep from 0 and does not resume at 0.2.
  EXPECT_NEAR(shine.phase(), 0.2f, 1e-4f);
  shine.set_enabled(true);
  EXPECT_TRUE(shine.visible());
  EXPECT_FLOAT_EQ(shine.phase(), 0.0f);
}
