#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/MathUtil.h"
#include "platform/render/Texture.h"

namespace engine {

// Surface description shared by renderers: a shader kind, a colour, named textures with their offsets and
// named float properties. Materials are shared objects (std::shared_ptr); a change is seen by every renderer
// that uses the material. Renderer::material() makes a private copy when one renderer needs its own.
class Material {
 public:
  // The main texture's property name.
  static constexpr std::string_view kMainTexture = "_MainTex";

  explicit Material(std::string name, std::string shader = "standard");
  static std::shared_ptr<Material> create(std::string name, std::string shader = "standard");
  // A copy with every property, named "<name> (Instance)".
  std::shared_ptr<Material> clone() const;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  // The shader kind the renderer draws this material with ("standard", "unlit", "skybox", ...).
  const std::string& shader() const { return shader_; }
  void set_shader(std::string shader) { shader_ = std::move(shader); }

  const math::Vec4& colour() const { return colour_; }
  void set_colour(const math::Vec4& colour) { colour_ = colour; }

  // --- textures by property name; an unknown name reads as no texture at offset (0, 0), scale (1, 1) ---
  Texture texture(std::string_view property) const;
  void set_texture(std::string_view property, Texture texture);
  bool has_texture(std::string_view property) const;
  math::Vec2 texture_offset(std::string_view property) const;
  void set_texture_offset(std::string_view property, const math::Vec2& offset);
  math::Vec2 texture_scale(std::string_view property) const;
  void set_texture_scale(std::string_view property, const math::Vec2& scale);

  Texture main_texture() const { return texture(kMainTexture); }
  void set_main_texture(Texture texture) { set_texture(kMainTexture, std::move(texture)); }
  math::Vec2 main_texture_offset() const { return texture_offset(kMainTexture); }
  void set_main_texture_offset(const math::Vec2& offset) { set_texture_offset(kMainTexture, offset); }

  // --- float properties. Reading an unset one gives 0 and logs nothing: renderers probe optional ones. ---
  float get_float(std::string_view property) const;
  void set_float(std::string_view property, float value);
  bool has_float(std::string_view property) const;
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  struct TextureSlot {
    Texture texture;
    math::Vec2 offset{0.0f};
    math::Vec2 scale{1.0f};
  };
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

 private:
  TextureSlot& slot(std::string_view property);
  const TextureSlot* find_slot(std::string_view property) const;

  std::string name_;
  std::string shader_;
  math::Vec4 colour_{1.0f};
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
