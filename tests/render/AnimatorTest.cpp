/*
 * Checks how an Animator moves child objects when a bool parameter is set, counting in harness
 * frames of 0.02 s. A clip ties a parameter to a target, a duration and an end pose: it runs
 * forward while the parameter is true and back once it is cleared. The tests also cover holding at
 * the end, standing still while disabled, looping, and the errors logged for unknown names. Poses
 * are read from the target's own transform after the frames have run.
 */
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using ::testing::HasSubstr;

namespace {

// A tree whose trunk falls 90 degrees about x over 2 s when "fall" turns true.
struct Tree {
  explicit Tree(Engine& e) {
    GameObject& root = e.create_object("Tree");
    trunk = &root.create_child("Trunk");
    trunk->set_local_position({0.0f, 0.5f, 0.0f});
    animator = &root.add_component<Animator>();
    AnimatorClip fall;
    fall.parameter = "fall";
    fall.target = "Trunk";
    fall.duration = 2.0f;
    fall.to_euler = math::Vec3(90.0f, 0.0f, 0.0f);
    animator->add_clip(fall);
  }
  float tilt() const { return trunk->local_euler_angles().x; }

  GameObject* trunk;
  Animator* animator;
};

}  // namespace

TEST(RenderAnimator, TreeFallsOverTheDurationHoldsThenReturnsWhenTheParameterClears) {
  Harness h;
  // Tree has no default constructor and is made inside the load callback, so the optional holds
  // its place until then.
  std::optional<Tree> built;
  h.load(0, "Forest", [&](Engine& e) { built.emplace(e); });  // bound when the scene's objects are created
  Tree& tree = *built;
  h.run_frames(10);
  EXPECT_EQ(tree.tilt(), 0.0f) << "nothing moves while the parameter is false";
  EXPECT_FALSE(tree.animator->get_bool("fall"));

  tree.animator->set_bool("fall", true);
  // 50 frames are 1 s of the 2 s clip, so half of the 90 degrees.
  h.run_frames(50);
  EXPECT_NEAR(tree.tilt(), 45.0f, 0.01f);
  EXPECT_NEAR(tree.animator->normalized_time("fall"), 0.5f, 1e-4f);
  EXPECT_TRUE(tree.animator->is_playing("fall"));

  h.run_frames(50);
  EXPECT_NEAR(tree.tilt(), 90.0f, 0.01f);
  EXPECT_EQ(tree.animator->normalized_time("fall"), 1.0f);
  EXPECT_FALSE(tree.animator->is_playing("fall"));
  EXPECT_EQ(tree.trunk->local_position(), math::Vec3(0.0f, 0.5f, 0.0f)) << "a rotation clip leaves position";

  h.run_frames(50);
  EXPECT_NEAR(tree.tilt(), 90.0f, 0.01f) << "holds at the end";

  tree.animator->set_bool("fall", false);
  h.run_frames(50);
  EXPECT_NEAR(tree.tilt(), 45.0f, 0.01f);
  // The way back is as slow as the way down: 50 frames finish it, and ten spare ones let the angle
  // settle at exactly 0.
  h.run_frames(60);
  EXPECT_EQ(tree.tilt(), 0.0f) << "back at the start pose";
  EXPECT_FALSE(tree.animator->is_playing("fall"));
}

TEST(RenderAnimator, DisabledAnimatorDoesNotAdvance) {
  Harness h;
  Tree tree(h.engine());
  tree.animator->set_bool("fall", true);
  tree.animator->set_enabled(false);
  h.run_frames(50);
  EXPECT_EQ(tree.tilt(), 0.0f);
  EXPECT_FALSE(tree.animator->is_playing("fall"));

  tree.animator->set_enabled(true);
  // 25 frames are a quarter of the clip, 22.5 degrees; had the 50 disabled frames counted, it
  // would be 67.5.
  h.run_frames(25);
  EXPECT_NEAR(tree.tilt(), 22.5f, 0.01f) << "carries on from where it stood";
}

TEST(RenderAnimator, PositionClipOnANestedTargetAndLoop) {
  Harness h;
  GameObject& arm = h.engine().create_object("Arm");
  GameObject& blade = arm.create_child("Jaw").create_child("Blade");
  Animator& animator = arm.add_component<Animator>();
  AnimatorClip swing;
  swing.parameter = "jaw";
  swing.target = "Jaw/Blade";
  swing.duration = 1.0f;
  swing.from_position = math::Vec3(0.0f);
  swing.to_position = math::Vec3(0.0f, 0.0f, 2.0f);
  swing.loop = true;
  animator.add_clip(swing);

  animator.set_bool("jaw", true);
  h.run_frames(75);  // one and a half rounds
  // After 1.5 rounds the clip is half way again, at z = 1; without wrapping round it would stand
  // at 2.
  EXPECT_NEAR(blade.local_position().z, 1.0f, 1e-3f);
  EXPECT_TRUE(animator.is_playing("jaw")) << "a looping clip plays on";
}

TEST(RenderAnimator, UnknownParameterAndMissingTargetEachLogOnce) {
  Harness h;
  GameObject& man = h.engine().create_object("Man");
  Animator& animator = man.add_component<Animator>();
  animator.add_parameter("WALK");
  AnimatorClip lost;
  lost.parameter = "TALK";
  lost.target = "Head";
  lost.to_euler = math::Vec3(0.0f, 30.0f, 0.0f);
  animator.add_clip(lost);

  animator.set_bool("WALK", true);
  // RUN was not added and belongs to no clip: two sets and a get of it give one error. TALK's
  // missing target also gives one, over five frames. WALK was added, so it stays silent even
  // without a clip.
  animator.set_bool("RUN", true);
  animator.set_bool("RUN", false);
  EXPECT_FALSE(animator.get_bool("RUN"));
  animator.set_bool("TALK", true);
  h.run_frames(5);

  const auto errors = h.log().error_lines();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], HasSubstr("'Man'"));
  EXPECT_THAT(errors[0], HasSubstr("\"RUN\""));
  EXPECT_THAT(errors[1], HasSubstr("\"Head\""));
  EXPECT_TRUE(animator.get_bool("WALK"));
}
