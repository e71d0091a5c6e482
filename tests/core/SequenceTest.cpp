/*
 * Drives coroutine sequences and delayed calls by name through a Sequencer component that records
 * what ran in a journal and a tick counter. Starting a sequence runs it up to its first wait;
 * later frames resume it when that wait is over. The harness advances 0.02 s a frame, so the tests
 * turn times into exact frame counts. They also cover stopping, failing, freeing and time scaling,
 * and how deactivating or destroying the owner affects sequences and calls differently.
 */
#include <algorithm>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using ::testing::ElementsAre;

namespace {

// A behaviour with sequences and named calls that write into a journal.
class Sequencer : public Behaviour {
 public:
  // Keeps a reference to the journal, so the journal must outlive the component.
  explicit Sequencer(std::vector<std::string>& j) : j_(j) {}

  Sequence steps() {
    j_.push_back("step1");
    co_await WaitSeconds{1.0};
    j_.push_back("step2");
    co_await NextFrame{};
    j_.push_back("step3");
  }
  Sequence real_wait() {
    co_await WaitRealSeconds{0.1};
    j_.push_back("real");
  }
  Sequence forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  // Waits for ever with a local that notes when the sequence's frame is freed.
  Sequence waits_holding(bool& freed) {
    struct Note {
      bool& freed;
      ~Note() { freed = true; }
    } note{freed};
    // The loop has no way out, so the note's destructor can run only when the suspended coroutine
    // itself is destroyed.
    for (;;) co_await NextFrame{};
  }
  Sequence one_frame() {
    co_await NextFrame{};
    j_.push_back("done");
  }
  Sequence throws_later() {
    co_await NextFrame{};
    throw std::runtime_error("broken step");
  }
  // Records the frame number, so that a test can check when the call came and not just that it
  // came.
  void Ping() { j_.push_back("ping@" + std::to_string(Time::frame_count())); }
  void Tick() { ++ticks; }

  const MethodTable& methods() const override {
    // Built once and shared by all instances. It is what names are looked up in: the first two
    // entries are sequences, the last two plain calls, and a function left out, such as real_wait,
    // can be started only by passing the sequence itself.
    static const auto table = MethodTable::of<Sequencer>({{"steps", &Sequencer::steps},
                                                          {"forever", &Sequencer::forever},
                                                          {"Ping", &Sequencer::Ping},
                                                          {"Tick", &Sequencer::Tick}});
    return table;
  }

  int ticks = 0;

 private:
  std::vector<std::string>& j_;
};

struct Fixture {
  // Members are built in this order and destroyed in reverse: the journal comes first because the
  // component refers to it, and the engine must exist before the object made in it.
  std::vector<std::string> j;
  Harness h;
  GameObject& obj = h.engine().create_object("Seq");
  Sequencer& s = obj.add_component<Sequencer>(j);
};

}  // namespace

TEST(CoreSequences, FirstStepRunsInsideStartThenWaitsScaledTime) {
  Fixture f;
  f.h.run_frames(1);
  f.s.start_sequence(f.s.steps());
  EXPECT_THAT(f.j, ElementsAre("step1")) << "first step inside the start call";
  // 49 frames make 0.98 s, just short of the one second the sequence waits for.
  f.h.run_frames(49);
  EXPECT_THAT(f.j, ElementsAre("step1"));
  f.h.run_frames(1);  // 50 frames of 0.02 s: exactly one second
  EXPECT_THAT(f.j, ElementsAre("step1", "step2"));
  f.h.run_frames(1);
  EXPECT_THAT(f.j, ElementsAre("step1", "step2", "step3"));
  EXPECT_EQ(f.h.engine().running_sequence_count(), 0);
}

TEST(CoreSequences, DeactivationStopsForGoodButDisablingDoesNot) {
  Fixture f;
  f.s.start_sequence("forever");
  f.s.set_enabled(false);
  f.h.run_frames(3);
  // One tick inside the start call and one for each of the three frames.
  EXPECT_EQ(f.s.ticks, 4) << "keeps running while only the behaviour is disabled";
  f.obj.set_active(false);
  f.h.run_frames(3);
  f.obj.set_active(true);
  f.s.set_enabled(true);
  f.h.run_frames(3);
  EXPECT_EQ(f.s.ticks, 4) << "deactivation ended it; reactivating does not bring it back";
  EXPECT_EQ(f.h.engine().running_sequence_count(), 0);
}

TEST(CoreSequences, StopByHandleNameAndAll) {
  Fixture f;
  // Started from the sequence itself and stopped by its handle; the two after it are started by
  // name, and a single stop by that name ends both.
  auto a = f.s.start_sequence(f.s.forever());
  f.s.start_sequence("forever");
  f.s.start_sequence("forever");
  EXPECT_EQ(f.h.engine().running_sequence_count(), 3);
  f.s.stop_sequence(a);
  EXPECT_FALSE(f.s.is_running(a));
  EXPECT_EQ(f.h.engine().running_sequence_count(), 2);
  f.s.stop_sequence("forever");
  EXPECT_EQ(f.h.engine().running_sequence_count(), 0);
  f.s.start_sequence("forever");
  f.s.start_sequence(f.s.forever());
  f.s.stop_all_sequences();
  // Five starts have given five ticks and no frame has run yet; the two frames that follow must
  // add none.
  const int before = f.s.ticks;
  f.h.run_frames(2);
  EXPECT_EQ(f.s.ticks, before);
}

// Sequences that have run to their end are let go along the way, many at a time, while the others go on; one
// stopped inside a wait keeps its frame, and what lives in it, until the engine next frees what destroyed
// objects leave behind.
TEST(CoreSequences, FinishedOnesAreLetGoButAStoppedWaitKeepsItsFrame) {
  Fixture f;
  bool freed = false;
  f.s.start_sequence(f.s.waits_holding(freed), "holding");
  f.s.start_sequence("forever");
  f.s.stop_sequence("holding");
  std::vector<SequenceHandle> finished;
  for (int round = 0; round < 6; ++round) {
    // Each of these waits in its start call, writes "done" in the first of the two frames and ends
    // there, which leaves 60 finished sequences after six rounds.
    for (int i = 0; i < 10; ++i) finished.push_back(f.s.start_sequence(f.s.one_frame()));
    f.h.run_frames(2);
  }
  EXPECT_EQ(std::count(f.j.begin(), f.j.end(), "done"), 60);
  // The handles are kept past the end of their sequences and must still give a plain "not running"
  // after those were let go.
  for (const SequenceHandle& h : finished) EXPECT_FALSE(f.s.is_running(h));
  // One tick at the start plus 6 rounds of 2 frames: 1 + 12 = 13.
  EXPECT_EQ(f.s.ticks, 13) << "the one still running was resumed every frame";
  EXPECT_EQ(f.h.engine().running_sequence_count(), 1);
  EXPECT_FALSE(freed) << "a sequence stopped in its wait was freed along the way";

  // The object has nothing to do with the sequence; destroying it just gives the engine something
  // to clean up, and the stopped sequence's frame is freed along with it.
  f.h.engine().destroy(f.h.engine().create_object("Gone"));
  f.h.run_frames(1);
  EXPECT_TRUE(freed);
}

TEST(CoreSequences, StartOnInactiveObjectLogsAndStartsNothing) {
  Fixture f;
  f.obj.set_active(false);
  // Calling forever() only creates the sequence; its body begins inside start_sequence. The
  // refused start therefore leaves the tick count at zero.
  const auto handle = f.s.start_sequence(f.s.forever());
  EXPECT_FALSE(handle.valid());
  EXPECT_EQ(f.s.ticks, 0);
  EXPECT_EQ(f.h.log().error_lines().size(), 1u);
}

TEST(CoreSequences, UnknownNamesAreErrorsAtRegistration) {
  Fixture f;
  EXPECT_THROW(f.s.start_sequence("stpes"), std::invalid_argument);
  EXPECT_THROW(f.s.invoke("Pnig", 1.0f), std::invalid_argument);
  EXPECT_THROW(f.s.invoke("steps", 1.0f), std::invalid_argument) << "a sequence is not a plain call";
  // "Tick" is a registered plain call, so it is the zero interval that is refused here.
  EXPECT_THROW(f.s.invoke_repeating("Tick", 1.0f, 0.0f), std::invalid_argument);
}

TEST(CoreSequences, ThrowingStepEndsTheSequenceWithOneErrorLine) {
  Fixture f;
  f.s.start_sequence(f.s.throws_later(), "throws_later");
  // The first frame resumes the sequence and it throws; the other two show that it is not resumed
  // again and that the error is not repeated.
  f.h.run_frames(3);
  ASSERT_EQ(f.h.log().error_lines().size(), 1u);
  EXPECT_THAT(f.h.log().error_lines()[0], ::testing::HasSubstr("broken step"));
  EXPECT_EQ(f.h.engine().running_sequence_count(), 0);
}

TEST(CoreTimeScale, ZeroFreezesScaledWaitsAndFixedStepsButNotRealWaits) {
  std::vector<std::string> j;
  Harness h;
  GameObject& obj = h.engine().create_object("Seq");
  auto& s = obj.add_component<Sequencer>(j);
  h.run_frames(1);
  s.start_sequence(s.steps());
  s.start_sequence(s.real_wait());
  s.invoke("Ping", 0.5f);
  const double fixed_before = h.engine().clock().fixed_time;
  Time::set_time_scale(0.0f);
  // At scale zero the 0.1 s real wait still ends, while the scaled wait and the delayed call make
  // no progress, however many frames run.
  h.run_frames(200);
  EXPECT_THAT(j, ElementsAre("step1", "real"));
  EXPECT_EQ(h.engine().clock().fixed_time, fixed_before);
  EXPECT_EQ(h.engine().clock().delta, 0.0f);
  Time::set_time_scale(1.0f);
  h.run_frames(50);
  // Frame 201 was the last frozen one. The 0.5 s call needs 25 frames more, hence 226, and the
  // one-second wait needs all 50, so "step2" comes after it.
  EXPECT_THAT(j, ElementsAre("step1", "real", "ping@226", "step2"));
}

TEST(CoreTimeScale, HalfSpeedStepsPhysicsEveryOtherFrame) {
  Harness h;
  h.run_frames(1);
  Time::set_time_scale(0.5f);
  const double before = h.engine().clock().fixed_time;
  h.run_frames(10);
  // Ten frames at half speed are 10 x 0.01 s = 0.1 s of fixed time, which is five steps of 0.02 s.
  EXPECT_NEAR(h.engine().clock().fixed_time - before, 0.1, 1e-6);
}

TEST(CoreDelayedCalls, FireOnInactiveObjectsRepeatAndCancelByName) {
  Fixture f;
  f.s.invoke("Ping", 0.1f);  // due after 5 frames
  f.s.invoke_repeating("Tick", 0.02f, 0.04f);
  f.obj.set_active(false);
  f.s.set_enabled(false);
  f.h.run_frames(5);
  EXPECT_THAT(f.j, ElementsAre("ping@5")) << "fires although the object is inactive";
  EXPECT_EQ(f.s.ticks, 3);  // frames 1, 3, 5
  EXPECT_TRUE(f.s.is_invoking("Tick"));
  // A one-shot call is no longer pending once it has fired, while the repeating one stays until it
  // is cancelled.
  EXPECT_FALSE(f.s.is_invoking("Ping"));
  f.s.cancel_invoke("Tick");
  f.h.run_frames(5);
  EXPECT_EQ(f.s.ticks, 3);
  f.s.invoke("Ping", 1.0f);
  f.s.invoke_repeating("Tick", 0.0f, 0.02f);
  // Without a name it drops all of this behaviour's pending calls. The 60 frames run well past the
  // one second "Ping" would have needed, and the journal still holds just the earlier entry.
  f.s.cancel_invoke();
  f.h.run_frames(60);
  EXPECT_EQ(f.j.size(), 1u);
}

TEST(CoreDelayedCalls, EndWhenTheObjectIsDestroyed) {
  Fixture f;
  f.s.invoke_repeating("Tick", 0.02f, 0.02f);
  f.h.run_frames(2);
  EXPECT_EQ(f.s.ticks, 2);
  f.h.engine().destroy(f.obj);
  f.h.run_frames(3);
  // Nobody cancelled the repeating call: it leaves the pending list because its object was
  // destroyed. Deactivating the object, as in the test before, does not do that.
  EXPECT_EQ(f.h.engine().pending_call_count(), 0);
}

TEST(CoreDelayedCalls, ZeroDelayWaitsForTheNextFrame) {
  Fixture f;
  f.h.run_frames(1);
  f.s.invoke("Ping", 0.0f);
  // Even with no delay the call is not made inside invoke; it comes in the next frame, here the
  // second.
  EXPECT_TRUE(f.j.empty());
  f.h.run_frames(1);
  EXPECT_THAT(f.j, ElementsAre("ping@2"));
}
