// The vehicles' part models: every catalogue truck has an outline of its own, and its wheels stand where the
// car controller's wheels are.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "behaviours/BladeSpin.h"
#include "behaviours/WalkCycle.h"
#include "behaviours/WheelSpin.h"
#include "behaviours/WheelSync.h"
#include "content/GameplayKit.h"
#include "content/TruckCatalog.h"
#include "content/TruckFactory.h"
#include "content/VehicleModels.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ArtPalette.h"
#include "platform/vehicle/CarController.h"
#include "tests/support/Harness.h"

namespace {

using engine::ModelPart;
using engine::PartModel;
using engine::PartShape;
using engine::math::Vec3;

// The model's side view (z, y) and front view (x, y) on a 0.2 m grid: a cell is ink when some part's box
// (with its turned corners) covers the cell's centre.
struct Outline {
  std::set<std::pair<int, int>> side, front;
};

Outline outline(const PartModel& model) {
  constexpr float kCell = 0.2f;
  Outline out;
  for (const ModelPart& p : model.parts()) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1 ? 0.5f : -0.5f) * p.size.x, (i & 2 ? 0.5f : -0.5f) * p.size.y,
                        (i & 4 ? 0.5f : -0.5f) * p.size.z);
      lo = glm::min(lo, p.centre + p.rotation * corner);
      hi = glm::max(hi, p.centre + p.rotation * corner);
    }
    const auto cells = [&](float a, float b) {
      return std::make_pair(static_cast<int>(std::ceil(a / kCell - 0.5f)),
                            static_cast<int>(std::floor(b / kCell - 0.5f)));
    };
    const auto [y0, y1] = cells(lo.y, hi.y);
    const auto [z0, z1] = cells(lo.z, hi.z);
    const auto [x0, x1] = cells(lo.x, hi.x);
    for (int y = y0; y <= y1; ++y) {
      for (int z = z0; z <= z1; ++z) out.side.insert({z, y});
      for (int x = x0; x <= x1; ++x) out.front.insert({x, y});
    }
  }
  return out;
}

// Share of the two outlines' ink that only one of them has.
float difference(const Outline& a, const Outline& b) {
  std::size_t only = 0, both = 0;
  for (const auto* pair : {&a.side, &a.front}) {
    const auto& mine = *pair;
    const auto& theirs = pair == &a.side ? b.side : b.front;
    for (const auto& cell : mine) (theirs.count(cell) ? both : only) += 1;
    for (const auto& cell : theirs) only += mine.count(cell) ? 0 : 1;
  }
  return static_cast<float>(only) / static_cast<float>(only + both);
}

TEST(VehicleModels, EveryCatalogueTruckHasAnOutlineOfItsOwn) {
  const auto trucks = content::truck_catalog();
  ASSERT_GE(trucks.size(), 2u);
  for (std::size_t i = 0; i < trucks.size(); ++i)
    for (std::size_t j = i + 1; j < trucks.size(); ++j) {
      const float d =
          difference(outline(*content::truck_parts(i, true)), outline(*content::truck_parts(j, true)));
      EXPECT_GT(d, 0.2f) << trucks[i].name << " and " << trucks[j].name << " differ only by " << d;
    }
  // A model compared with itself has nothing of its own: the measure is not blind.
  EXPECT_EQ(difference(outline(*content::truck_parts(0, true)), outline(*content::truck_parts(0, true))),
            0.0f);
}

TEST(VehicleModels, TruckWheelsStandWhereTheControllersWheelsAre) {
  const auto trucks = content::truck_catalog();
  std::set<std::size_t> axle_counts;
  for (std::size_t i = 0; i < trucks.size(); ++i) {
    SCOPED_TRACE(trucks[i].name);
    const auto setup = content::truck_wheel_setup(i);
    axle_counts.insert(setup.size() / 2);
    std::vector<const ModelPart*> wheels;
    for (const ModelPart& p : content::truck_parts(i, true)->parts())
      if (p.shape == PartShape::Wheel) wheels.push_back(&p);
    ASSERT_EQ(wheels.size(), setup.size());
    for (const engine::WheelSetup& w : setup) {
      const bool found = std::any_of(wheels.begin(), wheels.end(), [&](const ModelPart* p) {
        return std::fabs(p->centre.x - w.position.x) < 0.01f && std::fabs(p->centre.z - w.position.z) < 0.01f;
      });
      EXPECT_TRUE(found) << "no wheel at x " << w.position.x << ", z " << w.position.z;
    }
    // The front axle steers and the rear one drives.
    EXPECT_TRUE(setup.front().steered && !setup.front().driven);
    EXPECT_TRUE(setup.back().driven && !setup.back().steered);
    // The driven truck's body leaves its wheels to the simulation.
    for (const ModelPart& p : content::truck_parts(i, false)->parts()) EXPECT_NE(p.shape, PartShape::Wheel);
    // Everything stands on the road: nothing reaches below it.
    EXPECT_GE(content::truck_parts(i, true)->min_corner().y, -0.46f);
  }
  EXPECT_GT(axle_counts.size(), 1u) << "the catalogue has trucks with different axle counts";
  EXPECT_THROW(content::truck_parts(trucks.size(), true), std::out_of_range);
  EXPECT_THROW(content::truck_wheel_setup(trucks.size()), std::out_of_range);
}

// The wheel models follow the car controller's wheels while shown; the driven truck keeps its own hidden (its
// body's renderer draws the simulated wheels), and a hidden one is left where it was built until it is shown.
TEST(VehicleModels, ShownWheelModelsFollowTheSimulatedWheelsAndHiddenOnesWait) {
  engine::testing::Harness h;
  content::play::Palette palette;
  engine::GameObject& root = h.engine().create_object("Level");
  engine::GameObject& truck = content::play::drivable_truck(root, content::truck_catalog().front(), palette);
  truck.set_position({3.0f, 2.0f, -4.0f});
  auto& car = *truck.get_component<engine::CarController>();
  auto& sync = *truck.get_component<behaviours::WheelSync>();
  ASSERT_EQ(sync.wheels.Length(), car.wheel_count());
  ASSERT_GE(car.wheel_count(), 4);
  std::vector<Vec3> built;
  for (const auto& wheel : sync.wheels) {
    EXPECT_FALSE(wheel->active_self());
    built.push_back(wheel->local_position());
  }
  const auto hidden_ones_wait = [&](int shown) {
    for (int i = 0; i < car.wheel_count(); ++i) {
      if (i == shown) continue;
      EXPECT_EQ(sync.wheels[i]->local_position(), built[i]) << i;
      EXPECT_EQ(sync.wheels[i]->local_rotation(), engine::math::Quat(1.0f, 0.0f, 0.0f, 0.0f)) << i;
    }
  };
  // Steered hard over, the front wheels turn away from the body.
  car.set_steering(1.0f);
  h.run_frames(20);
  ASSERT_GT(car.steer_angle(), 10.0f);
  hidden_ones_wait(-1);

  sync.wheels[0]->set_active(true);
  h.run_frames(1);
  const auto on_wheel = [&] {
    EXPECT_LT(glm::distance(sync.wheels[0]->position(), car.wheel_position(0)), 1e-4f);
    EXPECT_GT(std::fabs(glm::dot(sync.wheels[0]->rotation(), car.wheel_rotation(0))), 0.99999f);
  };
  on_wheel();
  EXPECT_LT(std::fabs(glm::dot(sync.wheels[0]->rotation(), truck.rotation())), 0.9999f) << "not steered";
  truck.set_position({-6.0f, 2.5f, 8.0f});
  truck.set_rotation(engine::math::euler(0.0f, 70.0f, 0.0f));
  h.run_frames(2);
  on_wheel();
  hidden_ones_wait(0);
}

// The walker's legs swing opposite each other while it moves, wider the faster it goes; standing, its limbs
// settle and are then left to whatever else turns them (the wave of a talking man).
TEST(VehicleModels, TheWalkersLimbsSwingWithItsPaceAndRestWhenItStands) {
  engine::testing::Harness h;
  content::play::Palette palette;
  engine::GameObject& man = h.engine().create_object("Man");
  content::play::walker_model(man, engine::palette::kOveralls, palette, "Arm");
  auto& cycle = *man.get_component<behaviours::WalkCycle>();
  engine::GameObject& left = *man.find_child("Leg_L");
  engine::GameObject& right = *man.find_child("Leg_R");
  engine::GameObject& arm = *man.find_child("Arm");
  const auto pitch = [](const engine::GameObject& o) {
    const float x = engine::math::euler_angles(o.local_rotation()).x;
    return x > 180.0f ? x - 360.0f : x;
  };
  const auto walk = [&](float speed, double seconds) {
    float widest = 0.0f;
    for (int i = 0; i < static_cast<int>(seconds * 50.0); ++i) {
      man.set_position(man.position() + Vec3(0.0f, 0.0f, speed * 0.02f));
      h.run_frames(1);
      widest = std::max(widest, std::fabs(pitch(left)));
      EXPECT_NEAR(pitch(left), -pitch(right), 0.01f);
    }
    return widest;
  };
  h.run_frames(1);
  const float slow = walk(0.8f, 2.0);
  const float fast = walk(2.5f, 2.0);
  EXPECT_GT(slow, 3.0f);
  EXPECT_GT(fast, slow * 1.8f) << "a fast pace swings wider";
  EXPECT_LE(fast, cycle.leg_swing + 0.01f);

  walk(0.0f, 1.5);
  EXPECT_NEAR(pitch(left), 0.0f, 0.5f) << "standing, the legs hang straight";
  arm.set_local_rotation(engine::math::euler(0.0f, 0.0f, 120.0f));
  h.run_frames(5);
  EXPECT_NEAR(engine::math::euler_angles(arm.local_rotation()).z, 120.0f, 0.01f)
      << "a raised arm is left alone";
  // A jump to another place is not a stride.
  man.set_position(man.position() + Vec3(40.0f, 0.0f, 0.0f));
  h.run_frames(1);
  EXPECT_NEAR(engine::math::euler_angles(arm.local_rotation()).z, 120.0f, 0.01f);
}

// A towed trailer's wheels roll by the distance it moves along its heading, and back when it backs.
TEST(VehicleModels, TowedTrailerWheelsRollWithTheDistanceTowed) {
  engine::testing::Harness h;
  content::play::Palette palette;
  engine::GameObject& truck = h.engine().create_object("Truck");
  truck.set_rotation(engine::math::euler(0.0f, 90.0f, 0.0f));  // heading along +x
  engine::GameObject& trailer = content::play::trailer_model(truck, 1, palette);
  auto& spin = *trailer.get_component<behaviours::WheelSpin>();
  ASSERT_EQ(spin.wheels.Length(), 4);
  h.run_frames(1);
  const auto tow = [&](float metres) {
    for (int i = 0; i < 10; ++i) {
      truck.set_position(truck.position() + Vec3(metres / 10.0f, 0.0f, 0.0f));
      h.run_frames(1);
    }
  };
  tow(1.0f);
  const float expected = glm::degrees(1.0f / content::kTrailerWheelRadius);
  EXPECT_NEAR(spin.angle(), expected, 0.1f);
  for (const auto& wheel : spin.wheels)
    EXPECT_NEAR(glm::degrees(glm::angle(wheel->local_rotation())), expected, 0.1f);
  tow(-0.5f);
  EXPECT_NEAR(spin.angle(), expected * 0.5f, 0.1f);
  // Sideways is no rolling.
  truck.set_position(truck.position() + Vec3(0.0f, 0.0f, 3.0f));
  h.run_frames(1);
  EXPECT_NEAR(spin.angle(), expected * 0.5f, 0.1f);
}

// The saw's blade turns while its running sound plays and stays put once the sound is paused.
TEST(VehicleModels, SawBladeTurnsOnlyWhileTheSawRuns) {
  engine::testing::Harness h;
  engine::GameObject& saw = h.engine().create_object("Blade");
  engine::AudioSource& motor = content::play::sound(saw, "Saw_Sound", 3.0f, 420.0f, true);
  engine::GameObject& disc = saw.create_child("Blade_Model");
  auto& spin = saw.add_component<behaviours::BladeSpin>();
  spin.blade = disc.handle();
  spin.motor = &motor;
  const auto turned = [&] { return glm::degrees(glm::angle(disc.local_rotation())); };
  h.run_seconds(0.5);
  EXPECT_NEAR(turned(), 0.0f, 0.01f) << "a silent saw turned";

  motor.play();
  h.run_seconds(0.1);
  EXPECT_NEAR(spin.angle(), spin.speed * 0.1f, spin.speed * 0.03f);
  EXPECT_NEAR(turned(), spin.angle(), 0.1f);

  motor.pause();
  const float stopped = spin.angle();
  h.run_seconds(0.5);
  EXPECT_FLOAT_EQ(spin.angle(), stopped);
  EXPECT_NEAR(turned(), stopped, 0.1f);
}

}  // namespace
