/*
 * Drives the analytics handler and its initializer against the engine's AnalyticsSdk, which
 * records the operations and events it receives. Loading a scene puts both components on one
 * object; frames then advance simulated time until the dependency check answers. An available
 * result configures the SDK and turns isInitialized on, and until then the handler drops events.
 * The components are reached through their static Instance fields, so the tests also cover which
 * object holds those fields after a second scene load. The last test covers the switch that
 * decides whether StatusLine prints.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/storage/DataFolder.h"
#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/StatusLine.h"
#include "tests/support/Harness.h"

namespace {

using engine::DependencyStatus;

// Runs one action in its first per-frame call, the way a game behaviour would.
class CallOnce : public engine::Behaviour {
 public:
  explicit CallOnce(std::function<void()> action) : action_(std::move(action)) {}
  void on_frame() override {
    // The exchange empties action_ before the call, so later frames find nothing to run, even when
    // the action throws. The test that counts error lines over two frames depends on this.
    if (auto a = std::exchange(action_, nullptr)) a();
  }

 private:
  std::function<void()> action_;
};

// The data folder is process-wide state: the constructor points it at this harness's folder and
// the destructor clears it again, so no later test inherits a path from a harness that is gone.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    engine::DataFolder::set_current(h.data_dir());
    sdk().set_file_enabled(false);
  }
  ~AnalyticsTest() override { engine::DataFolder::set_current({}); }

  engine::AnalyticsSdk& sdk() { return h.engine().service<engine::AnalyticsSdk>(); }

  // The loading scene's persistent analytics object: the handler next to the initializer.
  void load_boot_scene() {
    h.load(0, "Loading", [](engine::Engine& e) {
      auto& o = e.create_object("Firebase");
      o.add_component<FirebaseAnalyticsHandler>();
      o.add_component<FireBaseInitializer>();
    });
  }

  void start_analytics() {
    // With no delay, the single frame below is enough for the check to finish. The delay has to be
    // set before the scene loads, since the scene's initializer starts the check.
    sdk().set_dependency_delay(0.0);
    load_boot_scene();
    h.run_frames(1);
    ASSERT_TRUE(FirebaseAnalyticsHandler::Instance->isInitialized);
  }

  engine::testing::Harness h;
};

TEST_F(AnalyticsTest, EventsBeforeTheDependencyCheckAreDroppedAndLaterOnesReachTheSdk) {
  // A frame lasts 0.02 s here, so 1 + 23 frames reach 0.48 s, just short of the delay, and the
  // 25th frame reaches 0.5 s and completes the check.
  sdk().set_dependency_delay(0.5);
  load_boot_scene();
  auto& handler = *FirebaseAnalyticsHandler::Instance;

  h.run_frames(1);
  handler.LogFirebaseEvent("User_Entered_Main_MENU");
  h.run_frames(23);  // 0.48 s
  handler.LogFirebaseEvent("User_CLICKED_LEVEL_BTN", "level", "3");
  EXPECT_FALSE(handler.isInitialized);
  EXPECT_EQ(sdk().operations(), std::vector<std::string>{"check_and_fix_dependencies"});

  h.run_frames(1);  // 0.5 s
  ASSERT_TRUE(handler.isInitialized);
  EXPECT_EQ(FireBaseInitializer::Instance->_dependencyStatus, DependencyStatus::Available);
  handler.LogFirebaseEvent("LEVEL_COMPLETE_FUNCTION_CALLED");
  handler.LogFirebaseEvent("adValue.CurrencyCode = USD", "value", "1500");

  // The full list shows the order: the check, three set-up steps, then the events. Only the two
  // events sent after the check appear, so the two earlier ones were dropped and not queued for
  // later.
  EXPECT_EQ(sdk().operations(),
            (std::vector<std::string>{"check_and_fix_dependencies", "set_collection_enabled",
                                      "set_user_property", "set_session_timeout", "log_event", "log_event"}));
  EXPECT_TRUE(sdk().collection_enabled());
  EXPECT_EQ(sdk().user_property(engine::AnalyticsSdk::kSignUpMethod), "Google");
  EXPECT_EQ(sdk().session_timeout(), std::chrono::minutes(30));
  ASSERT_EQ(sdk().events().size(), 2u);
  EXPECT_EQ(sdk().events()[0].name, "LEVEL_COMPLETE_FUNCTION_CALLED");
  EXPECT_EQ(sdk().events()[1].parameters, (engine::EventParameters{{"value", "1500"}}));
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST_F(AnalyticsTest, FailedDependencyCheckIsOneErrorLineAndAnalyticsStaysOff) {
  for (DependencyStatus status : {DependencyStatus::UpdateRequired, DependencyStatus::UnavailableOther}) {
    SCOPED_TRACE(engine::name(status));
    // Each status gets a fresh harness, because the log must hold exactly one error line and the
    // SDK exactly one operation. The fixture's own harness loads no scene in this test, so the
    // Instance fields refer to the components of this one.
    engine::testing::Harness local;
    auto& analytics = local.engine().service<engine::AnalyticsSdk>();
    analytics.set_file_enabled(false);
    analytics.set_dependency_status(status);
    analytics.set_dependency_delay(0.1);
    local.load(0, "Loading", [](engine::Engine& e) {
      auto& o = e.create_object("Firebase");
      o.add_component<FirebaseAnalyticsHandler>();
      o.add_component<FireBaseInitializer>();
    });
    // Well past the 0.1 s delay, so a repeated check or a repeated error line would show up in the
    // comparisons below.
    local.run_seconds(1.0);
    FirebaseAnalyticsHandler::Instance->LogFirebaseEvent("User_Entered_Main_MENU");

    EXPECT_EQ(
        local.log().error_lines(),
        std::vector<std::string>{"Could not resolve all Firebase dependencies: " + engine::name(status)});
    EXPECT_EQ(FireBaseInitializer::Instance->_dependencyStatus, status);
    EXPECT_FALSE(FirebaseAnalyticsHandler::Instance->isInitialized);
    EXPECT_EQ(analytics.operations(), std::vector<std::string>{"check_and_fix_dependencies"})
        << "no collection switch, no user property, no events";
  }
}

TEST_F(AnalyticsTest, LaterDuplicatesStepAside) {
  start_analytics();
  // Copies of the Instance fields, taken before the second load, to tell whether the same
  // components still hold them afterwards.
  const auto first_handler = FirebaseAnalyticsHandler::Instance;
  const auto first_initializer = FireBaseInitializer::Instance;

  h.load(1, "Main_Menu", [](engine::Engine& e) {
    auto& menu = e.create_object("Menu");
    menu.add_component<FirebaseAnalyticsHandler>();
    menu.add_component<FireBaseInitializer>();
  });
  h.run_frames(1);

  EXPECT_TRUE(first_handler) << "the initializer's object survived the load, with its handler";
  EXPECT_EQ(FirebaseAnalyticsHandler::Instance, first_handler);
  EXPECT_EQ(FireBaseInitializer::Instance, first_initializer);
  auto menu = h.engine().find("Menu");
  ASSERT_TRUE(menu) << "the duplicate handler removes only itself";
  EXPECT_FALSE(menu->get_component<FirebaseAnalyticsHandler>());
  EXPECT_TRUE(menu->get_component<FireBaseInitializer>()) << "a duplicate initializer stays, inert";
  EXPECT_EQ(sdk().pending_checks(), 0) << "and starts no second check";
}

TEST_F(AnalyticsTest, GroupEventTakesParametersPairwiseInArrayOrder) {
  start_analytics();
  auto& handler = *FirebaseAnalyticsHandler::Instance;
  struct Case {
    int total;
    engine::Array<std::string> names, values;
    engine::EventParameters logged;
  };
  // The count decides how many pairs are logged: with total 1 and two names, only mode=2 is sent
  // and level=7 is left out. A count of 0 with empty arrays still logs the event, without
  // parameters.
  const Case cases[] = {
      {2, {"mode", "level"}, {"2", "7"}, {{"mode", "2"}, {"level", "7"}}},
      {1, {"mode", "level"}, {"2", "7"}, {{"mode", "2"}}},
      {0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    handler.LogFirebaseEvent_Group("group", c.total, c.names, c.values);
    ASSERT_FALSE(sdk().events().empty());
    EXPECT_EQ(sdk().events().back().name, "group");
    EXPECT_EQ(sdk().events().back().parameters, c.logged);
  }
  const auto logged = sdk().events().size();
  // Two pairs are asked for but values has one entry, so index 1 is out of range. The throw comes
  // before anything is logged, which the unchanged event count confirms.
  EXPECT_THROW(handler.LogFirebaseEvent_Group("short", 2, {"mode", "level"}, {"2"}), std::out_of_range);
  EXPECT_THROW(handler.LogFirebaseEvent_Group("negative", -1, {}, {}), std::out_of_range);
  EXPECT_EQ(sdk().events().size(), logged) << "nothing logged for a bad call";
}

TEST_F(AnalyticsTest, GroupEventWithAShortArrayIsAClearErrorLineInTheCallingBehaviour) {
  start_analytics();
  auto& caller = h.engine().create_object("Caller");
  caller.add_component<CallOnce>([] {
    FirebaseAnalyticsHandler::Instance->LogFirebaseEvent_Group("short", 2, {"a", "b"}, {"1"});
  });
  // The exception leaves on_frame and becomes an error line naming the object. The second frame
  // shows that it is reported once and that the engine keeps running.
  h.run_frames(2);
  ASSERT_EQ(h.log().error_lines().size(), 1u);
  const std::string line = h.log().error_lines()[0];
  EXPECT_NE(line.find("Caller"), std::string::npos) << line;
  EXPECT_NE(line.find("index 1 is outside an array of 1"), std::string::npos) << line;
  EXPECT_TRUE(sdk().events().empty());
}

TEST_F(AnalyticsTest, StatusLinesFollowTheInstalledSwitch) {
  struct Case {
    std::function<bool()> isOn;
    bool shown;
  };
  // Without a switch installed, nothing is printed, the same as with a switch that returns false.
  const Case cases[] = {{nullptr, false}, {[] { return false; }, false}, {[] { return true; }, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    h.log().clear();
    StatusLine::SetSwitch(c.isOn);
    StatusLine::Print("status");
    EXPECT_EQ(h.log().count("status"), c.shown ? 1 : 0);
  }
  // The switch is static and outlives the test, so it is removed here to keep the last case from
  // affecting others.
  StatusLine::SetSwitch(nullptr);
}

}  // namespace
