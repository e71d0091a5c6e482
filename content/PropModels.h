#pragma once
// The looks of the scenery: buildings, trees and street furniture, built as part models. A level makes each
// prop model once and shares it, so all its lamps (or rails, or palms) are drawn in one instanced call; the
// buildings of a level are merged into one model, as no two are alike.
//
// Material slots of every scenery model: the body (colours baked in, drawn with a white material) and the
// glow (lit windows, lamp glass), drawn with a material that the renderer lights like any other by day and
// draws unlit at night, so that the baked warm colours shine.

#include <memory>
#include <vector>

#include "content/GameplayKit.h"
#include "content/LevelData.h"
#include "platform/render/PartModel.h"

namespace content {

inline constexpr int kSceneryBodySlot = 0;
inline constexpr int kSceneryGlowSlot = 1;

// The glow slot's material colour by day: multiplied with the baked lamp-lit colour of a window it gives the
// palette's dark window glass, so that lit and unlit windows look the same until dark.
engine::math::Vec4 daytime_glass_tint();

using SceneryModelRef = std::shared_ptr<const engine::PartModel>;

// A tree `kReferenceTreeHeight` tall standing on its origin; objects scale it to the level's height.
// `snowy` whitens the crowns (round and conifer trees) for winter levels.
inline constexpr float kReferenceTreeHeight = 10.0f;
SceneryModelRef tree_parts(Tree::Kind kind, bool snowy);

// Street furniture, each standing on its origin. Lamps and signs face +z (a lamp's arm reaches out along +z,
// over the road; a sign's face looks along +z); rails and fences run along z, one section of
// `prop_run_length` metres each.
SceneryModelRef prop_parts(Prop::Kind kind);
float prop_run_length(Prop::Kind kind);
// A striped post with a reflector, standing at each side of a checkpoint.
SceneryModelRef checkpoint_post_parts();

// The height a street lamp's light hangs at and how far out along +z from its pole.
inline constexpr float kLampHeight = 7.2f;
inline constexpr float kLampReach = 1.9f;

// One building in a merged model: its block (position, yaw, size, colour, roof) and the direction of the
// street it faces (a yaw in degrees), where its door goes.
struct BuildingLook {
  Block block;
  float street_yaw = 0.0f;
};
// Every building of a level in one model, in the level's frame (its origin is the level's origin). Walls with
// rows of windows per floor, a door towards the street, and a flat roof with a parapet or a gabled one;
// `snowy` covers the gabled roofs in snow.
SceneryModelRef buildings_parts(const std::vector<BuildingLook>& buildings, bool snowy);

namespace play {

// A child showing a scenery model with the scenery's two materials from the palette. A `detail` is left out
// at low quality.
GameObject& scenery_model(GameObject& parent, const std::string& name, const SceneryModelRef& model,
                          Palette& palette, bool detail);
// A street lamp (a detail) with its light, "Lamp_Light", which the renderer switches on after dark.
GameObject& street_lamp(GameObject& parent, const std::string& name, const SceneryModelRef& model,
                        Palette& palette);

}  // namespace play

}  // namespace content
