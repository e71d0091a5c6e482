/*
 * Checks how long each firework piece flies and what it does when its flight ends. `launch` builds
 * a weightless body driven upwards by a constant force and puts one piece on it; the tests then
 * run frames against the flight time and read `stopped`, the height, the burst meshes and the
 * error log. The cases cover the flight lengths, pieces competing for burst objects of one name,
 * frozen time and a burst mesh that cannot be found.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/Firecracker1.h"
#include "effects/Firecracker2.h"
#include "effects/Firecracker3.h"
#include "effects/Rocket1.h"
#include "effects/Rocket2.h"
#include "effects/Rocket3.h"
#include "effects/Rocket4.h"
#include "effects/Rocket5.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

using AddPiece = std::function<FireworkPiece&(GameObject&)>;

// Turns a piece type into a value, so that a table row can choose its component class at run time.
// The result comes back as a `FireworkPiece&`, so `Piece` must derive from that class.
template <class Piece>
AddPiece adder() {
  return [](GameObject& o) -> FireworkPiece& { return o.add_component<Piece>(); };
}

// A piece pushed upwards, with no gravity, so that it keeps climbing until its flight ends.
FireworkPiece& launch(Engine& e, const std::string& name, const AddPiece& add) {
  auto& o = e.create_object(name);
  o.add_component<SphereCollider>(0.2f);
  auto& body = o.add_component<RigidBody>();
  body.set_use_gravity(false);
  auto& force = o.add_component<ConstantForce>(math::Vec3(0.0f, 5.0f, 0.0f));
  FireworkPiece& piece = add(o);
  // The piece gets its body and its force by hand, before the test runs a frame. `stopped`
  // dereferences both, so neither may stay unset.
  piece.rig = body;
  piece.cf = force;
  return piece;
}

// Both halves count: a piece whose body is kinematic while its force is still enabled, or the
// reverse, is reported as not stopped.
bool stopped(const FireworkPiece& piece) { return piece.rig->is_kinematic() && !piece.cf->enabled(); }

}  // namespace

TEST(Fireworks, EachPieceStopsAfterItsFlightAndSwitchesOffItsBurstMesh) {
  struct Case {
    const char* piece;
    AddPiece add;
    int seconds;
    const char* mesh;
  };
  const std::vector<Case> cases = {
      {"Firecracker1", adder<Firecracker1>(), 7, "MeshRenderer1"},
      {"Firecracker2", adder<Firecracker2>(), 5, "MeshRenderer2"},
      {"Firecracker3", adder<Firecracker3>(), 10, "MeshRenderer3"},
      {"Rocket1", adder<Rocket1>(), 3, "MeshRenderer"},
      {"Rocket2", adder<Rocket2>(), 3, "MeshRenderer2"},
      {"Rocket3", adder<Rocket3>(), 2, "MeshRenderer3"},
      {"Rocket4", adder<Rocket4>(), 3, "MeshRenderer4"},
      {"Rocket5", adder<Rocket5>(), 3, "MeshRenderer5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    // Each row gets a fresh scene, so a burst switched off in one case cannot be missing in the
    // next.
    Harness h;
    FireworkPiece* piece = nullptr;
    GameObject* own_burst = nullptr;
    std::vector<GameObject*> bursts;
    h.load(2, "Game_Play", [&](Engine& e) {
      // Every burst name of the family lies about, one of them under the piece itself: the lookup goes by
      // name over the whole scene.
      for (const char* name : {"MeshRenderer", "MeshRenderer1", "MeshRenderer2", "MeshRenderer3",
                               "MeshRenderer4", "MeshRenderer5"})
        bursts.push_back(&e.create_object(name));
      piece = &launch(e, c.piece, c.add);
      // Created after the loose bursts, so the one of the same name among them comes first in the
      // scene.
      own_burst = &piece->object().create_child(c.mesh);
    });

    // The first frame starts the flight; it lasts exactly the piece's time.
    h.run_frames(1 + c.seconds * 50 - 1);
    // Rocket3, with 2 s, has run 1 + 100 - 1 = 100 frames here and must still be flying; its 101st
    // frame stops it. A flight one frame too short fails here, one frame too long fails the check
    // after the next frame.
    EXPECT_FALSE(stopped(*piece));
    const float climbing = piece->object().position().y;
    EXPECT_GT(climbing, 0.5f) << "the constant force drives it meanwhile";
    h.run_frames(1);
    EXPECT_TRUE(stopped(*piece));

    // For Rocket2 the loose "MeshRenderer2" must be off and the other five on, so switching off a
    // wrong or an additional burst fails too.
    for (GameObject* burst : bursts)
      EXPECT_EQ(burst->active_self(), burst->name() != c.mesh) << burst->name();
    EXPECT_TRUE(own_burst->active_self()) << "the scene's first object of the name goes, not the piece's own";

    // Compared exactly, without a tolerance: a second of further frames may not move the piece at
    // all.
    const float at_stop = piece->object().position().y;
    h.run_seconds(1.0);
    EXPECT_EQ(piece->object().position().y, at_stop) << "stays where it stopped";
    EXPECT_TRUE(h.log().error_lines().empty());
  }
}

TEST(Fireworks, PiecesSharingANameEachSwitchOffTheNextActiveOne) {
  Harness h;
  std::vector<FireworkPiece*> pieces;
  std::vector<GameObject*> bursts;
  h.load(2, "Game_Play", [&](Engine& e) {
    bursts.push_back(&e.create_object("MeshRenderer"));
    bursts.push_back(&e.create_object("MeshRenderer"));
    bursts.push_back(&e.create_object("MeshRenderer2"));
    bursts.push_back(&e.create_object("MeshRenderer2"));
    // The order of finishing, not of creation, decides who gets which burst. Firecracker2 is
    // created before Rocket2 but flies 5 s against 3 s, so Rocket2 takes the first "MeshRenderer2"
    // and leaves the second.
    pieces.push_back(&launch(e, "Rocket1 a", adder<Rocket1>()));
    pieces.push_back(&launch(e, "Rocket1 b", adder<Rocket1>()));
    pieces.push_back(&launch(e, "Firecracker2", adder<Firecracker2>()));
    pieces.push_back(&launch(e, "Rocket2", adder<Rocket2>()));
  });

  h.run_seconds(3.1);
  EXPECT_FALSE(bursts[0]->active_self());
  EXPECT_FALSE(bursts[1]->active_self()) << "the second Rocket1 finds the other one";
  EXPECT_FALSE(bursts[2]->active_self()) << "Rocket2, after 3 s";
  EXPECT_TRUE(bursts[3]->active_self());
  h.run_seconds(2.0);
  EXPECT_FALSE(bursts[3]->active_self()) << "Firecracker2, after 5 s, takes the one Rocket2 left";
  for (FireworkPiece* p : pieces) EXPECT_TRUE(stopped(*p));
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST(Fireworks, NoPieceStopsWhileTimeIsFrozen) {
  Harness h;
  FireworkPiece* piece = nullptr;
  GameObject* burst = nullptr;
  h.load(2, "Game_Play", [&](Engine& e) {
    burst = &e.create_object("MeshRenderer3");
    piece = &launch(e, "Rocket3", adder<Rocket3>());
  });
  h.run_frames(1);
  Time::set_time_scale(0.0f);
  h.run_seconds(30.0);
  EXPECT_FALSE(stopped(*piece));
  EXPECT_TRUE(burst->active_self());

  Time::set_time_scale(1.0f);
  // The 30 frozen seconds must count for nothing: the starting frame and these 100 make up the 2 s
  // flight of Rocket3, just as in an unfrozen run.
  h.run_seconds(2.0);
  EXPECT_TRUE(stopped(*piece));
  EXPECT_FALSE(burst->active_self());
}

TEST(Fireworks, APieceWithoutItsBurstMeshStillStopsAndSaysWhichIsMissing) {
  Harness h;
  FireworkPiece* piece = nullptr;
  h.load(2, "Game_Play", [&](Engine& e) {
    e.create_object("MeshRenderer5").set_active(false);  // switched off already: not found
    piece = &launch(e, "Rocket5", adder<Rocket5>());
  });
  h.run_seconds(3.1);
  EXPECT_TRUE(stopped(*piece));
  const auto errors = h.log().error_lines();
  // Fatal on purpose, since `errors[0]` is read next. The count also demands that the missing mesh
  // is reported once, not on each later frame.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Rocket5"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("\"MeshRenderer5\""), std::string::npos) << errors[0];
}
