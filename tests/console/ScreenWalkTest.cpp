// Every screen of the game as a player meets it, at window sizes from 960 x 540 to 2560 x 1440, in 4:3, 16:9
// and 21:9, with banners showing: what `layout` describes must be readable and reachable. Nothing the player
// reads or presses lies under a banner or outside the window, every control is a thumb's size (48 dp, 1 dp =
// window height / 360) and 8 dp clear of the next, every caption reads against its backdrop (4.5:1, or 3:1
// for text of 24 px and more at 720 p), and no text shows through a panel laid over the whole screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/MethodBindings.h"
#include "app/UiBindings.h"
#include "platform/input/InputState.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiSnapshot.h"
#include "tests/support/GameStart.h"

namespace haulroute::testing {
namespace {

using Json = nlohmann::ordered_json;

struct Window {
  float width, height;
};

engine::math::Vec3 colour(const std::string& hex) {
  const auto byte = [&](int at) {
    return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f;
  };
  return {byte(1), byte(3), byte(5)};
}

struct Rect {
  float x, y, w, h;
  explicit Rect(const Json& j) : x(j[0]), y(j[1]), w(j[2]), h(j[3]) {}
  bool intersects(const Rect& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  bool encloses(const Rect& o) const {
    return o.x >= x - 0.5f && o.y >= y - 0.5f && o.x + o.w <= x + w + 0.5f && o.y + o.h <= y + h + 0.5f;
  }
  // The clear space between the two, along the axis they are apart on; 0 or less when they touch or overlap.
  float gap(const Rect& o) const {
    return std::max(std::max(o.x - (x + w), x - (o.x + o.w)), std::max(o.y - (y + h), y - (o.y + o.h)));
  }
};

// What `layout` says about one element, by its path.
Json element(const Json& layout, const std::string& path) {
  for (const Json& e : layout["elements"])
    if (e["path"] == path) return e;
  return {};
}

class ScreenWalk : public ::testing::TestWithParam<Window> {
 protected:
  void SetUp() override {
    register_ui_bindings(bindings);
    console = std::make_unique<Console>(h.engine(), bindings);
    h.engine().service<engine::UiScreen>().set_size({GetParam().width, GetParam().height});
    h.engine().service<engine::InputState>().set_screen_size(static_cast<int>(GetParam().width),
                                                             static_cast<int>(GetParam().height));
    game_testing::start_game(h);
    say("sdk close-after 0");
  }

  // Every step of the walk is one a player could take.
  Json say(const std::string& line) {
    const auto reply = console->execute(line);
    if (!reply) return {};
    Json answer = Json::parse(reply->line);
    EXPECT_EQ(answer["ok"], true) << line << ": " << reply->line;
    return answer;
  }
  void run(double seconds) { h.run_seconds(seconds); }
  void banners() {
    say("call /AdsManager ShowBannerAd_Admob 1");
    say("call /AdsManager ShowBannerAd_Admob 2");
    h.run_frames(3);
  }

  // Checks what the screen shows now; `screen` names it in the failures. Answers the layout it checked.
  Json check(const std::string& screen) {
    banners();
    const Json layout = say("layout");
    if (layout["ok"] != true) {
      ADD_FAILURE() << screen << ": no layout";
      return layout;
    }
    const float width = layout["window"][0], height = layout["window"][1];
    const float dp = height / engine::UiScreen::kDpPerScreenHeight;
    std::vector<Rect> banner_rects;
    for (const Json& b : layout["banners"]) banner_rects.emplace_back(b);
    EXPECT_FALSE(banner_rects.empty()) << screen << ": no banner showing";
    int checked = 0;
    for (const Json& e : layout["elements"]) {
      const std::string path = e["path"];
      const bool interactive = e["interactive"];
      const bool reads = !e["text"].get<std::string>().empty();
      if (!interactive && !reads) continue;  // backdrops and decorations may lie under the banners
      if (e["hidden"] == true && !interactive) continue;  // hidden behind a panel on purpose
      ++checked;
      const Rect r(e["rect"]);
      const std::string where =
          fmt::format("{} at {}x{}: {} {}", screen, width, height, path, e["rect"].dump());
      for (const Rect& b : banner_rects) EXPECT_FALSE(r.intersects(b)) << where << " is under a banner";
      EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= width + 0.5f && r.y + r.h <= height + 0.5f)
          << where << " leaves the window";
      if (interactive && e["covered"] == false) {
        EXPECT_GE(r.w, 48.0f * dp - 0.5f) << where << " is narrower than 48 dp";
        EXPECT_GE(r.h, 48.0f * dp - 0.5f) << where << " is lower than 48 dp";
      }
      if (reads && !e["fg"].is_null()) {
        const float px_at_720 = e["fontSize"].get<float>() * 720.0f / height;
        const float needed = px_at_720 >= 24.0f ? 3.0f : 4.5f;
        EXPECT_GE(engine::contrast_ratio(colour(e["fg"]), colour(e["bg"])), needed)
            << where << " \"" << e["text"].get<std::string>() << "\" " << e["fg"] << " on " << e["bg"];
      }
    }
    EXPECT_GT(checked, 0) << screen << ": nothing to read or press";
    check_spacing(screen, layout, dp);
    check_no_control_over_text(screen, layout);
    check_nothing_shows_through(screen, layout);
    return layout;
  }

  // Controls a thumb can reach stand 8 dp apart; a control inside another (a dialog's buttons on a panel that
  // closes it when clicked) is part of it.
  static void check_spacing(const std::string& screen, const Json& layout, float dp) {
    std::vector<std::pair<std::string, Rect>> controls;
    for (const Json& e : layout["elements"])
      if (e["interactive"] == true && e["covered"] == false)
        controls.emplace_back(e["path"], Rect(e["rect"]));
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const Rect &a = controls[i].second, &b = controls[j].second;
        if (a.encloses(b) || b.encloses(a)) continue;
        EXPECT_GE(a.gap(b), 8.0f * dp - 0.5f)
            << screen << " at " << layout["window"].dump() << ": " << controls[i].first << " and "
            << controls[j].first << " are closer than 8 dp";
      }
  }

  // A control drawn over a text the player should read (not its own caption, not a dialog over the screen)
  // would hide it.
  static void check_no_control_over_text(const std::string& screen, const Json& layout) {
    const Rect window(Json::array({0.0f, 0.0f, layout["window"][0], layout["window"][1]}));
    const Json& elements = layout["elements"];
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const Json& text = elements[i];
      // A text hidden as a whole is no matter here (see check_nothing_shows_through).
      if (text["interactive"] == true || text["text"].get<std::string>().empty() || text["hidden"] == true)
        continue;
      const std::string path = text["path"];
      for (std::size_t j = i + 1; j < elements.size(); ++j) {
        const Json& control = elements[j];
        if (control["interactive"] != true || control["covered"] == true) continue;
        const Rect over(control["rect"]);
        if (over.encloses(window) || path.starts_with(control["path"].get<std::string>() + "/")) continue;
        EXPECT_FALSE(over.intersects(Rect(text["rect"])))
            << screen << " at " << layout["window"].dump() << ": " << control["path"] << " lies over \""
            << text["text"].get<std::string>() << "\" (" << path << ")";
      }
    }
  }

  // What is drawn over a text (a panel over the whole screen, a card, a highlight), whether or not it takes
  // the pointer, hides all of it: no text shows through a shade that only dims it or peeks out from under a
  // card.
  static void check_nothing_shows_through(const std::string& screen, const Json& layout) {
    for (const Json& e : layout["elements"]) {
      if (e["text"].get<std::string>().empty() || e["over"].get<float>() <= 0.0f) continue;
      EXPECT_EQ(e["hidden"], true) << screen << " at " << layout["window"].dump() << ": \""
                                   << e["text"].get<std::string>() << "\" (" << e["path"]
                                   << ") shows through " << e["overBy"] << " (" << e["over"]
                                   << " opaque over it)";
    }
  }

  // A dialog's card stands in the middle of the window; its title and message lie on it, one width and
  // edge to edge with each other; its buttons, named left to right, stand on it in a row centred on it.
  static void expect_dialog_lined_up(const std::string& screen, const Json& layout, const std::string& panel,
                                     const std::vector<std::string>& buttons) {
    const std::string where = fmt::format("{} at {}", screen, layout["window"].dump());
    const auto rect_of = [&](const std::string& name) -> std::optional<Rect> {
      const Json e = element(layout, panel + "/" + name);
      if (e.is_null()) return std::nullopt;
      return Rect(e["rect"]);
    };
    const auto card = rect_of("Card"), title = rect_of("TitleBox"), message = rect_of("Dialogue");
    ASSERT_TRUE(card && title && message) << where << ": the card, the title's box and the message's box";
    const float middle = layout["window"][0].get<float>() * 0.5f;
    EXPECT_NEAR(card->x + card->w * 0.5f, middle, 1.0f) << where << ": the card is off the middle";
    for (const auto& [name, r] : {std::pair{"title", *title}, std::pair{"message", *message}}) {
      EXPECT_TRUE(card->encloses(r)) << where << ": the " << name << " leaves the card";
      EXPECT_NEAR(r.x, title->x, 1.0f) << where << ": the " << name << "'s left edge";
      EXPECT_NEAR(r.x + r.w, title->x + title->w, 1.0f) << where << ": the " << name << "'s right edge";
    }
    float left = 1e9f, right = -1e9f, top = 0.0f;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const auto b = rect_of(buttons[i]);
      ASSERT_TRUE(b) << where << ": no " << buttons[i];
      EXPECT_TRUE(card->encloses(*b)) << where << ": " << buttons[i] << " leaves the card";
      EXPECT_GT(b->y, message->y + message->h) << where << ": " << buttons[i] << " is not under the message";
      if (i > 0) {
        EXPECT_NEAR(b->y, top, 1.0f) << where << ": " << buttons[i] << " is out of the row";
        EXPECT_GT(b->x, right) << where << ": " << buttons[i] << " is not right of " << buttons[i - 1];
      }
      left = std::min(left, b->x);
      right = std::max(right, b->x + b->w);
      top = b->y;
    }
    EXPECT_NEAR((left + right) * 0.5f, card->x + card->w * 0.5f, 1.0f)
        << where << ": the buttons are off-centre";
  }

  // Each control named shows its icon, and the icon is drawn on the layout.
  static void expect_icons(const std::string& screen, const Json& layout,
                           const std::vector<std::pair<std::string, std::string>>& icons) {
    for (const auto& [path, icon] : icons) {
      const Json e = element(layout, path);
      ASSERT_FALSE(e.is_null()) << screen << ": no " << path;
      EXPECT_EQ(e.value("icon", ""), icon) << screen << ": " << path;
    }
  }

  engine::testing::Harness h;
  MethodBindings bindings;
  std::unique_ptr<Console> console;
};

TEST_P(ScreenWalk, EveryScreenIsClearReadableAndMadeForThumbs) {
  // The banners load while the loading scene counts down.
  run(1.0);
  banners();
  run(3.5);
  check("loading");
  run(1.0);
  check("age");
  run(3.2);
  say("click /ProfileCanvas/AgePanel/Save");
  h.run_frames(2);
  check("avatar");
  say("click /ProfileCanvas/AvatarPanel/Save");
  run(3.2);
  check("country");
  say("click /ProfileCanvas/CountryPanel/Save");
  run(3.5);
  check("menu intro");
  say("click /Canvas/Intro/Start");
  run(2.0);
  check("main menu");
  say("click /Canvas/MainMenu/MoreGames");
  h.run_frames(2);
  expect_dialog_lined_up("alert dialog", check("alert dialog"), "/AlertCanvas/Panel", {"Yes", "No"});
  say("click /AlertCanvas/Panel/No");
  h.run_frames(2);
  say("click /Canvas/MainMenu/Settings");
  h.run_frames(2);
  const Json settings = check("settings");
  expect_icons("settings", settings,
               {{"/Canvas/Settings/MusicIcon", "sound-on"}, {"/Canvas/Settings/EffectsIcon", "sound-on"}});
  say("slider /Canvas/Settings/Music 0");
  h.run_frames(2);
  expect_icons("settings", say("layout"), {{"/Canvas/Settings/MusicIcon", "sound-off"}});
  say("slider /Canvas/Settings/Music 1");
  say("click /Canvas/Settings/Close");
  say("click /Canvas/MainMenu/Exit");
  run(3.2);
  check("leave dialog");
  say("click /Canvas/ExitPanel/No");
  run(3.2);
  say("click /Canvas/MainMenu/Play");
  run(4.0);
  check("showroom");
  say("click /Canvas/TruckSelection/Select");
  run(4.0);
  check("mode choice");
  say("click /Canvas/ModeSelection/Mode1");
  run(4.0);
  const Json levels = check("level choice");
  // The first level is open; the rest are locked and show a padlock.
  EXPECT_FALSE(element(levels, "/Canvas/Mode1Levels/Level1").contains("icon"));
  expect_icons("level choice", levels,
               {{"/Canvas/Mode1Levels/Level2", "padlock"}, {"/Canvas/Mode1Levels/Level10", "padlock"}});
  EXPECT_TRUE(element(levels, "/Canvas/Mode1Levels/Level1/Padlock").is_null()) << "an open level's padlock";
}

TEST_P(ScreenWalk, TheShopIsClearReadableAndMadeForThumbs) {
  run(5.5);
  game_testing::close_full_screen_ads(h);
  say("prefs set IsFromSplash int 0");
  h.engine().load_scene_now(content::kMenuSceneIndex);
  run(4.0);
  game_testing::close_full_screen_ads(h);
  say("click /Canvas/Intro/Start");
  run(2.0);
  say("click /Canvas/MainMenu/Shop");
  run(4.0);
  check("shop");
}

TEST_P(ScreenWalk, TheLevelsScreensAreClearReadableAndMadeForThumbs) {
  run(5.5);
  game_testing::load_level(h, 1, 12.0);
  game_testing::close_full_screen_ads(h);
  const Json driving = check("driving");
  const std::string buttons = "/Torq_Components/Torq_convas/ALL_Buttons_Torq/";
  expect_icons("driving", driving,
               {{buttons + "Buttons_Mode/Left", "steer-left"},
                {buttons + "Buttons_Mode/Right", "steer-right"},
                {buttons + "Buttons_Mode/Gas", "gas"},
                {buttons + "Buttons_Mode/Brake", "brake"},
                {buttons + "Handbrake", "handbrake"},
                {buttons + "Camera_View", "camera"},
                {"/Torq_Components/Torq_convas/Pause", "pause"},
                {"/Torq_Components/Torq_convas/Points_Coin", "coin"}});
  // The HUD reads the truck and the route: its speed, the way to the checkpoint shown, the points held.
  std::map<std::string, std::string> hud;
  const Json layout = say("layout");
  for (const Json& e : layout["elements"]) hud[e["path"].get<std::string>()] = e["text"].get<std::string>();
  const std::string screen = "/Torq_Components/Torq_convas/";
  EXPECT_THAT(hud[screen + "Speed"], ::testing::EndsWith(" km/h"));
  EXPECT_THAT(hud[screen + "Next_Checkpoint"], ::testing::MatchesRegex("Next checkpoint [0-9]+ m"));
  EXPECT_EQ(hud[screen + "Points"], "Points 0");
  EXPECT_THAT(hud[screen + "Timer"], ::testing::MatchesRegex("[0-9]+:[0-9][0-9]"));
  say("click /Torq_Components/Torq_convas/Pause");
  h.run_frames(3);
  game_testing::close_full_screen_ads(h);
  check("pause");
  say("call /GP_Manager GP_Buttons_Fun Resume");
  say("call /GP_Manager Faild");
  run(1.0);
  game_testing::close_full_screen_ads(h);
  say("expect /Canvas/Failed_Panel activeInHierarchy true");
  check("failed");
  // A level finished from the start, not one already lost.
  game_testing::load_level(h, 1, 12.0);
  game_testing::close_full_screen_ads(h);
  say("call /GP_Manager Complete");
  run(1.0);
  game_testing::close_full_screen_ads(h);
  say("expect /Canvas/Failed_Panel activeInHierarchy false");
  say("expect /Canvas/Complete_Panel activeInHierarchy true");
  check("complete");
}

TEST_P(ScreenWalk, OnFootAndInTheExcavatorTheScreensAreClearReadableAndMadeForThumbs) {
  run(5.5);
  // The first level starts on foot.
  game_testing::load_level(h, 0, 3.0);
  game_testing::close_full_screen_ads(h);
  const Json on_foot = check("on foot");
  expect_icons("on foot", on_foot,
               {{"/TPS_Components/TPS_Canvas/Walk", "walk"},
                {"/TPS_Components/TPS_Canvas/Turn_Left", "turn-left"},
                {"/TPS_Components/TPS_Canvas/Turn_Right", "turn-right"}});
  // The third level's excavator stops at a tree: the saw arm's buttons.
  game_testing::load_level(h, 2, 3.0);
  game_testing::close_full_screen_ads(h);
  say("teleport /Levels/Level_02/Tree_Stops/1");
  run(1.0);
  ASSERT_EQ(say("expect /Canvas/excuvatr_controller_lvl3 activeInHierarchy true")["ok"], true);
  check("excavator");
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenWalk,
                         ::testing::Values(Window{1280.0f, 720.0f}, Window{960.0f, 540.0f},
                                           Window{2560.0f, 1080.0f}, Window{1024.0f, 768.0f},
                                           Window{2560.0f, 1440.0f}),
                         [](const auto& info) {
                           return fmt::format("{}x{}", info.param.width, info.param.height);
                         });

}  // namespace
}  // namespace haulroute::testing
