/*
 * Sends command lines to a console that drives a live engine and compares the JSON answers with
 * the state of the engine, its services and the scene's components. The fixture builds a new
 * engine, console and Menu scene for each test, so nothing carries over between tests, while
 * inside a test frames, clicks, prefs and read positions add up and the order of the commands
 * matters. `ask` parses one answer, `reply` keeps the raw text and the script flags, and `run`
 * feeds a whole script and returns its exit code. Refusals are checked twice over: by the error
 * text, and by the state they must leave alone.
 */
#include "app/Console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ObjectPath.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiScreen.h"
#include "tests/console/ConsoleScene.h"

namespace haulroute::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

TEST_F(ConsoleScene, GetDescribesWhatAPlayerSees) {
  const std::string line = reply("get /Canvas/Play").line;
  // Checked on the raw text because parsing would hide the order of the keys: a reader of the
  // output may count on `ok` coming first, then `path` or `error`.
  EXPECT_THAT(line, ::testing::StartsWith("{\"ok\":true,\"path\":\"/Canvas/Play\""));
  const Json a = Json::parse(line);
  EXPECT_EQ(a["name"], "Play");
  EXPECT_EQ(a["tag"], "Untagged");
  EXPECT_EQ(a["active"], true);
  EXPECT_EQ(a["activeInHierarchy"], true);
  EXPECT_EQ(a["text"], "Play");
  EXPECT_EQ(a["interactable"], true);
  // A corner and a size, not two corners: the centre (960, 540) less half of 200 x 100 gives (860,
  // 490).
  EXPECT_EQ(a["rect"], Json::array({860, 490, 200, 100}));
  EXPECT_THAT(a["components"].get<std::vector<std::string>>(), ElementsAre("UiRect", "Button", "Text"));
  // A field that does not apply is left out, not sent as null: Play has no slider, so no `value`,
  // and Volume below has no `text`.
  EXPECT_FALSE(a.contains("value"));

  const Json volume = ask("get /Canvas/Volume");
  EXPECT_EQ(volume["value"], 2);
  EXPECT_FALSE(volume.contains("text"));
  EXPECT_EQ(ask("get /Canvas/Hidden")["activeInHierarchy"], false);

  const Json manager = ask("get /Manager");
  EXPECT_EQ(manager["tag"], "GameController");
  EXPECT_EQ(manager["position"], Json::array({1, 2, 3}));
  EXPECT_THAT(manager["components"].get<std::vector<std::string>>(),
              ElementsAre("haulroute::testing::Switchboard"));

  const std::string missing = reply("get /Canvas/Nope").line;
  EXPECT_THAT(missing, ::testing::StartsWith("{\"ok\":false,\"error\":"));
  EXPECT_THAT(missing, HasSubstr("no object at /Canvas/Nope"));
}

TEST_F(ConsoleScene, ListFindTagSceneAndTimeAnswer) {
  // Inactive children are listed too, in the order they were created; Hidden keeps its place
  // between Locked and Volume.
  EXPECT_EQ(ask("list /Canvas")["children"], Json::array({"Play", "Locked", "Hidden", "Volume", "Score"}));
  EXPECT_EQ(ask("list /")["children"], Json::array({"Canvas", "Manager", "Services"}));
  // An object without children, like a tag nobody carries below, gives an empty array and not an
  // error.
  EXPECT_EQ(ask("list /Canvas/Play")["children"], Json::array());
  EXPECT_EQ(ask("find-tag GameController")["paths"], Json::array({"/Manager"}));
  EXPECT_EQ(ask("find-tag Nothing")["paths"], Json::array());

  const Json scene = ask("scene");
  EXPECT_EQ(scene["index"], 0);
  EXPECT_EQ(scene["name"], "Menu");

  const Json t = ask("time");
  // Loading the scene runs no frame, so the count starts at 0; the frame sums in other tests rest
  // on this.
  EXPECT_EQ(t["frame"], 0);
  EXPECT_EQ(t["timeScale"], 1);
  EXPECT_TRUE(t.contains("time") && t.contains("realTime"));
}

TEST_F(ConsoleScene, FramesAndWaitRunTheFixedStep) {
  EXPECT_EQ(ask("frames 3")["frames"], 3);
  EXPECT_EQ(h.engine().clock().frame, 3);
  // 50 frames a second in the harness: whole seconds are whole frames, a sliver of a frame is one more.
  EXPECT_EQ(ask("wait 1")["frames"], 50);
  EXPECT_EQ(ask("wait 0")["frames"], 0);
  // 0.001 s is 0.05 of a 0.02 s frame and is rounded up to 1, while a wait of 0 stays at none.
  EXPECT_EQ(ask("wait 0.001")["frames"], 1);
  // The rounding up must forgive float error: 5 divided by 0.02 held as a float is about
  // 250.000006, which a plain ceiling would turn into 251 frames.
  EXPECT_EQ(ask("wait 5")["frames"], 250);
  EXPECT_EQ(h.engine().clock().frame, 3 + 50 + 1 + 250);
}

TEST_F(ConsoleScene, ClickPressesOnlyAButtonAPlayerCouldPress) {
  struct Row {
    const char* path;
    const char* error;
  };
  // One row for each ground of refusal. Hidden does have a button, so its error must come from
  // being inactive, and Score is active but only a label.
  for (const Row& row : {Row{"/Canvas/Locked", "not interactable"}, Row{"/Canvas/Hidden", "not active"},
                         Row{"/Canvas/Score", "has no button"}, Row{"/Canvas/Nope", "no object"}}) {
    const Json a = ask(std::string("click ") + row.path);
    EXPECT_EQ(a["ok"], false) << row.path;
    EXPECT_THAT(a["error"].get<std::string>(), HasSubstr(row.error)) << row.path;
  }
  // Only Play's listener raises `clicks`, so the count going from 0 to 1 ties the one successful
  // command to one press.
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ask("click /Canvas/Play")["ok"], true);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ConsoleScene, SliderMovesOnlyWithinItsRange) {
  EXPECT_EQ(ask("slider /Canvas/Volume 7.5")["value"], 7.5);
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  // Above the range of 0 to 10, below it, and an object with no slider. Values out of range are
  // refused, not clamped: clamping would have left 10 and then 0, where the last check of this
  // test still wants 7.5.
  for (const char* line : {"slider /Canvas/Volume 10.5", "slider /Canvas/Volume -1", "slider /Canvas/Play 1"})
    EXPECT_EQ(ask(line)["ok"], false) << line;
  // 1 lies within the range, so this refusal can only come from the slider being locked.
  slider->set_interactable(false);
  EXPECT_THAT(ask("slider /Canvas/Volume 1")["error"].get<std::string>(), HasSubstr("cannot be moved"));
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
}

TEST_F(ConsoleScene, CallRunsBoundMethodsWithCheckedArguments) {
  // The answer names the behaviour that took the call by its full type name, namespace included;
  // the log line checked at the end uses the short name.
  EXPECT_EQ(ask("call /Manager Press Home")["behaviour"], "haulroute::testing::Switchboard");
  EXPECT_EQ(ask("call /Manager Pick 3")["ok"], true);
  EXPECT_EQ(ask("call /Manager Reset")["ok"], true);
  EXPECT_THAT(board->calls, ElementsAre("Press Home", "Pick 3", "Reset"));

  struct Row {
    const char* line;
    const char* error;
  };
  // The argument is checked against the bound method's signature before the call. 99999999999 is a
  // whole number but does not fit a 32-bit int, whose largest value is 2147483647. Fly is bound
  // nowhere, whereas Press is bound but Play carries no Switchboard, so the two get different
  // errors.
  for (const Row& row : {
           Row{"call /Manager Pick three", "takes a whole number"},
           Row{"call /Manager Pick 99999999999", "takes a whole number"},
           Row{"call /Manager Pick", "takes a whole number"},
           Row{"call /Manager Press", "takes a text argument"},
           Row{"call /Manager Reset now", "takes no argument"},
           Row{"call /Manager Fly", "Fly is not a method the game binds"},
           Row{"call /Canvas/Play Press x", "no behaviour on /Canvas/Play has Press"},
           Row{"call /Nope Reset", "no object"},
       }) {
    const Json a = ask(row.line);
    EXPECT_EQ(a["ok"], false) << row.line;
    EXPECT_THAT(a["error"].get<std::string>(), HasSubstr(row.error)) << row.line;
  }
  EXPECT_EQ(board->calls.size(), 3u) << "no refused call reached the behaviour";

  // An exception from the game's method must not leave the console: it becomes an ordinary error
  // answer and a log line. Explode records nothing in `calls`, so the count above is unaffected by
  // it.
  const Json failed = ask("call /Manager Explode");
  EXPECT_THAT(failed["error"].get<std::string>(), HasSubstr("boom"));
  EXPECT_TRUE(h.log().contains("Switchboard.Explode on /Manager failed: boom"));
}

TEST_F(ConsoleScene, ExpectChecksFieldsAndEndsTheScriptWhenItFails) {
  // Numbers are compared with a tolerance: 2.00001 passes for 2, and 2.0005 passes inside a
  // position, while 2.1 fails for both in the next list. `exists false` is the one check here that
  // holds for a missing object.
  for (const char* holds :
       {"expect /Canvas/Play text Play", "expect /Canvas/Score text \"Score 0\"",
        "expect /Canvas/Play interactable true", "expect /Canvas/Hidden activeInHierarchy false",
        "expect /Canvas/Hidden active false", "expect /Nope exists false", "expect /Manager exists true",
        "expect /Canvas/Volume value 2.00001", "expect /Manager position 1,2.0005,3",
        "expect /Manager tag GameController", "expect /Manager name Manager"}) {
    const Console::Reply r = reply(holds);
    EXPECT_TRUE(r.ok) << holds << ": " << r.line;
    EXPECT_FALSE(r.ends_script) << holds;
  }
  // A missing object, a field the object lacks and an unknown field such as `colour` all count as
  // failed expectations, not as commands to skip. A misspelt check therefore stops a script
  // instead of passing unnoticed.
  for (const char* fails :
       {"expect /Canvas/Play text Pause", "expect /Canvas/Volume value 2.1",
        "expect /Manager position 1,2.1,3", "expect /Nope exists true", "expect /Nope text x",
        "expect /Manager text x", "expect /Canvas/Locked interactable true", "expect /Manager colour red"}) {
    const Console::Reply r = reply(fails);
    EXPECT_FALSE(r.ok) << fails;
    // `ends_script` and `exit_code` are how a single reply tells the script runner to stop and
    // what to return; the passing list above must leave the first one unset.
    EXPECT_TRUE(r.ends_script) << fails;
    EXPECT_EQ(r.exit_code, 1) << fails;
  }
  const Json a = ask("expect /Canvas/Play text Pause");
  EXPECT_EQ(a["expected"], "Pause");
  EXPECT_EQ(a["actual"], "Play");
  EXPECT_THAT(ask("expect /Manager text x")["error"].get<std::string>(), HasSubstr("/Manager has no text"));

  // Five lines go in: a comment, a blank, a check that holds, one that fails and a click. Only the
  // two checks are answered, and `clicks` staying 0 shows that the last line never ran.
  std::vector<Json> answers;
  EXPECT_EQ(
      run("# start\n\nexpect /Canvas/Play text Play\nexpect /Canvas/Play text Pause\nclick /Canvas/Play\n",
          answers),
      1);
  EXPECT_EQ(answers.size(), 2u) << "comments and blank lines get no answer; nothing runs after the failure";
  EXPECT_EQ(clicks, 0);
}

// Only a failed `expect` makes the exit code non-zero; an unknown command does not. The script
// also has a comment behind a command and no newline at its end, and all four commands must still
// be answered.
TEST_F(ConsoleScene, AScriptWithoutFailedExpectsEndsWithZero) {
  std::vector<Json> answers;
  EXPECT_EQ(
      run("frames 2\njump\nclick /Canvas/Play   # the real press\nexpect /Canvas/Play exists true", answers),
      0);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[1]["ok"], false) << "an unknown command is answered and the script goes on";
  EXPECT_EQ(clicks, 1);
}

TEST_F(ConsoleScene, RefusedCommandsChangeNothing) {
  // Saved first so that the store starts out clean; otherwise this write itself would leave it
  // dirty and the `dirty()` check below could not tell a refused write from this one.
  h.prefs().set_int("Points", 5);
  h.prefs().flush();
  const auto frame = h.engine().clock().frame;
  // Each line breaks one rule or more: an unknown word, a negative count, a surplus argument, a
  // number of the wrong type, a value out of range, a point off the 1920-wide canvas, a quote left
  // open. Arguments have to be checked before anything is touched, since the state is compared
  // afterwards.
  for (const char* line :
       {"jump", "frames -1", "frames 1 2", "click /Canvas/Play extra", "prefs set K int x",
        "prefs set Points int 1.5", "slider /Canvas/Volume 99", "drive 2 0 0", "call /Manager Pick x",
        "app sleep", "sdk fill maybe", "pointer down 5000 0", "get \"/Canvas/Play"}) {
    const Json a = ask(line);
    EXPECT_EQ(a["ok"], false) << line;
    EXPECT_FALSE(a["error"].get<std::string>().empty()) << line;
  }
  EXPECT_EQ(h.engine().clock().frame, frame);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(board->calls.empty());
  EXPECT_FLOAT_EQ(slider->value(), 2.0f);
  EXPECT_EQ(h.prefs().get_int("Points"), 5);
  EXPECT_FALSE(h.prefs().has_key("K"));
  EXPECT_FALSE(h.prefs().dirty());
  EXPECT_FALSE(h.engine().app_paused());
  // `find_service` looks without creating, so null shows that `sdk fill maybe` was refused before
  // the ads service was even brought up.
  EXPECT_EQ(h.engine().find_service<engine::MobileAdsSdk>(), nullptr);
}

TEST_F(ConsoleScene, PathsReachKeepAliveRootsAcrossSceneLoads) {
  h.engine().load_scene_now(1);
  EXPECT_EQ(ask("get /Services")["ok"], true);
  EXPECT_EQ(ask("get /Manager")["ok"], false);
  EXPECT_EQ(ask("list /Canvas")["children"], Json::array({"Back"}));
  // Services outlived the Menu scene and so comes before the roots that the new scene created.
  EXPECT_EQ(ask("list /")["children"], Json::array({"Services", "Canvas", "Road"}));

  // A root on its way out (a duplicate destroying itself) is passed over for the next one of that name.
  engine::GameObject& first = h.engine().create_object("Dup");
  engine::GameObject& second = h.engine().create_object("Dup");
  second.create_child("Inner");
  h.engine().destroy(first);
  // No frame runs between `destroy` and this lookup, so the path has to skip the first Dup from
  // the moment it is marked.
  EXPECT_EQ(ObjectPath::find(h.engine(), "/Dup"), &second);
  EXPECT_EQ(ObjectPath::find(h.engine(), "/Dup/Inner"), second.children()[0]);
  EXPECT_EQ(ObjectPath::find(h.engine(), "/Dup/Outer"), nullptr);
  // A path must start at the root with a slash; a bare name finds nothing even though such a root
  // exists.
  EXPECT_EQ(ObjectPath::find(h.engine(), "Dup"), nullptr);
  EXPECT_EQ(ObjectPath::of(*second.children()[0]), "/Dup/Inner");
}

TEST_F(ConsoleScene, PrefsCommandsReadAndWriteTheStore) {
  EXPECT_EQ(ask("prefs has Points")["has"], false);
  EXPECT_EQ(ask("prefs get Points")["ok"], false);
  EXPECT_EQ(ask("prefs set Points int 250")["value"], 250);
  // The store holds a float, but the answer must read 0.1: widened to a double it would print as
  // 0.10000000149011612 and differ from the literal here. The same holds when it is read back
  // below.
  EXPECT_EQ(ask("prefs set Volume float 0.1")["value"], 0.1);
  EXPECT_EQ(ask("prefs has Points")["has"], true);
  const Json points = ask("prefs get Points");
  EXPECT_EQ(points["type"], "int");
  EXPECT_EQ(points["value"], 250);
  const Json volume = ask("prefs get Volume");
  EXPECT_EQ(volume["type"], "float");
  EXPECT_EQ(volume["value"], 0.1);
  EXPECT_EQ(ask("prefs set Volume int 0")["type"], "int") << "a key takes the type last written";
  EXPECT_EQ(ask("prefs get Volume")["type"], "int");
  EXPECT_EQ(h.prefs().get_int("Points"), 250);

  const std::filesystem::path file = h.data_dir() / "prefs.json";
  // Setting a value changes memory only; the file appears with the flush.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ask("prefs flush")["ok"], true);
  std::ifstream in(file);
  const Json saved = Json::parse(in);
  EXPECT_THAT(saved.dump(), HasSubstr("Points"));

  // The byte 0xFF never occurs in valid UTF-8, so JSON cannot hold this key. The refusal must
  // itself be valid JSON, because `ask` parses it.
  EXPECT_EQ(ask("prefs set \xff int 1")["ok"], false) << "a key the store cannot write";
}

TEST_F(ConsoleScene, LogEventsAndAdsReportOnlyWhatIsNew) {
  // Reads away whatever was logged while the scene was set up, so that the next answer holds just
  // the two lines written here.
  ask("log");
  engine::Log::debug("one");
  engine::Log::error("two");
  EXPECT_EQ(ask("log")["lines"],
            Json::parse(R"([{"level":"debug","text":"one"},{"level":"error","text":"two"}])"));
  EXPECT_EQ(ask("log")["lines"], Json::array());

  EXPECT_EQ(ask("events")["events"], Json::array()) << "no analytics yet";
  auto& analytics = h.engine().service<engine::AnalyticsSdk>();
  analytics.set_file_enabled(false);
  analytics.log_event("level_start", "level", "3");
  EXPECT_EQ(ask("events")["events"],
            Json::parse(R"([{"event":"level_start","parameters":[{"name":"level","value":"3"}]}])"));
  analytics.log_event("level_end");
  // One event, not two: level_start was handed out by the previous `events` and is not repeated.
  EXPECT_EQ(ask("events")["events"].size(), 1u);

  auto& ads = h.engine().service<engine::MobileAdsSdk>();
  ads.initialize({});
  const Json first = ask("ads");
  EXPECT_EQ(first["calls"], Json::array({"initialize()"}));
  // 30 frames are 0.6 s of game time, enough for the simulated initialisation to finish. The call
  // shows up at once, its event only after frames have run.
  ask("frames 30");
  const Json second = ask("ads");
  EXPECT_EQ(second["calls"], Json::array());
  EXPECT_FALSE(second["events"].empty()) << "the initialisation completed";
}

TEST_F(ConsoleScene, SdkCommandsConfigureTheSimulation) {
  // Given before the test itself asks for the ads service; the settings must be found on the
  // service it fetches afterwards.
  ask("sdk fill off");
  ask("sdk latency 2");
  ask("sdk close-after 7");
  auto& ads = h.engine().service<engine::MobileAdsSdk>();
  for (engine::AdFormat f :
       {engine::AdFormat::Banner, engine::AdFormat::Rewarded, engine::AdFormat::AppOpen}) {
    EXPECT_EQ(ads.load_settings(f).fill_rate, 0.0);
    EXPECT_EQ(ads.load_settings(f).latency_seconds, 2.0);
    EXPECT_EQ(ads.show_settings(f).display_seconds, 7.0);
  }
  ask("sdk fill on");
  // Interstitial is not in the loop above, so this also shows that the latency reached a fourth
  // format, and that `fill` changes the fill rate alone.
  EXPECT_EQ(ads.load_settings(engine::AdFormat::Interstitial).fill_rate, 1.0);
  EXPECT_EQ(ads.load_settings(engine::AdFormat::Interstitial).latency_seconds, 2.0) << "kept";

  ask("sdk consent obtained");
  EXPECT_EQ(ads.consent_outcome().status, engine::ConsentStatus::Obtained);
  EXPECT_FALSE(ads.consent_outcome().error);
  ask("sdk consent error");
  EXPECT_TRUE(ads.consent_outcome().error);
  EXPECT_EQ(ads.consent_outcome().status, ads.consent_status())
      << "a failed flow leaves the decision as it was";
  ask("sdk consent required");
  EXPECT_EQ(ads.consent_outcome().status, engine::ConsentStatus::Required);

  auto& analytics = h.engine().service<engine::AnalyticsSdk>();
  ask("sdk deps unavailable");
  EXPECT_NE(analytics.dependency_status(), engine::DependencyStatus::Available);
  ask("sdk deps available");
  EXPECT_EQ(analytics.dependency_status(), engine::DependencyStatus::Available);
}

TEST_F(ConsoleScene, AppPausesResumesAndQuits) {
  // Left unflushed on purpose, so that pausing has something to write.
  h.prefs().set_int("Points", 9);
  EXPECT_EQ(ask("app pause")["paused"], true);
  EXPECT_TRUE(h.engine().app_paused());
  EXPECT_TRUE(std::filesystem::exists(h.data_dir() / "prefs.json")) << "going to the background flushes";
  EXPECT_EQ(ask("app pause")["ok"], false);
  EXPECT_EQ(ask("app resume")["paused"], false);
  EXPECT_EQ(ask("app resume")["ok"], false);

  std::vector<Json> answers;
  // Quitting ends a script with 0, unlike a failed `expect`. The frame count is still 0 at the
  // end, as neither pausing nor the unread `frames 5` ran a frame.
  EXPECT_EQ(run("app quit\nframes 5\n", answers), 0);
  EXPECT_EQ(answers.size(), 1u) << "nothing runs after the app quits";
  EXPECT_TRUE(h.engine().quit_requested());
  EXPECT_EQ(h.engine().clock().frame, 0);
}

TEST_F(ConsoleScene, PointerPressesWhatLiesUnderIt) {
  // The pointer takes canvas units; (960, 540) is the middle of Play, and the drag of 5 units
  // stays inside it, so the release counts as a click.
  EXPECT_EQ(ask("pointer down 960 540")["hit"], "/Canvas/Play");
  EXPECT_EQ(ask("pointer drag 965 545")["ok"], true);
  EXPECT_EQ(ask("pointer up 965 545")["clicked"], true);
  EXPECT_EQ(clicks, 1);

  EXPECT_EQ(ask("pointer down 10 10")["hit"], nullptr);
  EXPECT_EQ(ask("pointer up 960 540")["clicked"], false) << "a release over a button it did not press";
  EXPECT_EQ(clicks, 1);

  // The game's input state sees the same press in screen pixels, from the bottom-left corner.
  auto& input = h.engine().service<engine::InputState>();
  // Canvas y runs down from the top: 270 of 1080 is a quarter down, hence 0.75 of the screen's
  // height from the bottom. x keeps its direction and is only scaled. A frame has to run before
  // the input state shows the press.
  ask("pointer down 480 270");
  h.run_frames(1);
  EXPECT_TRUE(input.mouse_button(0));
  const engine::math::Vec2 p = input.mouse_position();
  EXPECT_FLOAT_EQ(p.x, 480.0f * static_cast<float>(input.screen_width()) / 1920.0f);
  EXPECT_FLOAT_EQ(p.y, 0.75f * static_cast<float>(input.screen_height()));
}

TEST_F(ConsoleScene, LayoutDescribesTheScreenAndCoveredButtonsAreRefused) {
  Json a = ask("layout");
  ASSERT_EQ(a["ok"], true) << a.dump();
  EXPECT_EQ(a["window"], Json::parse("[1920.0,1080.0]"));
  EXPECT_EQ(a["banners"], Json::array());
  // Stays null unless the loop finds Play, which the assertion relies on.
  Json play;
  for (const Json& e : a["elements"])
    if (e["path"] == "/Canvas/Play") play = e;
  ASSERT_FALSE(play.is_null()) << a.dump();
  EXPECT_EQ(play["kind"], "button");
  EXPECT_EQ(play["rect"], Json::parse("[860.0,490.0,200.0,100.0]"));
  EXPECT_EQ(play["text"], "Play");
  EXPECT_EQ(play["fg"], "#000000");
  EXPECT_EQ(play["interactive"], true);
  EXPECT_EQ(play["covered"], false);

  // A panel laid over the button keeps the pointer from it.
  engine::GameObject& canvas = *ObjectPath::find(h.engine(), "/Canvas");
  engine::GameObject& cover = canvas.create_child("Cover");
  // Centred like Play and larger, from (760, 340) to (1160, 740), and created last, so it lies on
  // top of the whole button.
  cover.add_component<engine::UiRect>().set_size({400.0f, 400.0f});
  cover.add_component<engine::Image>().set_color({0.1f, 0.2f, 0.3f, 1.0f});
  const Json covered = ask("layout");  // held: a range over a temporary's member would outlive it
  for (const Json& e : covered["elements"])
    if (e["path"] == "/Canvas/Play") {
      EXPECT_EQ(e["covered"], true);
      EXPECT_EQ(e["coveredBy"], "/Canvas/Cover");
    }
  a = ask("click /Canvas/Play");
  EXPECT_EQ(a["ok"], false);
  EXPECT_THAT(a["error"].get<std::string>(), HasSubstr("covered by /Canvas/Cover"));
  // Taken away first, so that the refusals below can only come from the banner.
  cover.set_active(false);

  // So does an ad banner over it, for the pointer too.
  h.engine().service<engine::UiScreen>().set_cover_source([](const engine::math::Vec2&) {
    // Reaches from (800, 500) to (1200, 580): it covers the middle of Play but leaves 10 units
    // free above and below, and that is enough to refuse both the click and the pointer.
    return std::vector<engine::ScreenCover>{{"banner#7", {{800.0f, 500.0f}, {400.0f, 80.0f}}}};
  });
  a = ask("click /Canvas/Play");
  EXPECT_THAT(a["error"].get<std::string>(), HasSubstr("covered by banner#7"));
  a = ask("pointer down 960 540");
  EXPECT_EQ(a["ok"], false);
  EXPECT_THAT(a["error"].get<std::string>(), HasSubstr("covered by banner#7"));
  EXPECT_EQ(ask("layout")["banners"], Json::parse("[[800.0,500.0,400.0,80.0]]"));
  EXPECT_EQ(clicks, 0);

  EXPECT_THAT(ask("layout now")["error"].get<std::string>(), HasSubstr("layout"));
}

// `over` and `hidden` see whatever is drawn over an element, whether or not it takes the pointer: several
// shades together, a card over a part of it; its own parts drawn over it do not count, and `covered` keeps
// its pointer meaning.
TEST_F(ConsoleScene, LayoutSaysWhatIsDrawnOverAnElementWhetherOrNotItTakesThePointer) {
  struct Layer {
    engine::math::Vec2 size, offset;  // from the canvas's middle
    float alpha;
  };
  const engine::math::Vec2 screen = engine::Canvas::kDefaultSize;
  struct Case {
    const char* what;
    std::vector<Layer> layers;
    bool on_play;  // the layers are the button's own children
    float over;
    bool hidden;
  };
  // `over` is the strongest cover at any spot, with layers combined: two shades of 0.95 and 0.9
  // let 0.05 x 0.1 through, so 0.995. `hidden` needs the whole caption gone: 0.97 is not enough
  // but 0.995 is, and the card covers only the 10 leftmost of Play's 200 units, so `over` is 1
  // while `hidden` stays false.
  const Case cases[] = {
      {"a shade that dims", {{screen, {}, 0.5f}}, false, 0.5f, false},
      {"a shade that hides", {{screen, {}, 1.0f}}, false, 1.0f, true},
      {"a shade that leaves a trace", {{screen, {}, 0.97f}}, false, 0.97f, false},
      {"two shades that hide together", {{screen, {}, 0.95f}, {screen, {}, 0.9f}}, false, 0.995f, true},
      {"a card over a part of its caption", {{{10.0f, 100.0f}, {-95.0f, 0.0f}, 1.0f}}, false, 1.0f, false},
      {"a card of its own over it", {{{200.0f, 100.0f}, {}, 1.0f}}, true, 0.0f, false},
  };
  engine::GameObject& canvas = *ObjectPath::find(h.engine(), "/Canvas");
  engine::GameObject& play = *ObjectPath::find(h.engine(), "/Canvas/Play");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<engine::GameObject*> made;
    for (const Layer& layer : c.layers) {
      engine::GameObject& o = (c.on_play ? play : canvas).create_child("Layer" + std::to_string(made.size()));
      auto& rect = o.add_component<engine::UiRect>();
      rect.set_size(layer.size);
      rect.set_anchored_position(layer.offset);
      auto& image = o.add_component<engine::Image>();
      image.set_color({0.0f, 0.0f, 0.0f, layer.alpha});
      // Without this the layers would take the pointer, `covered` would turn true and the click at
      // the end of each case would be refused.
      image.set_raycast_target(false);
      made.push_back(&o);
    }
    const Json a = ask("layout");
    bool found = false;
    for (const Json& e : a["elements"]) {
      if (e["path"] != "/Canvas/Play") continue;
      found = true;
      EXPECT_NEAR(e["over"].get<float>(), c.over, 0.001f);
      EXPECT_EQ(e["hidden"], c.hidden);
      EXPECT_EQ(e.contains("overBy"), c.over > 0.0f);
      if (c.over > 0.0f) {
        // Layers are numbered as they are made and later children are drawn on top, so the highest
        // number is the one to be named.
        EXPECT_EQ(e["overBy"], "/Canvas/Layer" + std::to_string(made.size() - 1)) << "the topmost";
      }
      EXPECT_EQ(e["covered"], false) << "the pointer still reaches it";
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(ask("click /Canvas/Play")["ok"], true);
    // The frame lets the destroyed layers go before the next case, which uses the same names and
    // must not see the old shades.
    for (engine::GameObject* o : made) h.engine().destroy(*o);
    h.run_frames(1);
  }
}

}  // namespace
}  // namespace haulroute::testing
