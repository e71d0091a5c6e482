/*
 * Checks how an engine creates, calls and destroys its services, and how AppStatus tells its hooks
 * about pausing and quitting. The service classes and the behaviour append lines to one shared
 * journal from their hooks and destructors. A service test clears that journal, runs an engine
 * inside an inner scope, and compares the whole journal once the scope has destroyed the engine.
 * The AppStatus test needs no engine and keeps its own list.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/AppStatus.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using ::testing::ElementsAre;

namespace {

// Lives outside the tests because services still write to it from their destructors while the
// engine goes down.
std::vector<std::string> journal;

// N makes every instantiation a type of its own, so one template supplies several distinct
// services.
template <int N>
class Recorder : public EngineSystem {
 public:
  explicit Recorder(Engine& engine) : engine_(engine) {}
  ~Recorder() override { journal.push_back(name() + ":gone"); }
  void frame_begin() override {
    journal.push_back(name() + ":begin");
    // The first one brings in the last during its first hook; that one hears the same hook.
    if constexpr (N == 1) (void)engine_.service<Recorder<3>>();
  }
  void fixed_step(float) override { journal.push_back(name() + ":fixed"); }
  void frame_end() override { journal.push_back(name() + ":end"); }
  static std::string name() { return "s" + std::to_string(N); }

 private:
  Engine& engine_;
};

// Hears only the end of each frame; a class made from it hears what it inherits.
class EndOnly : public EngineSystem {
 public:
  explicit EndOnly(Engine&) {}
  void frame_end() override { journal.push_back(label() + ":end"); }
  // Virtual so that the inherited frame_end writes the name of the derived class.
  virtual std::string label() const { return "end-only"; }
};
class FromEndOnly : public EndOnly {
 public:
  using EndOnly::EndOnly;
  std::string label() const override { return "from-end-only"; }
};

// Uses a service in its farewell: services outlive every object.
class UsesService : public Behaviour {
 public:
  void on_destroy() override {
    (void)engine().find_service<Recorder<2>>();
    journal.push_back("object:destroy");
  }
};

}  // namespace

TEST(CoreServices, OneOfEachTypeHooksInOrderAndGoneNewestFirstAfterTheObjects) {
  journal.clear();
  {
    Engine e;
    // The object is older than every service here, yet its farewell must come before the first
    // service goes.
    e.create_object("User").add_component<UsesService>();
    auto& first = e.service<Recorder<1>>();
    EXPECT_EQ(&e.service<Recorder<1>>(), &first);
    // Looking up a service does not create it; only service() does.
    EXPECT_EQ(e.find_service<Recorder<2>>(), nullptr);
    (void)e.service<Recorder<2>>();
    e.run_frame();
    EXPECT_NE(e.find_service<Recorder<3>>(), nullptr);
  }
  EXPECT_THAT(journal,
              ElementsAre("s1:begin", "s2:begin", "s3:begin", "s1:fixed", "s2:fixed", "s3:fixed", "s1:end",
                          "s2:end", "s3:end", "object:destroy", "s3:gone", "s2:gone", "s1:gone"));
}

TEST(CoreServices, EachHookReachesTheServicesThatHaveItAndTheirHeirsInOrder) {
  journal.clear();
  {
    Engine e;
    (void)e.service<EndOnly>();
    (void)e.service<Recorder<2>>();
    (void)e.service<FromEndOnly>();
    e.run_frame();
    // Splits the frame's lines from those of the shutdown, where only the Recorder has a
    // destructor that writes.
    journal.push_back("frame");
  }
  EXPECT_THAT(journal, ElementsAre("s2:begin", "s2:fixed", "end-only:end", "s2:end", "from-end-only:end",
                                   "frame", "s2:gone"));
}

TEST(CoreAppStatus, QuitHooksRunOnceAndPauseHooksHearEachChange) {
  AppStatus app;
  std::vector<std::string> heard;
  app.add_quit_hook([&] { heard.push_back("quit"); });
  app.add_pause_hook([&](bool paused) { heard.push_back(paused ? "pause" : "resume"); });
  app.set_paused(true);
  EXPECT_TRUE(app.paused());
  app.set_paused(false);
  EXPECT_TRUE(app.quit());
  // A repeated quit reports false and does not run the hook again.
  EXPECT_FALSE(app.quit());
  EXPECT_TRUE(app.quit_requested());
  EXPECT_THAT(heard, ElementsAre("pause", "resume", "quit"));
}
