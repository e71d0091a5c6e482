// The driving read-outs follow what they show: the stored points (whichever store is the current one) and
// their own labels, which they put right again when something else wrote over them.

#include <gtest/gtest.h>

#include <memory>

#include "behaviours/DrivingHud.h"
#include "gameplay/ProgressKeys.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "tests/support/Harness.h"

namespace {

using engine::Text;

struct Hud {
  Hud() {
    engine::GameObject& o = h.engine().create_object("Hud");
    hud = &o.add_component<behaviours::DrivingHud>();
    hud->speed_text = &o.create_child("Speed").add_component<Text>();
    hud->distance_text = &o.create_child("Distance").add_component<Text>();
    hud->points_text = &o.create_child("Points").add_component<Text>();
  }
  const std::string& points() const { return hud->points_text->text(); }

  engine::testing::Harness h;
  behaviours::DrivingHud* hud = nullptr;
};

}  // namespace

TEST(DrivingHudTest, ShowsTheCurrentStoresPointsAndPutsItsLabelsRight) {
  Hud hud;
  hud.h.prefs().set_int(ProgressKeys::kPoints, 120);
  hud.h.run_frames(1);
  EXPECT_EQ(hud.points(), "Points 120");
  EXPECT_EQ(hud.hud->speed_text->text(), "0 km/h") << "no vehicle";
  EXPECT_EQ(hud.hud->distance_text->text(), "") << "no checkpoint";

  hud.h.prefs().set_int(ProgressKeys::kPoints, 250);
  hud.h.run_frames(1);
  EXPECT_EQ(hud.points(), "Points 250");

  hud.hud->points_text->set_text("written over");
  hud.hud->speed_text->set_text("written over");
  hud.h.run_frames(1);
  EXPECT_EQ(hud.points(), "Points 250");
  EXPECT_EQ(hud.hud->speed_text->text(), "0 km/h");

  {
    // Another store, made after the first and holding other points, takes its place and then gives it back.
    engine::PreferenceStore other(hud.h.data_dir() / "other.json");
    other.set_int(ProgressKeys::kPoints, 7);
    engine::PreferenceStore::set_current(&other);
    hud.h.run_frames(1);
    EXPECT_EQ(hud.points(), "Points 7");
    engine::PreferenceStore::set_current(&hud.h.prefs());
  }
  hud.h.run_frames(1);
  EXPECT_EQ(hud.points(), "Points 250");

  hud.h.prefs().delete_key(ProgressKeys::kPoints);
  hud.h.run_frames(1);
  EXPECT_EQ(hud.points(), "Points 0");
}
