#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"
#include "platform/render/Material.h"
#include "platform/render/PartModel.h"

namespace engine {

// Draws a mesh at its object's transform. The mesh is a kind name the renderer knows how to build ("box",
// "sphere", "truck", "tree", ...), sized by size() before the object's scale applies. Each material slot
// holds a shared material until material()/materials() gives this renderer its own copy of it.
class Renderer : public Behaviour {
 public:
  explicit Renderer(std::string mesh = "box", math::Vec3 size = math::Vec3(1.0f));

  const std::string& mesh() const { return mesh_; }
  void set_mesh(std::string mesh) { mesh_ = std::move(mesh); }
  const math::Vec3& size() const { return size_; }
  void set_size(const math::Vec3& size) { size_ = size; }

  // A model made of parts, drawn instead of the mesh kind (scaled by size(), which is usually 1 for them).
  const std::shared_ptr<const PartModel>& model() const { return model_; }
  void set_model(std::shared_ptr<const PartModel> model) { model_ = std::move(model); }

  // Enabled and on an object active in the hierarchy.
  bool visible() const { return is_active_and_enabled(); }

  // A detail of the scenery (a lamp, a rail, a sign, a tree beyond the ones that matter): the renderer
  // leaves details out at low quality, so the cheapest picture keeps only what the player needs to see.
  bool detail() const { return detail_; }
  void set_detail(bool detail) { detail_ = detail; }

  // Slot 0 as it stands: shared, or this renderer's copy once material() has made one. Null when unset.
  std::shared_ptr<Material> shared_material() const;
  // Puts a shared material into slot 0 (replacing a copy made earlier).
  void set_shared_material(std::shared_ptr<Material> material);
  // This renderer's own copy of slot 0, made on the first call; later changes affect only this renderer.
  // With no material set, a fresh default material becomes the copy.
  std::shared_ptr<Material> material();

  int material_count() const { return static_cast<int>(slots_.size()); }
  std::vector<std::shared_ptr<Material>> shared_materials() const;
  void set_shared_materials(std::vector<std::shared_ptr<Material>> materials);
  // Every slot as this renderer's own copy (made where not yet made).
  std::vector<std::shared_ptr<Material>> materials();
  // True once slot `index` holds this renderer's own copy.
  bool has_instance(int index) const;

 private:
  struct Slot {
    std::shared_ptr<Material> material;
    bool instance = false;
  };
  std::shared_ptr<Material> instance_of(Slot& slot);

  std::string mesh_;
  math::Vec3 size_;
  std::shared_ptr<const PartModel> model_;
  std::vector<Slot> slots_;
  bool detail_ = false;
};

}  // namespace engine
