/*
 * Checks small scripts that animate scenery and interface, and the character that ends a cut
 * scene. Each test builds a scene in the load callback, keeps pointers to the objects it watches,
 * runs a known number of frames and compares the result with a value worked out by hand. What
 * separates the scripts is their clock: some step per frame, others follow game time and so slow
 * down or stop with the time scale. `CutScene` supplies the shared set-up for the tests of `MAN`.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/AutoTypeText.h"
#include "effects/Rotate.h"
#include "effects/RotateCheckpoint.h"
#include "effects/RotateSceneObject.h"
#include "effects/fade_image_controller.h"
#include "effects/offset.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/MAN.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Same orientation, whichever sign the quaternion has.
::testing::AssertionResult same_rotation(const math::Quat& a, const math::Quat& b) {
  // The dot product is the cosine of half the angle between the two, so 0.99999 lets through a
  // difference of about half a degree.
  const float d = std::abs(glm::dot(a, b));
  if (d > 0.99999f) return ::testing::AssertionSuccess();
  const math::Vec3 ea = math::euler_angles(a), eb = math::euler_angles(b);
  return ::testing::AssertionFailure() << "(" << ea.x << ", " << ea.y << ", " << ea.z << ") vs (" << eb.x
                                       << ", " << eb.y << ", " << eb.z << ")";
}

// Sets the length of a frame: 30 gives 0.0333 s and 60 gives 0.0167 s. Everything else keeps its
// default.
EngineConfig at_fps(float fps) {
  EngineConfig config;
  config.frame_delta = 1.0f / fps;
  return config;
}

// A starting pose that is not the identity, so that turning about an own axis differs from a world axis.
const math::Quat kStart = math::euler(0.0f, 90.0f, 0.0f);

// Runs against any component with the fields `rotateSpeed`, `rotateX`, `rotateY` and `rotateZ`, so
// two separate classes are held to the same behaviour.
template <class Spinner>
void spinner_turns_about_the_first_set_axis_only(const char* label) {
  struct Case {
    bool x, y, z;
    math::Vec3 axis;
  };
  // The flags rank x, then y, then z: with x and z both set, the object turns about x alone. A
  // zero axis stands for no flag set, where the starting pose must survive.
  const std::vector<Case> cases = {
      {true, true, true, math::kRight},     {false, true, true, math::kUp},
      {false, false, true, math::kForward}, {true, false, true, math::kRight},
      {false, false, false, math::Vec3(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << label << " flags " << c.x << c.y << c.z);
    Harness h;
    GameObject* spun = nullptr;
    h.load(0, "Scenery", [&](Engine& e) {
      spun = &e.create_object("Windmill");
      spun->set_local_rotation(kStart);
      auto& s = spun->add_component<Spinner>();
      s.rotateSpeed = 3.0f;
      s.rotateX = c.x;
      s.rotateY = c.y;
      s.rotateZ = c.z;
    });
    h.run_frames(10);
    // Ten frames at 3 degrees make 30. The turn is multiplied on the right of `kStart`, which
    // makes it a turn about the object's own axis; on the left it would be about the parent's axis
    // and, for x and z, end in another pose.
    const math::Quat expected = c.axis == math::Vec3(0) ? kStart : kStart * math::angle_axis(30.0f, c.axis);
    EXPECT_TRUE(same_rotation(spun->local_rotation(), expected));
  }
}

}  // namespace

TEST(Spinners, TurnAboutTheFirstSetOwnAxis) {
  spinner_turns_about_the_first_set_axis_only<RotateSceneObject>("RotateSceneObject");
  spinner_turns_about_the_first_set_axis_only<RotateCheckpoint>("RotateCheckpoint");
}

TEST(Spinners, PerFrameSpinnersFollowTheFrameRateAndRotateKeepsDegreesPerSecond) {
  for (float fps : {30.0f, 60.0f}) {
    SCOPED_TRACE(::testing::Message() << fps << " frames a second");
    Harness h(at_fps(fps));
    GameObject *marker = nullptr, *checkpoint = nullptr, *wheel = nullptr;
    h.load(0, "Scenery", [&](Engine& e) {
      marker = &e.create_object("Marker");
      marker->add_component<RotateSceneObject>().rotateY = true;  // default speed, 2 degrees a frame
      checkpoint = &e.create_object("Checkpoint");
      checkpoint->add_component<RotateCheckpoint>().rotateY = true;
      wheel = &e.create_object("Wheel");
      wheel->add_component<Rotate>(45.0f);
    });
    // Under a second, so that the expected yaw reads back unwrapped.
    h.run_frames(static_cast<int>(fps) / 2);
    // At 30 frames a second, 15 frames of 2 degrees give 30; at 60, 30 frames give 60. The
    // expected yaw therefore equals `fps`, while the wheel gets 45 x 0.5 = 22.5 in both runs.
    EXPECT_NEAR(marker->local_euler_angles().y, fps, 0.01f) << "2 degrees a frame for half a second";
    EXPECT_NEAR(checkpoint->local_euler_angles().y, fps, 0.01f);
    EXPECT_NEAR(wheel->local_euler_angles().y, 22.5f, 0.01f) << "45 degrees a second whatever the frame rate";
  }
}

TEST(Spinners, ANewSpeedOrAxisTurnsByTheNewAnglesAtOnce) {
  Harness h;
  GameObject* spun = nullptr;
  RotateSceneObject* spin = nullptr;
  h.load(0, "Scenery", [&](Engine& e) {
    spun = &e.create_object("Windmill");
    spun->set_local_rotation(kStart);
    spin = &spun->add_component<RotateSceneObject>();
    spin->rotateX = true;
  });
  // Carries no spinner, so it moves just when the loop below turns it and shows what each step
  // should add.
  GameObject& reference = h.engine().create_object("Reference");
  reference.set_local_rotation(kStart);
  struct Step {
    float speed;
    bool about_y;
  };
  // The same speed twice, a new speed, a new axis, then both.
  for (const Step& step :
       {Step{2.0f, false}, Step{2.0f, false}, Step{-7.5f, false}, Step{-7.5f, true}, Step{1.0f, false}}) {
    spin->rotateSpeed = step.speed;
    // The flag of the old axis has to go off as well: x outranks y, so with both set the object
    // would go on turning about x.
    spin->rotateX = !step.about_y;
    spin->rotateY = step.about_y;
    h.run_frames(1);
    reference.rotate_local(step.about_y ? math::Vec3(0.0f, step.speed, 0.0f)
                                        : math::Vec3(step.speed, 0.0f, 0.0f));
    // Exact equality, so the spinner must arrive at the same floating-point values as
    // `rotate_local`. A turn kept from an earlier speed or axis would show in the very first frame
    // after the change.
    EXPECT_EQ(spun->local_rotation(), reference.local_rotation())
        << step.speed << (step.about_y ? " about y" : " about x");
  }
}

TEST(TextureScroll, FollowsGameTimeOnTheRenderersOwnMaterial) {
  Harness h;
  auto shared = Material::create("Belt");
  Renderer* belt = nullptr;
  h.load(0, "Scenery", [&](Engine& e) {
    auto& o = e.create_object("Belt");
    belt = &o.add_component<Renderer>();
    // Set as the shared material, then read back through `material()`, which is this renderer's
    // own; the shared one must keep its offset of 0.
    belt->set_shared_material(shared);
    o.add_component<offset>();
  });
  h.run_frames(50);
  EXPECT_NEAR(belt->material()->main_texture_offset().y, -0.5f, 1e-4f) << "half a texture length a second";
  EXPECT_EQ(belt->material()->main_texture_offset().x, 0.0f);
  EXPECT_EQ(shared->main_texture_offset(), math::Vec2(0.0f)) << "other renderers of the material stay put";

  // The next 50 frames are 1 s of real time but 0.5 s of game time, so the offset moves by a
  // further -0.25, from -0.5 to -0.75.
  Time::set_time_scale(0.5f);
  h.run_frames(50);
  EXPECT_NEAR(belt->material()->main_texture_offset().y, -0.75f, 1e-4f) << "game time, not real time";
}

TEST(FadeImage, HidesItsOwnObjectWhenCalledByName) {
  Harness h;
  GameObject* image = nullptr;
  h.load(0, "Game_Play", [&](Engine& e) {
    auto& canvas = e.create_object("Canvas");
    image = &canvas.create_child("Fade_Image");
    image->add_component<fade_image_controller>();
  });
  h.run_frames(5);
  ASSERT_TRUE(image->active_self()) << "nothing happens on its own";
  // The method is reached by its name as a string, so renaming `fade` in the class would break
  // this call without a compile error.
  image->get_component<fade_image_controller>()->invoke("fade", 0.5f);
  h.run_seconds(0.6);
  EXPECT_FALSE(image->active_self());
  EXPECT_TRUE(image->parent()->active_self());
}

TEST(Typewriter, TypesOneCharacterEveryTenthOfASecondOfGameTime) {
  Harness h;
  Text* label = nullptr;
  h.load(0, "Game_Play", [&](Engine& e) {
    auto& o = e.create_object("Caption");
    label = &o.add_component<Text>();
    // The caption is set before the component is added, since the script takes its text from the
    // label and then empties it.
    label->set_text("abc");
    o.add_component<AutoTypeText>();
  });
  std::vector<std::string> shown;
  for (int frame = 0; frame < 18; ++frame) {
    h.run_frames(1);
    shown.push_back(label->text());
  }
  // The first frame (frame 1) empties the label; then 5 frames of 0.02 s per letter.
  const std::vector<std::string> expected = {"",  "",   "",   "",   "",   "a",  "a",   "a",   "a",
                                             "a", "ab", "ab", "ab", "ab", "ab", "abc", "abc", "abc"};
  // Comparing frame by frame fixes the timing as well as the text: "a" appears in frame 6, "ab" in
  // frame 11 and "abc" in frame 16, and the finished text then stays.
  EXPECT_EQ(shown, expected);
}

TEST(Typewriter, StopsAtTimeScaleZeroAndNeverShowsHalfACharacter) {
  Harness h;
  Text* label = nullptr;
  h.load(0, "Game_Play", [&](Engine& e) {
    auto& o = e.create_object("Caption");
    label = &o.add_component<Text>();
    label->set_text("añ€b");  // one, two, three and one bytes
    o.add_component<AutoTypeText>();
  });
  h.run_frames(1);
  std::vector<std::string> shown;
  for (int letter = 0; letter < 3; ++letter) {
    // Each 0.1 s adds a whole character, whatever its length in bytes. Stepping by bytes would
    // show half of the two-byte letter after the second wait.
    h.run_seconds(0.1);
    shown.push_back(label->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "añ", "añ€"}));

  Time::set_time_scale(0.0f);
  // Two seconds would be time enough for 20 letters, so a typewriter running on real time would
  // have finished here.
  h.run_seconds(2.0);
  EXPECT_EQ(label->text(), "añ€") << "the pause is in game time";
  Time::set_time_scale(1.0f);
  h.run_seconds(0.1);
  EXPECT_EQ(label->text(), "añ€b");
}

namespace {

// A gameplay scene with a cut scene in which the character talks, and two trucks of which the chosen one
// (truck 1) waits, kinematic, for the cut scene to end.
struct CutScene {
  // Must run inside the load callback, where the engine is at hand. It fills the manager's lists
  // and links by hand and keeps raw pointers, valid as long as the scene is.
  explicit CutScene(Engine& e) {
    auto& manager_object = e.create_object("Game_Manager");
    auto& manager = manager_object.add_component<Game_Manager>();
    manager.set_enabled(false);  // only its directory is needed here, not the level set-up
    Game_Manager::_Instance = manager;

    for (const char* name : {"Truck 0", "Truck 1"}) {
      auto& truck = e.create_object(name);
      truck.add_component<SphereCollider>();
      auto& body = truck.add_component<RigidBody>();
      body.set_is_kinematic(true);
      body.set_use_gravity(false);
      // The position in `Vehicles` is the truck's number, so the order of creation matters: index
      // 1 is "Truck 1", the one chosen by `Truck_Number`. `bodies` runs parallel to it.
      manager.Vehicles.push_back(truck);
      bodies.push_back(&body);
    }
    manager.Truck_Number = 1;
    controls = &e.create_object("Torq_convas");
    controls->set_active(false);
    minimap = &e.create_object("Minimap");
    minimap->set_active(false);
    manager.Torq_convas = *controls;
    manager.Minimap = *minimap;

    scene = &e.create_object("cut_scene");
    // A child of the scene it ends, so hiding the scene also makes the character inactive while
    // calls of its own may still be due.
    auto& character = scene->create_child("Man");
    animator = &character.add_component<Animator>();
    animator->add_parameter("WALK");
    animator->add_parameter("TALK");
    man = &character.add_component<MAN>();
    man->ANIM = *animator;
    man->ALL_SCENE = *scene;
  }

  // True once all four effects are there: scene hidden, truck 1 released, controls and minimap
  // shown. Index 1 is fixed here and has to match `Truck_Number`.
  bool handed_over() const {
    return !scene->active_self() && !bodies[1]->is_kinematic() && controls->active_self() &&
           minimap->active_self();
  }

  std::vector<RigidBody*> bodies;
  GameObject* controls = nullptr;
  GameObject* minimap = nullptr;
  GameObject* scene = nullptr;
  Animator* animator = nullptr;
  MAN* man = nullptr;
};

}  // namespace

TEST(WalkingMan, WalkAndTalkSetTheAnimatorFlags) {
  Harness h;
  // `CutScene` needs an engine to be constructed, so it starts out empty and is built in the load
  // callback; the optional keeps it for the rest of the test.
  std::optional<CutScene> cut;
  h.load(2, "Game_Play", [&](Engine& e) { cut.emplace(e); });
  h.run_frames(1);

  cut->man->TALK();
  EXPECT_TRUE(cut->animator->get_bool("TALK"));
  EXPECT_TRUE(cut->animator->get_bool("WALK")) << "talking keeps the walk flag on";
  // Called after `TALK` on purpose: the talk flag is on at this point, so the check proves that
  // `WALK` clears it.
  cut->man->WALK();
  EXPECT_TRUE(cut->animator->get_bool("WALK"));
  EXPECT_FALSE(cut->animator->get_bool("TALK"));
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST(WalkingMan, HandsTheTruckAndControlsBackFiveSecondsAfterTalking) {
  Harness h;
  std::optional<CutScene> cut;
  h.load(2, "Game_Play", [&](Engine& e) { cut.emplace(e); });
  h.run_frames(1);

  cut->man->TALK();
  // The two waits bracket the 5 s: nothing may have changed at 4.9 s, and all of it must be done
  // at 5.1 s.
  h.run_seconds(4.9);
  EXPECT_TRUE(cut->scene->active_self());
  EXPECT_TRUE(cut->bodies[1]->is_kinematic());
  EXPECT_FALSE(cut->controls->active_self());
  h.run_seconds(0.2);
  EXPECT_TRUE(cut->handed_over());
  EXPECT_TRUE(cut->bodies[0]->is_kinematic()) << "only the chosen truck";
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST(WalkingMan, TalkingTwiceHandsOverTwiceEvenFromTheHiddenCutScene) {
  Harness h;
  std::optional<CutScene> cut;
  h.load(2, "Game_Play", [&](Engine& e) { cut.emplace(e); });
  h.run_frames(1);

  cut->man->TALK();
  h.run_seconds(1.0);
  // The calls fall due at 5 s and 6 s. The wait below ends at 5.1 s, between the two, so the first
  // hand-over has happened and the second is still pending.
  cut->man->TALK();
  h.run_seconds(4.1);
  ASSERT_TRUE(cut->handed_over());

  // The character is part of the hidden cut scene now; its second call still comes.
  cut->controls->set_active(false);
  cut->minimap->set_active(false);
  cut->bodies[1]->set_is_kinematic(true);
  // Runs to 6.1 s, past the second call. The scene has stayed hidden since the first one, so the
  // proof lies in the truck, controls and minimap, which were put back by hand just before.
  h.run_seconds(1.0);
  EXPECT_TRUE(cut->handed_over());
  EXPECT_TRUE(h.log().error_lines().empty());
}
