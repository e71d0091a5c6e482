/*
 * Keeps material slots, each flagged as shared or as this renderer's own copy. The shared getters
 * never clone, while material() and materials() go through instance_of(), which clones a slot
 * once. Setting a shared material clears the flag, so the next such call clones again.
 */
#include "platform/render/Renderer.h"

namespace engine {

Renderer::Renderer(std::string mesh, math::Vec3 size) : mesh_(std::move(mesh)), size_(size) {}

std::shared_ptr<Material> Renderer::shared_material() const {
  return slots_.empty() ? nullptr : slots_.front().material;
}

void Renderer::set_shared_material(std::shared_ptr<Material> material) {
  if (slots_.empty()) slots_.emplace_back();
  slots_.front() = Slot{std::move(material), false};
}

std::shared_ptr<Material> Renderer::instance_of(Slot& slot) {
  // The flag decides, not the pointer, so repeated calls return the same copy and keep edits made
  // to it.
  if (!slot.instance) {
    slot.material = slot.material ? slot.material->clone() : Material::create("Default (Instance)");
    slot.instance = true;
  }
  return slot.material;
}

std::shared_ptr<Material> Renderer::material() {
  if (slots_.empty()) slots_.emplace_back();
  return instance_of(slots_.front());
}

std::vector<std::shared_ptr<Material>> Renderer::shared_materials() const {
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(slots_.size());
  for (const Slot& s : slots_) out.push_back(s.material);
  return out;
}

void Renderer::set_shared_materials(std::vector<std::shared_ptr<Material>> materials) {
  slots_.clear();
  for (auto& m : materials) slots_.push_back(Slot{std::move(m), false});
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(slots_.size());
  for (Slot& s : slots_) out.push_back(instance_of(s));
  return out;
}

bool Renderer::has_instance(int index) const {
  // The range tests come first, so index -1 gives false without touching slots_.
  return index >= 0 && index < material_count() && slots_[static_cast<std::size_t>(index)].instance;
}

}  // namespace engine
