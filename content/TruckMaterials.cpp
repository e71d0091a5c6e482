/*
 * Creates the body material and paint textures of all catalogue trucks together, on the first call
 * to either accessor, and keeps them for the rest of the run. Both accessors read this one table,
 * whose order is the catalogue's, so a truck's index works for both.
 */
#include "content/TruckMaterials.h"

#include <string>
#include <vector>

#include "content/TruckCatalog.h"

namespace content {

namespace {

struct TruckAssets {
  std::shared_ptr<engine::Material> body;
  std::vector<engine::Texture> paints;
};

const std::vector<TruckAssets>& assets() {
  static const std::vector<TruckAssets> all = [] {
    std::vector<TruckAssets> out;
    for (const TruckEntry& entry : truck_catalog()) {
      TruckAssets a;
      for (const TruckPaint& paint : entry.paints)
        a.paints.push_back(
            engine::Texture::create(entry.name + " paint " + paint.name, 64, 64, paint.colour));
      a.body = engine::Material::create(entry.name + " body");
      // White leaves the paint texture's own colour untinted.
      a.body->set_colour(engine::math::Vec4(1.0f));
      if (!a.paints.empty()) a.body->set_main_texture(a.paints.front());
      out.push_back(std::move(a));
    }
    return out;
  }();
  return all;
}

}  // namespace

// Callers get a pointer to the one material, not a copy, so a texture set through it shows
// wherever that truck is drawn.
std::shared_ptr<engine::Material> truck_body_material(std::size_t truck) { return assets().at(truck).body; }

// Paint numbers follow the entry's list: truck 2, paint 1 is Titan's White.
engine::Texture truck_paint(std::size_t truck, std::size_t paint) {
  return assets().at(truck).paints.at(paint);
}

}  // namespace content
