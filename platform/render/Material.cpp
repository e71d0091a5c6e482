/*
 * Keeps a material's textures and floats in maps keyed by property name. Texture setters go
 * through slot, which creates a missing entry, while getters use find_slot and fall back to
 * defaults, so reading never adds an entry. Lookups take a string_view directly, and a std::string
 * key is built only on insertion.
 */
#include "platform/render/Material.h"

namespace engine {

Material::Material(std::string name, std::string shader)
    : name_(std::move(name)), shader_(std::move(shader)) {}

std::shared_ptr<Material> Material::create(std::string name, std::string shader) {
  return std::make_shared<Material>(std::move(name), std::move(shader));
}

std::shared_ptr<Material> Material::clone() const {
  // The maps are copied, so setting a property on one material later leaves the other's entries
  // alone. Cloning a clone adds the suffix again.
  auto copy = std::make_shared<Material>(name_ + " (Instance)", shader_);
  copy->colour_ = colour_;
  copy->textures_ = textures_;
  copy->floats_ = floats_;
  return copy;
}

Material::TextureSlot& Material::slot(std::string_view property) {
  auto it = textures_.find(property);
  // A new slot has no texture, offset (0, 0) and scale (1, 1), the same values an unknown name
  // reads as.
  if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
  return it->second;
}

const Material::TextureSlot* Material::find_slot(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : &it->second;
}

Texture Material::texture(std::string_view property) const {
  const TextureSlot* s = find_slot(property);
  return s ? s->texture : Texture();
}

void Material::set_texture(std::string_view property, Texture texture) {
  slot(property).texture = std::move(texture);
}

bool Material::has_texture(std::string_view property) const {
  const TextureSlot* s = find_slot(property);
  // A slot may exist only because an offset or scale was set, so its texture is tested too.
  return s && s->texture;
}

math::Vec2 Material::texture_offset(std::string_view property) const {
  const TextureSlot* s = find_slot(property);
  return s ? s->offset : math::Vec2(0.0f);
}

void Material::set_texture_offset(std::string_view property, const math::Vec2& offset) {
  slot(property).offset = offset;
}

math::Vec2 Material::texture_scale(std::string_view property) const {
  const TextureSlot* s = find_slot(property);
  return s ? s->scale : math::Vec2(1.0f);
}

void Material::set_texture_scale(std::string_view property, const math::Vec2& scale) {
  slot(property).scale = scale;
}

float Material::get_float(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::set_float(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it == floats_.end())
    floats_.emplace(std::string(property), value);
  else
    it->second = value;
}

// Tells an unset property from one set to 0, which get_float cannot.
bool Material::has_float(std::string_view property) const { return floats_.find(property) != floats_.end(); }

}  // namespace engine
