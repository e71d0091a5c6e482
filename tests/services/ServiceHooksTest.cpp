/*
 * Covers two behaviours of InAppReview: how its static Instance is claimed, and when its
 * audioManager plays a sound. The first test loads two scenes in turn and follows Instance through
 * a duplicate and a scene change. The second leaves out the source or the clip and counts the
 * one-shots that reach the AudioSource.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "services/InAppReview.h"
#include "tests/support/Harness.h"

namespace {

InAppReview& add_review(engine::Engine& e, const std::string& name) {
  return e.create_object(name).add_component<InAppReview>();
}

TEST(InAppReview, ASecondOneDestroysItsOwnObjectAndANewSceneTakesOver) {
  engine::testing::Harness h;
  h.load(1, "Main_Menu", [](engine::Engine& e) {
    add_review(e, "Review");
    add_review(e, "Review (2)");
  });
  const auto first = InAppReview::Instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(&first->object(), h.engine().find("Review").get());
  // Instance names the first component straight after the load, but the duplicate's object is
  // looked for only after a frame has run.
  h.run_frames(1);
  EXPECT_TRUE(h.engine().find("Review"));
  EXPECT_FALSE(h.engine().find("Review (2)"));
  EXPECT_EQ(InAppReview::Instance, first);

  // The instance of the scene left behind reads as empty, so the next scene's dialog takes the field.
  h.load(2, "Game_Play", [](engine::Engine& e) { add_review(e, "Review (gameplay)"); });
  h.run_frames(1);
  ASSERT_TRUE(InAppReview::Instance);
  EXPECT_EQ(InAppReview::Instance->object().name(), "Review (gameplay)");
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST(InAppReview, PlaySoundPlaysOnceOverTheSourceOnlyWithBothSourceAndClip) {
  struct Case {
    const char* name;
    bool source;
    bool clip;
    int one_shots;
  };
  for (const Case& c : {Case{"source and clip", true, true, 1}, Case{"no clip", true, false, 0},
                        Case{"no source", false, true, 0}}) {
    SCOPED_TRACE(c.name);
    engine::testing::Harness h;
    auto& review = add_review(h.engine(), "Review");
    // The source starts out playing its own clip, so the checks can tell a one-shot laid over the
    // music from a call that swaps the clip or stops playback. It exists in the "no source" case
    // too, just not assigned, so that its count can be read.
    auto& source = h.engine().create_object("Sound").add_component<engine::AudioSource>(
        engine::AudioClip::create("music", 30.0f));
    source.play();
    if (c.source) review.audioManager.audioSource = source;
    if (c.clip) review.audioManager.happyClip = engine::AudioClip::create("happy", 1.0f);

    review.audioManager.PlaySound(review.audioManager.happyClip);

    EXPECT_EQ(source.one_shot_count(), c.one_shots);
    EXPECT_EQ(source.clip()->name(), "music") << "a one-shot never replaces the source's clip";
    EXPECT_TRUE(source.is_playing());
  }
}

}  // namespace
