#pragma once
// Turns a model described as parts into one mesh: each part's shape is built, placed and turned into the
// model's frame and tinted with its colour, and the triangles are grouped by the parts' material slots.

#include "platform/render/PartModel.h"
#include "presenter/MeshData.h"

namespace presenter {

MeshData build_part_mesh(const engine::PartModel& model);

// A wheel in the unit box, axle along x: a dark tyre with raised tread blocks round it and a light rim with
// a dark hub and wheel nuts on both faces, so that its turning shows from the side and from behind.
void unit_wheel(MeshBuilder& b);

}  // namespace presenter
