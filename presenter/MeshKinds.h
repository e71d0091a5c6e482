#pragma once
// The procedural meshes, one per Renderer mesh kind.
//
// Every kind fills the box of the renderer's size() centred on its object's origin: a builder makes the shape
// inside the unit box [-0.5, 0.5]^3 (x right, y up, z forward, so vehicles face +z) and the renderer scales
// it by size(), then by the object's transform. Kinds are matched without regard to case, first by their
// name or an alias (spaces and '-' count as '_'), then by the part of the name before the first '_'
// ("truck_red" draws as "truck"). Anything else is drawn as a box.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "presenter/MeshData.h"

namespace presenter {

// How texture coordinates follow the renderer's size, so a big ground plane repeats its grass instead of
// stretching one tile over a kilometre.
enum class UvTiling {
  Stretch,      // one texture over each face
  GroundTiles,  // one texture every 4 metres across x and z
  AlongLength,  // one texture across x, repeated along z at the same scale (roads)
};

struct MeshKind {
  std::string_view name;
  std::vector<std::string_view> aliases;
  // Builds the shape in the unit box. `with_wheels` is false when a CarController on the object supplies the
  // wheels (drawn at their simulated poses); kinds without wheels ignore it.
  MeshData (*build)(bool with_wheels);
  UvTiling tiling = UvTiling::Stretch;
  bool has_wheels = false;
  // A vehicle body drops its own wheels when a CarController on its object or an ancestor simulates them
  // (a truck's body is often a child of the driven object). A towed trailer keeps its wheels unless a
  // controller sits on its own object.
  bool driven_body = false;
};

std::span<const MeshKind> mesh_kinds();
// The kind a Renderer mesh name draws as; unknown names give the box.
const MeshKind& find_mesh_kind(std::string_view name);
// Texture coordinate scale for a renderer of this kind and size.
glm::vec2 uv_scale(const MeshKind& kind, const glm::vec3& size);

// The wheel drawn at each CarController wheel pose: the axle along x.
const MeshKind& wheel_kind();

// True for the kinds drawn as the plain unit box (its six faces, the top one at y = 0.5): what such a
// renderer covers on screen is known without drawing it.
bool is_plain_box(const MeshKind& kind);

}  // namespace presenter
