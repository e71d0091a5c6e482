#include "content/CutSceneBuilder.h"

#include <cmath>
#include <map>

#include "behaviours/CutScene.h"
#include "content/PropModels.h"
#include "content/TruckCatalog.h"
#include "content/TruckFactory.h"
#include "platform/render/Animator.h"
#include "platform/render/ArtPalette.h"
#include "platform/render/Camera.h"
#include "platform/render/RoadRenderer.h"
#include "platform/render/Texture.h"

namespace content::play {

namespace math = engine::math;
using behaviours::CutScene;

namespace {

// Depot sheds along the left of the road, their doors towards it. The model depends on the road's length
// alone, so each length's is made once and shared by every later load (a model never changes once made).
SceneryModelRef depot_sheds(float length) {
  static std::map<float, SceneryModelRef> made;
  SceneryModelRef& model = made[length];
  if (model) return model;
  std::vector<BuildingLook> sheds;
  for (int i = 0; i < 4; ++i) {
    Block shed;
    shed.at = {-22.0f, length * 0.25f * static_cast<float>(i)};
    shed.size = Vec3(14.0f, 8.0f, 18.0f);
    shed.colour = Vec3(engine::palette::kBuildingPastels[static_cast<std::size_t>(i) % 6]) * 0.85f;
    shed.roof = i % 2 == 0 ? Block::Roof::Flat : Block::Roof::Gabled;
    sheds.push_back({shed, 90.0f});
  }
  model = buildings_parts(sheds, false);
  return model;
}

}  // namespace

GameObject& cut_scene(GameObject& parent, const std::string& name, const CutSceneLayout& layout,
                      Palette& palette) {
  GameObject& root = parent.create_child(name);
  root.set_position(ground(layout.origin.at));
  root.set_rotation(yaw_rotation(layout.origin.yaw));
  const float length = layout.seconds * layout.speed;

  // Child 0: the camera, travelling alongside the road and looking across it at the truck.
  GameObject& camera = root.create_child("Camera");
  const Vec3 camera_start(16.0f, 6.0f, -14.0f);
  const Vec3 camera_end(16.0f, 6.0f, length - 14.0f);
  camera.set_local_position(camera_start);
  camera.set_local_rotation(math::look_rotation(Vec3(-16.0f, -4.5f, 14.0f)));
  auto& lens = camera.add_component<engine::Camera>();
  lens.set_depth(5.0f);

  // Child 1: the set. Its child 0 carries the truck copies, in truck order; the one for the chosen truck
  // is shown with the scene.
  GameObject& set = root.create_child("Set");
  GameObject& trucks = set.create_child("Trucks");
  trucks.set_local_position(Vec3(0.0f, kRideHeight, 0.0f));
  int index = 0;
  for (const TruckEntry& truck_entry : truck_catalog()) {
    GameObject& copy =
        truck_model(trucks, "Copy_" + std::to_string(index++) + "_" + truck_entry.name, truck_entry, palette);
    copy.set_active(false);
  }

  // The set's road runs through it from yard to yard.
  auto asphalt = palette.get("Asphalt", Vec3(0.36f, 0.36f, 0.38f));
  if (asphalt->main_texture().name().empty())
    asphalt->set_main_texture(engine::Texture::create("asphalt", 128, 128));
  auto concrete = palette.get("Yard Concrete", Vec3(0.62f, 0.61f, 0.58f));
  if (concrete->main_texture().name().empty())
    concrete->set_main_texture(engine::Texture::create("concrete", 128, 128));
  GameObject& road = set.create_child("Road");
  const Vec3 origin = root.position();
  const Vec3 along = root.rotation() * Vec3(0.0f, 0.0f, 1.0f);
  road.add_component<engine::RoadRenderer>(
          std::vector<Vec3>{origin - along * 40.0f, origin + along * (length + 40.0f)}, 12.0f)
      .set_shared_materials({asphalt, palette.get("Gravel Shoulder", Vec3(0.62f, 0.56f, 0.46f)),
                             palette.get("Road Marking", Vec3(0.96f, 0.96f, 0.92f), "decal")});
  for (float z : {-58.0f, length + 58.0f})
    shape(set, z < 0.0f ? "Yard_Start" : "Yard_End", Vec3(0.0f, 0.015f, z), Vec3(36.0f, 0.03f, 36.0f),
          concrete);
  if (layout.waiting_trailer >= 0) {
    GameObject& waiting = trailer_model(set, layout.waiting_trailer, palette);
    waiting.set_name("Waiting_Trailer");
    waiting.set_local_position(Vec3(0.0f, kRideHeight, length + 12.0f));
  }
  if (layout.woods) {
    const SceneryModelRef round = tree_parts(Tree::Kind::Round, false);
    const SceneryModelRef conifer = tree_parts(Tree::Kind::Conifer, false);
    int n = 0;
    for (float z = -20.0f; z < length + 40.0f; z += 14.0f) {
      for (float side : {-1.0f, 1.0f}) {
        // The camera travels 16 m out on the right: the trees on that side stand well behind it.
        const float x = side < 0.0f ? -(12.0f + static_cast<float>((n * 7) % 9))
                                    : 26.0f + static_cast<float>((n * 5) % 9);
        GameObject& tree = set.create_child("Tree_" + std::to_string(n++));
        tree.set_local_position(Vec3(x, 0.0f, z));
        tree.set_local_rotation(yaw_rotation(static_cast<float>((n * 97) % 360)));
        const bool tall = n % 3 == 0;
        scenery_model(tree, "Model", tall ? conifer : round, palette, false)
            .set_local_scale(Vec3((tall ? 11.0f : 9.0f) / kReferenceTreeHeight));
      }
    }
    for (int i = 0; i < 4; ++i)
      shape(set, "Log_Pile_" + std::to_string(i),
            Vec3(-9.0f, 0.6f, length * 0.25f * static_cast<float>(i + 1)), Vec3(3.0f, 1.2f, 8.0f),
            palette.get("Logs", Vec3(0.45f, 0.3f, 0.15f)));
  }
  if (layout.depot) {
    scenery_model(set, "Sheds", depot_sheds(length), palette, false);
  }

  auto& motion = root.add_component<engine::Animator>();
  motion.add_parameter("play", true);
  engine::AnimatorClip drive;
  drive.parameter = "play";
  drive.target = "Set/Trucks";
  drive.duration = layout.seconds;
  drive.from_position = Vec3(0.0f, kRideHeight, 0.0f);
  drive.to_position = Vec3(0.0f, kRideHeight, length);
  motion.add_clip(drive);
  engine::AnimatorClip follow;
  follow.parameter = "play";
  follow.target = "Camera";
  follow.duration = layout.seconds;
  follow.from_position = camera_start;
  follow.to_position = camera_end;
  motion.add_clip(follow);

  root.add_component<CutScene>();
  return root;
}

}  // namespace content::play
