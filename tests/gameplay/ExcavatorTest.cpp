// The excavator stage: walking into the excavator, its goal and finish volumes, tree stops, the saw blade's
// cut, the arm's swing limits and the track scrolling.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "effects/Rotation.h"
#include "effects/offset.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/SAW.h"
#include "gameplay/Saw_Controller.h"
#include "gameplay/excuvator_collision.h"
#include "gameplay/excuvator_tyre.h"
#include "gameplay/third_person_collision.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConvexMeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "tests/ads/AdFacadeRig.h"
#include "tests/support/Harness.h"
#include "tests/support/Probe.h"

using engine::GameObject;
using engine::math::Vec3;
using engine::testing::Harness;
using Object = engine::Handle<GameObject>;

namespace {

// With play-on-awake off, a later is_playing() means the code under test started the sound. One
// object may carry several sources, as Sounds does.
engine::AudioSource& add_sound(GameObject& o, const std::string& name) {
  auto& source = o.add_component<engine::AudioSource>(engine::AudioClip::create(name, 10.0f));
  source.set_play_on_awake(false);
  return source;
}

GameObject& hidden(engine::Engine& e, const std::string& name) {
  GameObject& o = e.create_object(name);
  o.set_active(false);
  return o;
}

GameObject& trigger(engine::Engine& e, const std::string& name, const std::string& tag, const Vec3& at) {
  GameObject& o = e.create_object(name);
  o.set_tag(tag);
  o.set_position(at);
  o.add_component<engine::BoxCollider>(Vec3(2.0f), Vec3(0.0f), true);
  return o;
}

// The parts of the gameplay scene the excavator stage reaches, with the excavator at the origin, facing +z.
// Its saw blade sits two levels below the arm, 4 m ahead.
struct ExcavatorScene {
  // build fills these in from inside the load callback, and they refer to objects of that scene,
  // so nothing here is usable before the load.
  Game_Manager* manager = nullptr;
  engine::Handle<GP_Manager> gp;
  Object excavator, arm, blade, tree, tree_trigger, particles, character, orbit_camera;
  engine::Handle<engine::RigidBody> body;
  engine::Handle<excuvator_collision> handler;
  engine::Handle<SAW> saw;
  engine::Handle<Saw_Controller> arm_control;
  engine::Array<Object> stop_poses;
  Object goal_pose;

  void build(engine::Engine& e) {
    ads_testing::add_game_ad_facade(e);
    e.create_object("Analytics").add_component<FirebaseAnalyticsHandler>();

    // The directory's first frame sets up a whole level; here only the objects the stage reaches are given.
    GameObject& directory = e.create_object("Game_Manager");
    auto& gm = directory.add_component<Game_Manager>();
    gm.set_enabled(false);
    // The static is set by hand for the disabled directory, and again on each build, so it never
    // keeps pointing at an earlier test's scene once a new one is built.
    Game_Manager::_Instance = &gm;
    manager = &gm;
    GameObject& torq_camera = e.create_object("torq_camera");
    orbit_camera = torq_camera.create_child("Pivot").create_child("OrbitCamera").handle();
    orbit_camera->add_component<Rotation>().set_enabled(false);
    gm.torq_camera = torq_camera.handle();
    // The objects from here on start in the state opposite to the one the tests expect after an
    // event: Torq_convas begins shown and must end hidden, Finish_Particles the reverse. A check
    // therefore cannot pass on an object that nobody touched.
    gm.Torq_convas = e.create_object("Torq_convas").handle();
    gm.Torq_Components = hidden(e, "Torq_Components").handle();
    gm.TPS_Components = e.create_object("TPS_Components").handle();
    gm.excuvator_lvl1 = hidden(e, "excuvator_lvl1").handle();
    gm.Fade_Image = hidden(e, "Fade_Image").handle();
    gm.excuvatr_controller_lvl3 = hidden(e, "ArmButtons").handle();
    gm.Minimap = e.create_object("Minimap").handle();
    gm.Finish_Particles = hidden(e, "Finish_Particles").handle();
    gm.ALL_Buttons_Torq = e.create_object("ALL_Buttons_Torq").handle();
    GameObject& sounds = e.create_object("Sounds");
    gm.fire_crackers_sound = &add_sound(sounds, "fire crackers");
    gm.TRAFFIC_COLLIDE = {&add_sound(sounds, "crash 0"), &add_sound(sounds, "crash 1")};

    GameObject& panels = e.create_object("GP_Manager");
    auto& g = panels.add_component<GP_Manager>();
    g.Complete_Panel = hidden(e, "Complete_Panel").handle();
    g.Failed_Panel = hidden(e, "Failed_Panel").handle();
    g.Pause_Panel = hidden(e, "Pause_Panel").handle();
    g.victroy_effects = hidden(e, "victroy_effects").handle();
    // Indexed by level: the goal test plays level 2 and expects 300 points.
    g.Total_Points = {100, 200, 300};
    g.points_text = &e.create_object("points_text").add_component<engine::Text>();
    g.Total_Points_text = &e.create_object("Total_Points_text").add_component<engine::Text>();
    gp = &g;

    GameObject& ex = e.create_object("Excavator");
    body = &ex.add_component<engine::RigidBody>(20000.0f);
    // The scene has no ground, so with gravity on the excavator would fall away from the volumes
    // the tests place at height zero.
    body->set_use_gravity(false);
    ex.add_component<engine::BoxCollider>(Vec3(2.0f));
    ex.add_component<engine::CarController>();
    handler = &ex.add_component<excuvator_collision>();
    excavator = ex.handle();

    GameObject& a = ex.create_child("Arm");
    a.set_local_position({0.0f, 1.0f, 2.0f});
    auto& jaw = a.add_component<engine::Animator>();
    jaw.add_parameter("jaw");
    jaw.set_enabled(false);
    arm = a.handle();
    GameObject& b = a.create_child("Joint").create_child("Blade");
    // Joint adds no offset of its own, so the blade ends up 2 + 2 = 4 m ahead of the excavator and
    // 1 m above it.
    b.set_local_position({0.0f, 0.0f, 2.0f});
    auto& mesh = b.add_component<engine::ConvexMeshCollider>(std::vector<Vec3>{{-0.3f, -0.3f, -0.3f},
                                                                               {0.3f, -0.3f, -0.3f},
                                                                               {-0.3f, 0.3f, -0.3f},
                                                                               {0.3f, 0.3f, -0.3f},
                                                                               {-0.3f, -0.3f, 0.3f},
                                                                               {0.3f, -0.3f, 0.3f},
                                                                               {-0.3f, 0.3f, 0.3f},
                                                                               {0.3f, 0.3f, 0.3f}},
                                                             true);
    // The blade cannot touch a tree until a tree stop switches this collider on; the cut switches
    // it off again.
    mesh.set_enabled(false);
    saw = &b.add_component<SAW>();
    saw->saw_cuttr = &add_sound(b, "saw");
    blade = b.handle();

    // This is the blade object, not the SAW component on it, which the scene keeps separately in
    // `saw`.
    handler->SAW = blade;
    handler->camera_tree_cut = hidden(e, "camera_tree_cut").handle();
    goal_pose = e.create_object("GoalPose").handle();
    // Far from every volume and turned by 180 degrees, so being moved to this pose shows in both
    // position and heading.
    goal_pose->set_position({-40.0f, 0.0f, 0.0f});
    goal_pose->set_euler_angles({0.0f, 180.0f, 0.0f});
    handler->position_objct = goal_pose;
    // Stops are numbered from 1 but stored from 0: a volume named "2" leads to stop_poses[1], at x
    // = 200.
    for (int n = 1; n <= 2; ++n) {
      GameObject& pose = e.create_object("StopPose" + std::to_string(n));
      pose.set_position({100.0f * static_cast<float>(n), 0.0f, 0.0f});
      pose.set_euler_angles({0.0f, 90.0f, 0.0f});
      stop_poses.push_back(pose.handle());
    }
    handler->position_sets = stop_poses;

    auto& controller = e.create_object("ArmControl").add_component<Saw_Controller>();
    controller.rotatedObject = arm;
    arm_control = &controller;

    // A tree far from everything; the tests bring its trigger to the blade.
    GameObject& t = e.create_object("Tree");
    t.set_position({0.0f, 0.0f, 500.0f});
    t.add_component<engine::Animator>().add_parameter("tree");
    tree = t.handle();
    GameObject& tt = t.create_child("TreeTrigger");
    // The tag and the collider sit on a child, while the tree to be cut, with the animator that
    // makes it fall, is the parent. The particles hang one level further down, so the touched
    // trigger has one relation above it and one below.
    tt.set_tag("TREE");
    tt.add_component<engine::BoxCollider>(Vec3(1.0f), Vec3(0.0f), true);
    tree_trigger = tt.handle();
    GameObject& p = tt.create_child("CutParticles");
    p.set_active(false);
    particles = p.handle();
  }

  // Teleports the excavator and lets physics see where it is now.
  // "Game_Play" of `level` with this scene and one trigger in it, after its first frame.
  Object load_with_trigger(Harness& h, int level, const std::string& name, const std::string& tag,
                           const Vec3& at) {
    Object made;
    // Stored before the load so that the level is known from creation on. `made` is filled by the
    // callback, which has run by the time load returns.
    h.prefs().set_int("level", level);
    h.load(2, "Game_Play", [&](engine::Engine& e) {
      build(e);
      made = trigger(e, name, tag, at).handle();
    });
    h.run_frames(1);
    return made;
  }

  // When the volume's handler moves the excavator to another pose, it is no longer at `at` when
  // this returns; the goal and tree-stop tests rely on that.
  void drive_to(Harness& h, const Vec3& at) {
    body->set_position(at);
    h.run_frames(2);
  }
  Vec3 blade_position() const { return blade->position(); }
  // Braking is read from the engine-wide vehicle registry, not from the excavator, so it reflects
  // whichever component last changed it.
  bool braking(Harness& h) const { return h.engine().service<engine::VehicleRegistry>().external_braking(); }
  engine::Animator& tree_animator() const { return *tree->get_component<engine::Animator>(); }
  engine::Animator& arm_animator() const { return *arm->get_component<engine::Animator>(); }
  engine::Handle<engine::ConvexMeshCollider> blade_collider() const {
    return blade->get_component<engine::ConvexMeshCollider>();
  }
};

// Only the first argument is printed on failure, so pass the measured position there and the
// expected one second.
void expect_near(const Vec3& a, const Vec3& b) {
  EXPECT_LT(engine::math::distance(a, b), 1e-3f) << a.x << " " << a.y << " " << a.z;
}

// Asks for both the panel and the stored points. Each test has its own harness, and "Points" is
// absent until a level completes, so the key's presence is enough.
bool completed(Harness& h, const ExcavatorScene& s) {
  return s.gp->Complete_Panel->active_self() && h.prefs().has_key("Points");
}

}  // namespace

TEST(ExcavatorStage, WalkingIntoTheExcavatorSwitchesToDrivingIt) {
  Harness h;
  ExcavatorScene s;
  Object entry;
  h.prefs().set_int("level", 0);
  h.load(2, "Game_Play", [&](engine::Engine& e) {
    s.build(e);
    entry = trigger(e, "ExcavatorEntry", "excuvator", {50.0f, 0.0f, 0.0f}).handle();
    GameObject& walker = e.create_object("Walker");
    walker.set_position({50.0f, 0.0f, 30.0f});
    walker.add_component<engine::RigidBody>().set_use_gravity(false);
    walker.add_component<engine::SphereCollider>(0.5f);
    walker.add_component<third_person_collision>();
    s.character = walker.handle();
  });
  // Three frames with the walker 30 m away show that the switch does not happen just because the
  // scene has started.
  h.run_frames(3);
  EXPECT_TRUE(s.manager->TPS_Components->active_self());

  s.character->get_component<engine::RigidBody>()->set_position({50.0f, 0.0f, 0.0f});
  h.run_frames(2);
  EXPECT_FALSE(entry->active_self());
  EXPECT_TRUE(s.manager->Fade_Image->active_self());
  EXPECT_FALSE(s.manager->TPS_Components->active_self());
  EXPECT_TRUE(s.manager->Torq_Components->active_self());
  EXPECT_TRUE(s.manager->excuvator_lvl1->active_self());
  // The streamed front() is evaluated only when the assertion fails, so it never runs on an empty
  // list.
  EXPECT_TRUE(h.log().error_lines().empty()) << h.log().error_lines().front();
}

TEST(ExcavatorStage, GoalAndFinishVolumesCompleteTheLevelFiveSecondsLaterOnce) {
  // The "excuvator" tag has two meanings: touched by the walker it is the way into the machine, as
  // in the test above, and touched by the excavator it is the goal.
  for (const std::string tag : {"excuvator", "Finish"}) {
    SCOPED_TRACE(tag);
    Harness h;
    ExcavatorScene s;
    const Object goal = s.load_with_trigger(h, 2, "Goal", tag, {0.0f, 0.0f, 40.0f});
    // Gives the body some speed first, so that the zero velocity checked at the goal pose means it
    // was really stopped.
    s.body->set_velocity({0.0f, 0.0f, 3.0f});
    s.drive_to(h, {0.0f, 0.0f, 40.0f});

    EXPECT_TRUE(s.braking(h));
    EXPECT_TRUE(s.orbit_camera->get_component<Rotation>()->enabled());
    EXPECT_TRUE(s.manager->Finish_Particles->active_self());
    EXPECT_TRUE(s.manager->fire_crackers_sound->is_playing());
    EXPECT_FALSE(s.manager->Torq_convas->active_self());
    EXPECT_FALSE(s.manager->Minimap->active_self());
    if (tag == "excuvator") {
      // Stopped dead at the goal pose; the volume itself stays, without its collider.
      EXPECT_FALSE(goal->get_component<engine::BoxCollider>()->enabled());
      EXPECT_TRUE(goal->active_self());
      EXPECT_EQ(s.body->velocity(), Vec3(0.0f));
      expect_near(s.excavator->position(), s.goal_pose->position());
      EXPECT_NEAR(s.excavator->euler_angles().y, 180.0f, 1e-3f);
    } else {
      EXPECT_FALSE(goal->active_self());
    }

    // drive_to has already used two frames, 0.04 s, so this ends at about 4.94 s and the next run
    // at about 5.14 s, either side of the five-second delay.
    h.run_seconds(4.9);
    EXPECT_FALSE(completed(h, s));
    h.run_seconds(0.2);
    EXPECT_TRUE(completed(h, s));
    EXPECT_EQ(h.prefs().get_int("Points"), 300);

    // Driving through the spent volume again completes nothing more.
    s.drive_to(h, {0.0f, 0.0f, 80.0f});
    s.drive_to(h, {0.0f, 0.0f, 40.0f});
    // Six seconds outlast the five-second delay, so a second completion triggered by the return
    // would have had time to happen.
    h.run_seconds(6.0);
    EXPECT_EQ(h.prefs().get_int("Points"), 300);
    EXPECT_TRUE(h.log().error_lines().empty()) << h.log().error_lines().front();
  }
}

TEST(ExcavatorStage, TreeStopHandsOverTheSawAndTheTouchedTreeFallsTwoSecondsLater) {
  Harness h;
  ExcavatorScene s;
  // The volume's name is data: it is read as the number of the stop and ends up in tree_count.
  const Object stop = s.load_with_trigger(h, 2, "2", "tree_cut", {0.0f, 0.0f, 60.0f});
  EXPECT_EQ(excuvator_collision::ins, s.handler);
  EXPECT_EQ(Saw_Controller::INS, s.arm_control);

  s.drive_to(h, {0.0f, 0.0f, 60.0f});
  EXPECT_FALSE(stop->active_self());
  EXPECT_EQ(s.handler->tree_count, 2);
  EXPECT_TRUE(s.braking(h));
  expect_near(s.excavator->position(), s.stop_poses[1]->position());
  EXPECT_NEAR(s.excavator->euler_angles().y, 90.0f, 1e-3f);
  EXPECT_FALSE(s.manager->ALL_Buttons_Torq->active_self());
  EXPECT_FALSE(s.manager->Minimap->active_self());
  EXPECT_FALSE(s.manager->torq_camera->active_self());
  EXPECT_TRUE(s.handler->camera_tree_cut->active_self());
  EXPECT_TRUE(s.blade_collider()->enabled());
  EXPECT_TRUE(s.manager->excuvatr_controller_lvl3->active_self());

  // The blade touches the tree.
  s.arm_control->isrotation_back = true;
  // The blade's position is read only now because the stop has just moved the excavator to another
  // pose, and the blade went with it. Bringing the tree to the blade avoids having to steer the
  // arm.
  s.tree_trigger->set_position(s.blade_position());
  h.run_frames(2);
  EXPECT_TRUE(s.saw->saw_cuttr->is_playing());
  EXPECT_FALSE(s.manager->excuvatr_controller_lvl3->active_self());
  EXPECT_EQ(s.saw->tree_tocut, s.tree);
  EXPECT_TRUE(s.particles->active_self());

  // Pulling away before the cut ends the particles but not the cut.
  s.arm_control->isrotation_back = false;
  s.tree_trigger->set_position({0.0f, 0.0f, 500.0f});
  h.run_frames(2);
  EXPECT_FALSE(s.particles->active_self());
  // Set once more so that the false reading after the cut shows that the cut itself releases the
  // button.
  s.arm_control->isrotation_back = true;
  // The contact came within the first two of the four frames run since, so this stops about 1.84
  // to 1.88 s after it. The 0.2 s that follow pass the two-second mark, when the tree falls and
  // control returns to driving.
  h.run_seconds(1.8);
  EXPECT_FALSE(s.tree_animator().get_bool("tree"));
  EXPECT_TRUE(s.braking(h));

  h.run_seconds(0.2);
  EXPECT_TRUE(s.tree_animator().get_bool("tree"));
  EXPECT_TRUE(s.manager->torq_camera->active_self());
  EXPECT_FALSE(s.handler->camera_tree_cut->active_self());
  EXPECT_FALSE(s.blade_collider()->enabled());
  EXPECT_FALSE(s.braking(h));
  EXPECT_TRUE(s.manager->ALL_Buttons_Torq->active_self());
  EXPECT_TRUE(s.manager->Minimap->active_self());
  EXPECT_FALSE(s.arm_control->isrotation_back);
  EXPECT_TRUE(s.arm_animator().enabled());
  EXPECT_TRUE(s.arm_animator().get_bool("jaw"));
  // The sound is paused, not merely silent: a check of is_playing() alone could not tell the two
  // apart from a stop.
  EXPECT_TRUE(s.saw->saw_cuttr->paused());

  // The arm's jaw motion plays for two seconds, then its animator rests.
  h.run_seconds(1.9);
  EXPECT_TRUE(s.arm_animator().enabled());
  h.run_seconds(0.2);
  EXPECT_FALSE(s.arm_animator().enabled());
  EXPECT_TRUE(h.log().error_lines().empty()) << h.log().error_lines().front();
}

TEST(ExcavatorStage, TreeStopWithoutANumberIsOneClearError) {
  Harness h;
  ExcavatorScene s;
  // The name begins with a digit on purpose: a parser that stopped at the first bad character
  // would accept it as stop 2, but the whole name has to be a number.
  s.load_with_trigger(h, 2, "2b", "tree_cut", {0.0f, 0.0f, 60.0f});
  s.drive_to(h, {0.0f, 0.0f, 60.0f});
  // ASSERT rather than EXPECT, because the next line indexes the first element.
  ASSERT_EQ(h.log().error_lines().size(), 1u);
  EXPECT_NE(h.log().error_lines()[0].find("\"2b\""), std::string::npos) << h.log().error_lines()[0];
  // A rejected stop must leave the driving state as it was: no brakes and no switch to the cutting
  // camera.
  EXPECT_FALSE(s.braking(h));
  EXPECT_FALSE(s.handler->camera_tree_cut->active_self());
}

TEST(ExcavatorStage, TrafficPlaysOneOfTheCrashSounds) {
  Harness h;
  ExcavatorScene s;
  s.load_with_trigger(h, 2, "Traffic", "Car", {0.0f, 0.0f, 60.0f});
  s.drive_to(h, {0.0f, 0.0f, 60.0f});
  EXPECT_EQ(h.log().count("traffic_collided"), 1);
  // Which crash sound is picked is left open, so the test adds up the two flags and accepts either
  // one, but not both or neither.
  const int playing = static_cast<int>(s.manager->TRAFFIC_COLLIDE[0]->is_playing()) +
                      static_cast<int>(s.manager->TRAFFIC_COLLIDE[1]->is_playing());
  EXPECT_EQ(playing, 1);
  EXPECT_FALSE(s.braking(h));
}

TEST(ExcavatorStage, HundredthPressOfTheCutButtonCutsAndTheCountStartsAgain) {
  Harness h;
  ExcavatorScene s;
  s.load_with_trigger(h, 2, "1", "tree_cut", {0.0f, 0.0f, 60.0f});
  s.drive_to(h, {0.0f, 0.0f, 60.0f});
  // Tree and particles are handed to the saw directly instead of through a blade contact. A
  // contact would also start the two-second cut, and then the fall could not be credited to the
  // presses.
  s.saw->tree_tocut = s.tree;
  s.saw->particles_treecut = s.particles;
  s.particles->set_active(true);

  for (int press = 0; press < 99; ++press) s.saw->Cutt();
  EXPECT_EQ(s.saw->presses(), 99);
  EXPECT_FALSE(s.tree_animator().get_bool("tree"));
  EXPECT_TRUE(s.handler->camera_tree_cut->active_self());
  EXPECT_TRUE(s.braking(h));

  s.saw->Cutt();
  // The hundredth press cuts and resets the counter in the same call, so presses() goes from 99 to
  // 0 and 100 is not seen from outside.
  EXPECT_EQ(s.saw->presses(), 0);
  EXPECT_TRUE(s.tree_animator().get_bool("tree"));
  EXPECT_TRUE(s.manager->torq_camera->active_self());
  EXPECT_FALSE(s.handler->camera_tree_cut->active_self());
  EXPECT_FALSE(s.braking(h));
  EXPECT_TRUE(s.manager->ALL_Buttons_Torq->active_self());
  EXPECT_FALSE(s.manager->Minimap->active_self());  // only the timed cut brings the minimap back
  EXPECT_FALSE(s.particles->active_self());
  EXPECT_TRUE(s.arm_animator().get_bool("jaw"));

  // Clears the flag left by the first cut; otherwise the second round would find it already true
  // and could not show that another full hundred is needed.
  s.tree_animator().set_bool("tree", false);
  for (int press = 0; press < 99; ++press) s.saw->Cutt();
  EXPECT_FALSE(s.tree_animator().get_bool("tree"));
  s.saw->Cutt();
  EXPECT_TRUE(s.tree_animator().get_bool("tree"));
  EXPECT_TRUE(h.log().error_lines().empty()) << h.log().error_lines().front();
}

TEST(ExcavatorSawArm, SwingsWithinItsLimitsWhileAButtonIsHeld) {
  struct Case {
    const char* what;
    float start_z;
    bool forward, back;
    // Two frames give the arm exactly one step. Sixty give it 59 steps, 118 degrees at 2 degrees
    // each, which is more than the longest swing here needs, so the end angle is where the limit
    // stopped it.
    int frames;
    // The arm stops only after a step has passed the limit, so the end depends on the start. From
    // 0 backwards it goes 2, 4, up to 44 and then 46, the first value not below 45. From 45
    // forwards it reaches exactly -5 after 25 steps, which is not yet beyond the limit, so one
    // more gives -7. From the clamp at 44.5, 25 steps give -5.5 and it stops there.
    float end_z;
  };
  // 100 degrees a second: 2 degrees a physics step, one a frame here. The arm's first step comes in its
  // second frame, the first one's physics steps running before its first-frame call.
  const std::vector<Case> cases = {
      {"back from 0 stops once at 45 or more", 0.0f, false, true, 60, 46.0f},
      {"forward from 45 stops one step below -5", 45.0f, true, false, 60, -7.0f},
      {"both held: forward wins", 0.0f, true, true, 60, -6.0f},
      {"forward clamps an arm past its range", 60.0f, true, false, 2, 44.5f},
      {"then swings on from the clamp", 60.0f, true, false, 60, -5.5f},
      {"back clamps at 49.5 and holds there", 60.0f, false, true, 60, 49.5f},
      {"back clamps an arm below its range", -60.0f, false, true, 2, -49.5f},
      {"no button, no clamp", 60.0f, false, false, 60, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    engine::Handle<Saw_Controller> control;
    Object arm;
    h.load(2, "Game_Play", [&](engine::Engine& e) {
      GameObject& base = e.create_object("Excavator");
      // The turned base and the tilted arm make the x and y checks below meaningful: a swing that
      // disturbed the other axes or mixed up local and world angles would shift them from 10 and
      // 30.
      base.set_euler_angles({0.0f, 30.0f, 0.0f});
      GameObject& a = base.create_child("Arm");
      a.set_euler_angles({10.0f, 30.0f, c.start_z});
      arm = a.handle();
      auto& sc = e.create_object("ArmControl").add_component<Saw_Controller>();
      sc.rotatedObject = arm;
      sc.rotationSpeed = 100;
      control = &sc;
    });
    // Nothing releases the buttons during the run, so it is the arm's own limits that end the
    // swing.
    control->isrotation_farwrd = c.forward;
    control->isrotation_back = c.back;
    h.run_frames(c.frames);
    const Vec3 angles = arm->euler_angles();
    // Engine angles may read as 353 where the table says -7, so the angle is wrapped before
    // comparing. The tolerance absorbs rounding from up to 59 added rotations.
    EXPECT_NEAR(Saw_Controller::WrapAngle(angles.z), c.end_z, 1e-2f);
    EXPECT_NEAR(angles.x, 10.0f, 1e-2f);
    EXPECT_NEAR(angles.y, 30.0f, 1e-2f);
  }
}

// WrapAngle keeps 180 as it is and maps larger angles below it, removing whole turns first: 725 -
// 720 = 5. UnwrapAngle does the same towards non-negative angles: -390 + 360 = -30, then 330.
TEST(ExcavatorSawArm, AngleWrapping) {
  EXPECT_FLOAT_EQ(Saw_Controller::WrapAngle(350.0f), -10.0f);
  EXPECT_FLOAT_EQ(Saw_Controller::WrapAngle(180.0f), 180.0f);
  EXPECT_FLOAT_EQ(Saw_Controller::WrapAngle(725.0f), 5.0f);
  EXPECT_FLOAT_EQ(Saw_Controller::UnwrapAngle(-30.0f), 330.0f);
  EXPECT_FLOAT_EQ(Saw_Controller::UnwrapAngle(-390.0f), 330.0f);
  EXPECT_FLOAT_EQ(Saw_Controller::UnwrapAngle(30.0f), 30.0f);
}

TEST(ExcavatorTracks, ScrollOnlyAtSpeedOneOrMore) {
  struct Case {
    float speed;
    bool scrolling;
  };
  // The threshold applies to the size of the speed, so reversing at -5 scrolls as well, and
  // exactly 1.0 already counts as moving.
  const std::vector<Case> cases = {{0.0f, false}, {0.99f, false}, {1.0f, true}, {12.0f, true}, {-5.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    std::vector<std::string> journal;
    // The car's speed reads 3.6 times the body's velocity, so speed 1.0 needs about 0.278.
    float v = c.speed / 3.6f;
    Harness h;
    engine::testing::Probe* pusher = nullptr;
    engine::Handle<engine::RigidBody> body;
    engine::Handle<engine::CarController> car;
    engine::Handle<excuvator_tyre> tyre;
    h.load(2, "Game_Play", [&](engine::Engine& e) {
      // Created first, so each frame it sets the speed just before the tracks read it.
      pusher = &e.create_object("Pusher").add_component<engine::testing::Probe>(journal, "pusher");
      GameObject& ex = e.create_object("Excavator");
      body = &ex.add_component<engine::RigidBody>();
      body->set_use_gravity(false);
      ex.add_component<engine::BoxCollider>();
      car = &ex.add_component<engine::CarController>();
      auto& t = ex.add_component<excuvator_tyre>();
      for (const char* side : {"LeftTrack", "RightTrack"}) {
        GameObject& track = ex.create_child(side);
        track.add_component<engine::Renderer>();
        // Each track's scrolling starts in the opposite state, so the tyre component has to switch
        // it in every case, including off below speed 1.
        track.add_component<offset>().set_enabled(!c.scrolling);
        (std::string(side) == "LeftTrack" ? t.left : t.right) = track.handle();
      }
      tyre = &t;
    });
    // The velocity that reads back as exactly this speed.
    body->set_velocity({0.0f, 0.0f, v});
    // Dividing by 3.6 and multiplying back can miss the target by a rounding error, which matters
    // at a threshold of exactly 1.0. The loop moves v to the neighbouring float, up or down, until
    // speed() matches, and gives up after eight tries.
    for (int n = 0; n < 8 && car->speed() != c.speed; ++n) {
      v = std::nextafter(v, car->speed() < c.speed ? 1e9f : -1e9f);
      body->set_velocity({0.0f, 0.0f, v});
    }
    ASSERT_EQ(car->speed(), c.speed);
    // Set again every frame, so that nothing that slows the body between frames can take a speed
    // of 1.0 below the threshold before the tracks read it.
    pusher->on_frame_do = [&] { body->set_velocity({0.0f, 0.0f, v}); };
    h.run_frames(3);
    EXPECT_EQ(tyre->race, c.speed);
    EXPECT_EQ(tyre->left->get_component<offset>()->enabled(), c.scrolling);
    EXPECT_EQ(tyre->right->get_component<offset>()->enabled(), c.scrolling);
  }
}
