#include "presenter/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/RoadRenderer.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "presenter/MeshKinds.h"
#include "presenter/PartMesh.h"
#include "presenter/RoadMesh.h"
#include "presenter/Shaders.h"

namespace presenter {

namespace {

constexpr int kMaxLights = 6;        // the size of the shader's light arrays
constexpr int kSceneLights = 4;      // the rest is kept for the player's headlights
constexpr int kInstanceFloats = 32;  // model (16), normal matrix (9), uv scale (2), gloss (1), colour (4)
constexpr int kStreamFloats = 10;    // position (3), uv (2), colour (4), mode (1)
static_assert(kSceneLights + 2 <= kMaxLights, "the two headlights fit beside the scene's lights");

// A chunked mesh's chunks that a view sees are drawn as runs of neighbouring chunks: two runs closer than
// kRunGap indices are drawn as one, and a batch gets at most kMostRuns runs (the nearest ones are joined).
constexpr std::uint32_t kRunGap = 3 * 96;
constexpr std::size_t kMostRuns = 3;
// Where fog leaves less than one part in 255 of a surface's colour (exp(-x^2) at x = 2.36): past it nothing
// can be seen.
constexpr float kFogOpaque = 2.36f;

enum class SpriteMode { Flat = 0, Soft = 1, Streak = 2, Glow = 3 };

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool contains_any(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (text.find(w) != std::string::npos) return true;
  return false;
}

bool transparent(const engine::Material& m) {
  if (m.colour().a < 0.99f) return true;
  const std::string shader = lower(m.shader());
  return contains_any(shader, {"transparent", "fade"});
}

// Markings and other surfaces painted on top of another: drawn with a depth bias towards the camera.
bool decal(const engine::Material& m) { return lower(m.shader()).find("decal") != std::string::npos; }

bool unlit(const engine::Material& m) {
  const std::string shader = lower(m.shader());
  return contains_any(shader, {"unlit", "sprite", "skybox", "ui"});
}

glm::mat4 local_matrix(const engine::GameObject& o) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), o.local_position());
  m *= glm::mat4_cast(o.local_rotation());
  return glm::scale(m, o.local_scale());
}

// World matrices of the frame's objects, each computed once.
class WorldMatrices {
 public:
  const glm::mat4& of(const engine::GameObject& o) {
    auto it = cache_.find(&o);
    if (it != cache_.end()) return it->second;
    glm::mat4 m = local_matrix(o);
    if (const engine::GameObject* parent = o.parent()) m = of(*parent) * m;
    return cache_.emplace(&o, m).first->second;
  }

 private:
  std::unordered_map<const engine::GameObject*, glm::mat4> cache_;
};

// A camera's viewport in pixels of a width x height picture: x, y, width, height.
glm::ivec4 pixel_rect(const engine::ViewportRect& vp, int width, int height) {
  return {static_cast<int>(std::lround(vp.x * static_cast<float>(width))),
          static_cast<int>(std::lround(vp.y * static_cast<float>(height))),
          static_cast<int>(std::lround(vp.width * static_cast<float>(width))),
          static_cast<int>(std::lround(vp.height * static_cast<float>(height)))};
}

// True when a camera drawn later clears all of this camera's viewport, so nothing this one draws is seen.
bool hidden_by_later(const std::vector<engine::Handle<engine::Camera>>& order, std::size_t index, int width,
                     int height) {
  const glm::ivec4 r = pixel_rect(order[index]->viewport(), width, height);
  for (std::size_t j = index + 1; j < order.size(); ++j) {
    const engine::Camera& later = *order[j];
    if (later.clear() == engine::CameraClear::DepthOnly) continue;
    const glm::ivec4 l = pixel_rect(later.viewport(), width, height);
    if (l.z <= 0 || l.w <= 0) continue;
    if (l.x <= r.x && l.y <= r.y && l.x + l.z >= r.x + r.z && l.y + l.w >= r.y + r.w) return true;
  }
  return false;
}

// One mesh of several, each slot's triangles together, slots ascending.
MeshData merge_by_slot(const std::vector<MeshData>& parts) {
  MeshData out;
  std::vector<int> slots;
  for (const MeshData& part : parts)
    for (const MeshData::SlotRange& range : part.slots) slots.push_back(range.slot);
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  std::vector<std::uint32_t> base;
  for (const MeshData& part : parts) {
    base.push_back(static_cast<std::uint32_t>(out.vertices.size()));
    out.vertices.insert(out.vertices.end(), part.vertices.begin(), part.vertices.end());
  }
  for (int slot : slots) {
    MeshData::SlotRange merged{slot, static_cast<std::uint32_t>(out.indices.size()), 0};
    for (std::size_t p = 0; p < parts.size(); ++p)
      for (const MeshData::SlotRange& range : parts[p].slots) {
        if (range.slot != slot) continue;
        for (std::uint32_t i = range.first; i < range.first + range.count; ++i)
          out.indices.push_back(parts[p].indices[i] + base[p]);
      }
    merged.count = static_cast<std::uint32_t>(out.indices.size()) - merged.first;
    if (merged.count > 0) out.slots.push_back(merged);
  }
  return out;
}

float luminance(const glm::vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// 0 by day, 1 when the brightest directional light is as dim as moonlight (the scene's night below).
float night_of(engine::Engine& engine) {
  float sun = -1.0f;
  for (const engine::Handle<engine::Light>& handle : engine.find_components<engine::Light>())
    if (handle->lit() && handle->type() == engine::LightType::Directional)
      sun = std::max(sun, luminance(handle->colour() * handle->intensity()));
  return sun < 0.0f ? 0.0f : std::clamp((0.55f - sun) / 0.3f, 0.0f, 1.0f);
}

}  // namespace

// The space a camera or the shadow map draws: the six planes of its clip volume and, in fog, a distance from
// the eye past which the fog covers everything.
class SceneRenderer::ViewVolume {
 public:
  ViewVolume(const glm::mat4& view_projection, const glm::vec3& eye, float fog_density) : eye_(eye) {
    const glm::mat4 rows = glm::transpose(view_projection);
    const glm::vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                 rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i) {
      const float length = glm::length(glm::vec3(planes[i]));
      planes_[i] = length > 1e-12f ? planes[i] / length : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (fog_density > 0.0f) reach_ = kFogOpaque / fog_density;
  }
  bool sees(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes_)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return reach_ <= 0.0f || glm::distance(centre, eye_) - radius <= reach_;
  }

 private:
  glm::vec4 planes_[6];
  glm::vec3 eye_;
  float reach_ = 0.0f;  // 0: no fog
};

// A box round what a draw covers: the lamps and beams whose reach comes into it are the ones it is lit by.
struct SceneRenderer::Bounds {
  glm::vec3 low{std::numeric_limits<float>::max()};
  glm::vec3 high{std::numeric_limits<float>::lowest()};
  void add(const glm::vec3& centre, float radius) {
    low = glm::min(low, centre - glm::vec3(radius));
    high = glm::max(high, centre + glm::vec3(radius));
  }
  void add(const Bounds& other) {
    low = glm::min(low, other.low);
    high = glm::max(high, other.high);
  }
  bool reached_by(const glm::vec3& centre, float radius) const {
    return glm::distance(glm::clamp(centre, low, high), centre) <= radius;
  }
};

struct SceneRenderer::Draw {
  const Batch* batch = nullptr;
  std::uint32_t first = 0;  // the index range drawn, all of the batch's or a run of its chunks
  std::uint32_t count = 0;
  std::size_t first_instance = 0;
  GLsizei instances = 0;
  bool own_instances = false;  // from view_instance_buffer_
  bool counted = false;        // the first draw of its batch, which counts its instances
  Bounds bounds;               // of the instances or chunks drawn
};

struct SceneRenderer::LightData {
  glm::vec4 position{0.0f};
  glm::vec4 colour{0.0f};
  glm::vec4 spot{0.0f, 0.0f, 0.0f, -2.0f};
};

struct SceneRenderer::Batch {
  GpuMesh* mesh = nullptr;  // with `first` and `count`, the index range every instance draws
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::shared_ptr<engine::Material> material;
  std::vector<std::size_t> instances;  // indices into FrameScene::instances
  std::size_t first_instance = 0;      // after packing: position in the instance buffer
  int layer = 0;                       // of every object in the batch
  bool decal = false;
  bool casts_shadow = true;
  bool glow = false;       // glowing after dark: drawn unlit whatever its material
  bool plain_box = false;  // the mesh is the unit box, drawn whole
};

struct SceneRenderer::Transparent {
  GpuMesh* mesh = nullptr;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::shared_ptr<engine::Material> material;
  std::size_t instance = 0;
  glm::vec3 centre{0.0f};
  int layer = 0;
};

struct SceneRenderer::FrameScene {
  std::vector<float> instances;    // kInstanceFloats per instance, in gathering order
  std::vector<glm::vec4> spheres;  // per instance: the centre (xyz) and radius (w) round its mesh
  std::vector<Batch> opaque;
  std::vector<Transparent> transparent;
  std::vector<LightData> lights;
  glm::vec3 ambient{0.0f};
  glm::vec4 fog{0.0f};
  std::shared_ptr<engine::Material> skybox;
  glm::vec3 sun_direction{0.0f, 1.0f, 0.0f};
  glm::vec3 sun_colour{0.0f};
  float brightness = 1.0f;  // how lit unlit particles look (night rain is dark)
  float night = 0.0f;       // 0 by day, 1 when the main light is as dim as moonlight
  bool sun_casts = false;   // lights[0] is a directional light that casts the shadow map
  bool wet = false;         // rain is falling: roads shine
};

SceneRenderer::SceneRenderer()
    : lit_(std::make_unique<GlProgram>("lit", shaders::kLitVertex, shaders::kLitFragment)),
      flat_(std::make_unique<GlProgram>("stream", shaders::kStreamVertex, shaders::kStreamFragment)),
      fill_(std::make_unique<GlProgram>("fill", shaders::kFullScreenVertex, shaders::kFillFragment)),
      default_material_(engine::Material::create("Default")),
      tyre_material_(engine::Material::create("Tyre")) {
  const GlProgram& p = *lit_;
  lit_at_ = {p.uniform("u_view_projection"),
             p.uniform("u_uv_transform"),
             p.uniform("u_texture"),
             p.uniform("u_ambient"),
             p.uniform("u_light_count"),
             p.uniform("u_light_position"),
             p.uniform("u_light_colour"),
             p.uniform("u_light_spot"),
             p.uniform("u_camera"),
             p.uniform("u_fog"),
             p.uniform("u_unlit"),
             p.uniform("u_shadow_map"),
             p.uniform("u_shadow_matrix"),
             p.uniform("u_shadow"),
             p.uniform("u_mask")};
  int kind = 0;
  for (const char* defines :
       {"#define SKY_SUN\n", "#define SKY_SUN\n#define SKY_STARS\n", "#define SKY_STARS\n"}) {
    std::string source = shaders::kSkyFragment;
    source.insert(source.find('\n') + 1, defines);  // after the version line
    skies_[kind++] = std::make_unique<GlProgram>("sky", shaders::kSkyVertex, source);
  }
  shadow_ = std::make_unique<GlProgram>("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
  // A depth texture from the start (one texel until shadows are drawn), so the shadow sampler always has one.
  glGenTextures(1, &shadow_texture_);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadow_framebuffer_);
  glGenBuffers(1, &instance_buffer_);
  glGenBuffers(1, &view_instance_buffer_);
  glGenVertexArrays(1, &sky_vao_);
  glGenBuffers(1, &sky_buffer_);
  glBindVertexArray(sky_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sky_buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
  glGenVertexArrays(1, &fill_vao_);
  glGenVertexArrays(1, &stream_vao_);
  glGenBuffers(1, &stream_buffer_);
  glGenBuffers(1, &stream_indices_);
  glBindVertexArray(stream_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream_indices_);
  const GLsizei stride = kStreamFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(9 * sizeof(float)));
  glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
  glDeleteTextures(1, &shadow_texture_);
  glDeleteFramebuffers(1, &shadow_framebuffer_);
  glDeleteBuffers(1, &instance_buffer_);
  glDeleteBuffers(1, &view_instance_buffer_);
  glDeleteVertexArrays(1, &sky_vao_);
  glDeleteBuffers(1, &sky_buffer_);
  glDeleteVertexArrays(1, &fill_vao_);
  glDeleteVertexArrays(1, &stream_vao_);
  glDeleteBuffers(1, &stream_buffer_);
  glDeleteBuffers(1, &stream_indices_);
}

glm::mat4 SceneRenderer::view_matrix(const engine::Camera& camera) {
  const engine::GameObject& o = camera.object();
  glm::mat4 world = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 SceneRenderer::projection_matrix(const engine::Camera& camera, float aspect) {
  const float near_clip = std::max(camera.near_clip(), 0.001f);
  const float far_clip = std::max(camera.far_clip(), near_clip + 0.01f);
  if (camera.orthographic()) {
    const float h = camera.orthographic_size();
    return glm::ortho(-h * aspect, h * aspect, -h, h, near_clip, far_clip);
  }
  const float fov = std::clamp(camera.field_of_view(), 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect, near_clip, far_clip);
}

GpuMesh& SceneRenderer::mesh_for(const MeshKind& kind, bool with_wheels) {
  std::string key(kind.name);
  if (kind.has_wheels && !with_wheels) key += "/no-wheels";
  auto it = meshes_.find(key);
  if (it == meshes_.end()) {
    it = meshes_.emplace(key, std::make_unique<GpuMesh>(kind.build(with_wheels || !kind.has_wheels))).first;
    if (is_plain_box(kind)) plain_box_meshes_.insert(it->second.get());
  }
  return *it->second;
}

GpuMesh& SceneRenderer::mesh_for(const std::shared_ptr<const engine::PartModel>& model) {
  auto it = part_meshes_.find(model.get());
  if (it == part_meshes_.end())
    it = part_meshes_
             .emplace(model.get(), PartModelMesh{model, std::make_unique<GpuMesh>(build_part_mesh(*model))})
             .first;
  return *it->second.mesh;
}

void SceneRenderer::gather(engine::Engine& engine, FrameScene& scene) {
  WorldMatrices worlds;
  for (const engine::Handle<engine::ParticleEmitter>& handle :
       engine.find_components<engine::ParticleEmitter>())
    if (handle->is_active_and_enabled() && lower(handle->kind()).find("rain") != std::string::npos)
      scene.wet = true;
  const bool wet_shine = scene.wet && quality_ == engine::RenderQuality::High;

  // A material's colour and gloss travel with each instance, so objects whose materials differ only in
  // those (buildings in several paints, cars of one body in several colours) are drawn in one call. What
  // splits batches is what the GPU state holds: the texture and its placement, lit or unlit, the depth bias,
  // shadow casting, and the layer (so that each camera can leave out the layers it does not draw).
  using BatchKey = std::tuple<GpuMesh*, std::uint32_t, std::uint32_t, GLuint, float, float, float, float,
                              bool, bool, bool, int>;
  std::map<BatchKey, std::size_t> batch_index;

  // A draw's transform, or nothing when it is scaled to nothing.
  struct Placement {
    glm::mat4 model;
    glm::mat3 normal;
    glm::vec2 uv;
  };
  const auto place = [](const glm::mat4& model, const glm::vec2& uv) -> std::optional<Placement> {
    const glm::mat3 linear(model);
    if (std::fabs(glm::determinant(linear)) < 1e-12f) return std::nullopt;
    return Placement{model, glm::transpose(glm::inverse(linear)), uv};
  };
  // Lit windows and lamp glass after dark: unlit and white, so that they show their own warm colours.
  const bool glowing = night_of(engine) > 0.5f;
  const auto glows = [&](const engine::Material& m) { return glowing && m.get_float("_NightGlow") > 0.0f; };
  const auto add_instance = [&](const Placement& at, const engine::Material& material, bool wet_surface) {
    glm::vec4 colour = glows(material) ? glm::vec4(1.0f) : material.colour();
    float gloss =
        std::clamp(material.has_float("_Glossiness") ? material.get_float("_Glossiness") : 0.15f, 0.0f, 1.0f);
    if (wet_surface && wet_shine) {
      // Wet asphalt: darker, with a sharp sheen of every light on it.
      colour *= glm::vec4(0.6f, 0.6f, 0.65f, 1.0f);
      gloss = 0.9f;
    }
    const std::size_t index = scene.instances.size() / kInstanceFloats;
    const float* m = glm::value_ptr(at.model);
    scene.instances.insert(scene.instances.end(), m, m + 16);
    const float* n = glm::value_ptr(at.normal);
    scene.instances.insert(scene.instances.end(), n, n + 9);
    scene.instances.insert(scene.instances.end(),
                           {at.uv.x, at.uv.y, gloss, colour.r, colour.g, colour.b, colour.a});
    return index;
  };

  const auto add_draw = [&](GpuMesh& mesh, std::uint32_t first, std::uint32_t count,
                            const std::shared_ptr<engine::Material>& material, const Placement& at, int layer,
                            bool painted = false, bool casts = true, bool wet_surface = false) {
    const std::size_t instance = add_instance(at, *material, wet_surface);
    const float stretch = std::max({glm::length(glm::vec3(at.model[0])), glm::length(glm::vec3(at.model[1])),
                                    glm::length(glm::vec3(at.model[2]))});
    scene.spheres.emplace_back(glm::vec3(at.model * glm::vec4(mesh.bounds_centre(), 1.0f)),
                               mesh.bounds_radius() * stretch);
    if (transparent(*material) && !mask_) {
      scene.transparent.push_back({&mesh, first, count, material, instance, glm::vec3(at.model[3]), layer});
      return;
    }
    const glm::vec2 scale = material->texture_scale(engine::Material::kMainTexture);
    const glm::vec2 offset = material->texture_offset(engine::Material::kMainTexture);
    const bool painted_on = painted || decal(*material);
    const auto key =
        BatchKey(&mesh, first, count, textures_.get(material->main_texture()), scale.x, scale.y, offset.x,
                 offset.y, unlit(*material) || glows(*material), painted_on, casts && !painted, layer);
    auto it = batch_index.find(key);
    if (it == batch_index.end()) {
      it = batch_index.emplace(key, scene.opaque.size()).first;
      scene.opaque.push_back(
          {&mesh,
           first,
           count,
           material,
           {},
           0,
           layer,
           painted_on,
           casts && !painted,
           glows(*material),
           plain_box_meshes_.contains(&mesh) && first == 0 && count == mesh.index_count()});
    }
    scene.opaque[it->second].instances.push_back(instance);
  };

  for (const engine::Handle<engine::Renderer>& handle : engine.find_components<engine::Renderer>()) {
    const engine::Renderer& renderer = *handle;
    if (!renderer.visible() || !in_mask(renderer.object())) continue;
    if (renderer.detail() && quality_ == engine::RenderQuality::Low) continue;
    const engine::GameObject& object = renderer.object();
    GpuMesh* mesh_of_renderer = nullptr;
    glm::vec2 uv(1.0f);
    bool casts = true;
    if (const std::shared_ptr<const engine::PartModel>& parts = renderer.model()) {
      mesh_of_renderer = &mesh_for(parts);
    } else {
      const MeshKind& kind = find_mesh_kind(renderer.mesh());
      bool with_wheels = true;
      if (kind.has_wheels) {
        const auto controller = kind.driven_body ? object.get_component_in_parent<engine::CarController>()
                                                 : object.get_component<engine::CarController>();
        with_wheels = !(controller && controller->wheel_count() > 0);
      }
      mesh_of_renderer = &mesh_for(kind, with_wheels);
      uv = uv_scale(kind, renderer.size());
      casts = kind.tiling == UvTiling::Stretch;
    }
    GpuMesh& mesh = *mesh_of_renderer;
    const auto at = place(glm::scale(worlds.of(object), renderer.size()), uv);
    if (!at) continue;

    const std::vector<std::shared_ptr<engine::Material>> materials = renderer.shared_materials();
    const auto material_for_slot = [&](int slot) -> std::shared_ptr<engine::Material> {
      if (materials.empty()) return default_material_;
      const auto& m =
          materials[static_cast<std::size_t>(std::min<int>(slot, static_cast<int>(materials.size()) - 1))];
      return m ? m : default_material_;
    };
    // Neighbouring slots that end up with the same material are drawn as one range.
    const auto& slots = mesh.slots();
    for (std::size_t i = 0; i < slots.size();) {
      const std::shared_ptr<engine::Material> material = material_for_slot(slots[i].slot);
      std::uint32_t count = slots[i].count;
      std::size_t j = i + 1;
      while (j < slots.size() && material_for_slot(slots[j].slot) == material) count += slots[j++].count;
      // Ground and road surfaces only receive shadows; casting them would shade themselves.
      add_draw(mesh, slots[i].first, count, material, *at, object.layer(), false, casts);
      i = j;
    }
  }

  // Roads: the roads of one layer that share their materials are one mesh, in world coordinates, built again
  // only when one of them changes shape or comes or goes.
  std::map<RoadGroupKey, std::vector<const engine::RoadRenderer*>> road_groups;
  for (const engine::Handle<engine::RoadRenderer>& handle : engine.find_components<engine::RoadRenderer>()) {
    const engine::RoadRenderer& road = *handle;
    if (!road.visible() || mask_) continue;
    RoadGroupKey key{road.object().layer(), {}};
    for (const auto& m : road.shared_materials()) key.second.push_back(m.get());
    road_groups[key].push_back(&road);
  }
  for (const auto& [key, group] : road_groups) {
    RoadMeshEntry& entry = roads_[key];
    std::vector<std::pair<const void*, std::uint64_t>> shapes;
    for (const engine::RoadRenderer* road : group) shapes.emplace_back(road, road->revision());
    if (!entry.mesh || entry.shapes != shapes) {
      std::vector<MeshData> parts;
      for (const engine::RoadRenderer* road : group) {
        const std::vector<glm::vec3> points(road->points().begin(), road->points().end());
        parts.push_back(
            build_road(points, RoadShape{road->width(), road->edge() == engine::RoadRenderer::Edge::Kerb}));
      }
      entry.mesh = std::make_unique<GpuMesh>(merge_by_slot(parts));
      entry.shapes = std::move(shapes);
    }
    entry.materials = group.front()->shared_materials();
    entry.used = true;
    const Placement at{glm::mat4(1.0f), glm::mat3(1.0f), glm::vec2(1.0f)};
    for (const MeshData::SlotRange& range : entry.mesh->slots()) {
      const std::size_t slot = static_cast<std::size_t>(range.slot);
      const std::shared_ptr<engine::Material> material =
          slot < entry.materials.size() && entry.materials[slot] ? entry.materials[slot] : default_material_;
      add_draw(*entry.mesh, range.first, range.count, material, at, key.first, range.slot == 2, false,
               range.slot == 0);
    }
  }

  // Wheels of simulated vehicles, at the poses the physics gives them.
  GpuMesh& wheel_mesh = mesh_for(wheel_kind(), true);
  for (const engine::Handle<engine::CarController>& handle :
       engine.find_components<engine::CarController>()) {
    const engine::CarController& car = *handle;
    if (!car.wheels_drawn || !in_mask(car.object())) continue;
    const int wheels = car.wheel_count();
    const float radius = std::max(car.wheel_radius, 0.01f);
    for (int i = 0; i < wheels; ++i) {
      glm::mat4 model =
          glm::translate(glm::mat4(1.0f), car.wheel_position(i)) * glm::mat4_cast(car.wheel_rotation(i));
      model = glm::scale(model, glm::vec3(radius * 0.8f, radius * 2.0f, radius * 2.0f));
      if (const auto at = place(model, glm::vec2(1.0f)))
        add_draw(wheel_mesh, 0, wheel_mesh.index_count(), tyre_material_, *at, car.object().layer());
    }
  }

  // Lights: directional ones first (the sun), then the brightest.
  std::vector<const engine::Light*> lights;
  std::vector<const engine::Light*> lamps;  // switched on after dark
  for (const engine::Handle<engine::Light>& handle : engine.find_components<engine::Light>())
    if (handle->lit()) (handle->night_only() ? lamps : lights).push_back(handle.get());
  std::stable_sort(lights.begin(), lights.end(), [](const engine::Light* a, const engine::Light* b) {
    const bool da = a->type() == engine::LightType::Directional,
               db = b->type() == engine::LightType::Directional;
    if (da != db) return da;
    return a->intensity() > b->intensity();
  });
  float direct = 0.0f;
  for (const engine::Light* light : lights) {
    if (static_cast<int>(scene.lights.size()) == kSceneLights) break;
    const engine::GameObject& o = light->object();
    LightData d;
    const glm::vec3 colour = light->colour() * light->intensity();
    d.colour = glm::vec4(colour, light->range());
    if (light->type() == engine::LightType::Directional) {
      d.position = glm::vec4(glm::normalize(o.forward()), 0.0f);
      direct += luminance(colour);
      if (scene.lights.empty()) {
        scene.sun_direction = -glm::vec3(d.position);
        scene.sun_colour = colour;
      }
    } else {
      d.position = glm::vec4(o.position(), 1.0f);
      if (light->type() == engine::LightType::Spot)
        d.spot = glm::vec4(glm::normalize(o.forward()), std::cos(glm::radians(light->spot_angle() * 0.5f)));
    }
    scene.lights.push_back(d);
  }

  // A main light as dim as moonlight makes it night: the light turns the blue of the moon, and the player's
  // vehicle lights the road ahead with its headlights.
  const bool has_sun = !scene.lights.empty() && scene.lights[0].position.w == 0.0f;
  if (has_sun) {
    scene.night = std::clamp((0.55f - luminance(scene.sun_colour)) / 0.3f, 0.0f, 1.0f);
    const glm::vec3 moon = glm::vec3(luminance(scene.sun_colour)) * glm::vec3(0.62f, 0.72f, 1.0f) * 1.3f;
    const glm::vec3 lit = glm::mix(scene.sun_colour, moon, scene.night);
    scene.lights[0].colour = glm::vec4(lit, scene.lights[0].colour.a);
    // The moon's faint shadows are not worth their pass: shadows are the sun's.
    scene.sun_casts = quality_ != engine::RenderQuality::Low && scene.night < 0.5f;
  }
  // After dark, the lamps nearest the main camera take the scene's free light places (at low quality the
  // lamps are not drawn, nor is their light).
  if (scene.night > 0.3f && quality_ != engine::RenderQuality::Low && !lamps.empty() &&
      static_cast<int>(scene.lights.size()) < kSceneLights) {
    glm::vec3 eye(0.0f);
    for (const engine::Handle<engine::Camera>& camera : engine::Camera::drawing_order(engine)) {
      const engine::ViewportRect& v = camera->viewport();
      if (v.width >= 0.99f && v.height >= 0.99f) eye = camera->object().position();
    }
    const auto nearer = [&](const engine::Light* a, const engine::Light* b) {
      return glm::distance(a->object().position(), eye) < glm::distance(b->object().position(), eye);
    };
    const std::size_t take =
        std::min(lamps.size(), static_cast<std::size_t>(kSceneLights) - scene.lights.size());
    std::partial_sort(lamps.begin(), lamps.begin() + static_cast<std::ptrdiff_t>(take), lamps.end(), nearer);
    for (std::size_t i = 0; i < take; ++i) {
      const engine::Light& lamp = *lamps[i];
      LightData d;
      d.colour = glm::vec4(lamp.colour() * lamp.intensity() * scene.night, lamp.range());
      d.position = glm::vec4(lamp.object().position(), 1.0f);
      scene.lights.push_back(d);
    }
  }
  if (scene.night > 0.3f) {
    if (auto* vehicles = engine.find_service<engine::VehicleRegistry>())
      if (const engine::Handle<engine::CarController> car = vehicles->player_vehicle();
          car && car->object().active_in_hierarchy()) {
        const engine::GameObject& o = car->object();
        glm::vec3 ahead = o.forward();
        ahead.y = 0.0f;
        if (glm::dot(ahead, ahead) > 1e-6f) {
          ahead = glm::normalize(ahead);
          const glm::vec3 side(ahead.z, 0.0f, -ahead.x);
          for (float s : {-0.8f, 0.8f}) {
            LightData beam;
            beam.position =
                glm::vec4(o.position() + ahead * 2.6f + side * s + glm::vec3(0.0f, 1.1f, 0.0f), 1.0f);
            beam.colour = glm::vec4(glm::vec3(1.0f, 0.9f, 0.72f) * 2.2f * scene.night, 55.0f);
            beam.spot = glm::vec4(glm::normalize(ahead - glm::vec3(0.0f, 0.12f, 0.0f)),
                                  std::cos(glm::radians(28.0f)));
            scene.lights.push_back(beam);
          }
        }
      }
  }
  if (auto* settings = engine.find_service<engine::RenderSettings>()) {
    scene.ambient = glm::vec3(settings->ambient_light());
    if (settings->fog())
      scene.fog = glm::vec4(glm::vec3(settings->fog_colour()), std::max(settings->fog_density(), 1e-6f));
    scene.skybox = settings->skybox();
  } else {
    scene.ambient = glm::vec3(engine::RenderSettings::kDefaultAmbient);
  }
  // At night the sky's light is the moon's too: the ambient keeps its strength as a dim blue, so the ground
  // and the buildings read as night while the headlights, lamps and windows stand out.
  scene.ambient = glm::mix(scene.ambient, glm::vec3(luminance(scene.ambient)) * glm::vec3(0.26f, 0.32f, 0.5f),
                           scene.night);
  scene.brightness = std::clamp(luminance(scene.ambient) * 1.5f + direct * 0.7f, 0.12f, 1.0f);

  // Pack the instances batch by batch, so each batch reads one contiguous run of the buffer.
  std::vector<float> packed;
  packed.reserve(scene.instances.size());
  std::vector<glm::vec4> packed_spheres;
  packed_spheres.reserve(scene.spheres.size());
  const auto move_instance = [&](std::size_t index) {
    const std::size_t at = packed.size() / kInstanceFloats;
    packed.insert(packed.end(),
                  scene.instances.begin() + static_cast<std::ptrdiff_t>(index * kInstanceFloats),
                  scene.instances.begin() + static_cast<std::ptrdiff_t>((index + 1) * kInstanceFloats));
    packed_spheres.push_back(scene.spheres[index]);
    return at;
  };
  for (Batch& b : scene.opaque) {
    b.first_instance = packed.size() / kInstanceFloats;
    for (std::size_t index : b.instances) move_instance(index);
  }
  for (Transparent& t : scene.transparent) t.instance = move_instance(t.instance);
  scene.instances = std::move(packed);
  scene.spheres = std::move(packed_spheres);
}

template <typename Wanted>
void SceneRenderer::select(const FrameScene& scene, const ViewVolume& volume, const Wanted& wanted,
                           std::vector<Draw>& draws) {
  draws.clear();
  view_instances_.clear();
  struct Run {
    std::uint32_t first, end;  // indices
    Bounds bounds;
  };
  std::vector<Run> runs;
  for (const Batch& b : scene.opaque) {
    if (!wanted(b)) continue;
    const std::vector<MeshChunk>& chunks = b.mesh->chunks();
    if (!chunks.empty() && b.instances.size() == 1) {
      // One instance of a chunked mesh: the runs of its chunks in view.
      const glm::mat4 model = glm::make_mat4(&scene.instances[b.first_instance * kInstanceFloats]);
      const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                    glm::length(glm::vec3(model[2]))});
      runs.clear();
      const std::uint32_t end = b.first + b.count;
      auto chunk = std::lower_bound(chunks.begin(), chunks.end(), b.first,
                                    [](const MeshChunk& c, std::uint32_t at) { return c.first < at; });
      for (; chunk != chunks.end() && chunk->first + chunk->count <= end; ++chunk) {
        const glm::vec3 centre(model * glm::vec4(chunk->centre, 1.0f));
        const float radius = chunk->radius * scale;
        if (!volume.sees(centre, radius)) continue;
        if (runs.empty() || chunk->first - runs.back().end > kRunGap)
          runs.push_back({chunk->first, chunk->first, Bounds{}});
        runs.back().end = chunk->first + chunk->count;
        runs.back().bounds.add(centre, radius);
      }
      while (runs.size() > kMostRuns) {
        std::size_t join = 0;
        for (std::size_t i = 1; i + 1 < runs.size(); ++i)
          if (runs[i + 1].first - runs[i].end < runs[join + 1].first - runs[join].end) join = i;
        runs[join].end = runs[join + 1].end;
        runs[join].bounds.add(runs[join + 1].bounds);
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(join) + 1);
      }
      for (std::size_t i = 0; i < runs.size(); ++i) {
        draws.push_back({&b, runs[i].first, runs[i].end - runs[i].first, b.first_instance, 1, false, i == 0,
                         runs[i].bounds});
      }
      continue;
    }
    std::size_t seen = 0;
    Bounds bounds;
    for (std::size_t k = 0; k < b.instances.size(); ++k) {
      const glm::vec4& sphere = scene.spheres[b.first_instance + k];
      if (!volume.sees(glm::vec3(sphere), sphere.w)) continue;
      ++seen;
      bounds.add(glm::vec3(sphere), sphere.w);
    }
    if (seen == 0) continue;
    if (seen == b.instances.size()) {
      draws.push_back(
          {&b, b.first, b.count, b.first_instance, static_cast<GLsizei>(seen), false, true, bounds});
      continue;
    }
    const std::size_t first = view_instances_.size() / kInstanceFloats;
    for (std::size_t k = 0; k < b.instances.size(); ++k) {
      const glm::vec4& sphere = scene.spheres[b.first_instance + k];
      if (!volume.sees(glm::vec3(sphere), sphere.w)) continue;
      const auto at =
          scene.instances.begin() +
          static_cast<std::ptrdiff_t>((b.first_instance + k) * static_cast<std::size_t>(kInstanceFloats));
      view_instances_.insert(view_instances_.end(), at, at + kInstanceFloats);
    }
    draws.push_back({&b, b.first, b.count, first, static_cast<GLsizei>(seen), true, true, bounds});
  }
  if (!view_instances_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, view_instance_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(view_instances_.size() * sizeof(float)),
                 view_instances_.data(), GL_STREAM_DRAW);
  }
}

void SceneRenderer::point_instances(std::size_t first_instance, GLuint buffer) {
  const GLsizei stride = kInstanceFloats * sizeof(float);
  const std::size_t base = first_instance * static_cast<std::size_t>(stride);
  glBindBuffer(GL_ARRAY_BUFFER, buffer ? buffer : instance_buffer_);
  for (int column = 0; column < 4; ++column) {
    const GLuint location = static_cast<GLuint>(4 + column);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(
        location, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(base + static_cast<std::size_t>(column) * 4 * sizeof(float)));
    glVertexAttribDivisor(location, 1);
  }
  for (int column = 0; column < 3; ++column) {
    const GLuint location = static_cast<GLuint>(8 + column);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(
        location, 3, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(base + (16 + static_cast<std::size_t>(column) * 3) * sizeof(float)));
    glVertexAttribDivisor(location, 1);
  }
  glEnableVertexAttribArray(11);
  glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + 25 * sizeof(float)));
  glVertexAttribDivisor(11, 1);
  glEnableVertexAttribArray(12);
  glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + 28 * sizeof(float)));
  glVertexAttribDivisor(12, 1);
}

bool SceneRenderer::bind_material(const engine::Material* material) {
  const engine::Material& m = material ? *material : *default_material_;
  const glm::vec2 scale = m.texture_scale(engine::Material::kMainTexture);
  const glm::vec2 offset = m.texture_offset(engine::Material::kMainTexture);
  glUniform4f(lit_at_.uv_transform, scale.x, scale.y, offset.x, offset.y);
  const bool lit = !unlit(m);
  glUniform1f(lit_at_.unlit, lit ? 0.0f : 1.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.get(m.main_texture()));
  return lit;
}

const GlProgram& SceneRenderer::sky_for(float night) const {
  return *skies_[night <= 0.0f ? 0 : night >= 1.0f ? 2 : 1];
}

void SceneRenderer::find_sky(const FrameScene& scene, const std::vector<Draw>& draws,
                             const engine::Camera& camera, const glm::mat4& view_projection,
                             int viewport_height) {
  sky_corners_.clear();
  const auto piece = [&](float x0, float x1, float y0, float y1) {
    if (y1 <= y0) return;
    sky_corners_.insert(sky_corners_.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
  };
  // The largest top face of a plain box the camera looks down on (the level's ground).
  const glm::vec3 eye = camera.object().position();
  const glm::vec3 forward = camera.object().forward();
  std::optional<std::array<glm::vec3, 4>> face;
  float largest = 0.0f;
  for (const Draw& d : draws) {
    if (!d.batch->plain_box) continue;
    const std::vector<float>& from = d.own_instances ? view_instances_ : scene.instances;
    for (GLsizei k = 0; k < d.instances; ++k) {
      const std::size_t at = (d.first_instance + static_cast<std::size_t>(k)) * kInstanceFloats;
      if (at + 16 > from.size()) break;
      const glm::mat4 model = glm::make_mat4(&from[at]);
      // A mirrored box's faces turn inside out: culled from outside.
      if (glm::determinant(glm::mat3(model)) <= 0.0f) continue;
      std::array<glm::vec3, 4> corners;
      const glm::vec2 square[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
      for (int i = 0; i < 4; ++i)
        corners[i] = glm::vec3(model * glm::vec4(square[i].x, 0.5f, square[i].y, 1.0f));
      const glm::vec3 normal = glm::cross(corners[3] - corners[0], corners[1] - corners[0]);
      const float area = glm::length(normal);
      // Seen from above its top: the face is drawn, not culled.
      const bool faces_camera = camera.orthographic() ? glm::dot(forward, normal) < 0.0f
                                                      : glm::dot(eye - corners[0], normal) > 0.0f;
      if (area > largest && faces_camera) {
        largest = area;
        face = corners;
      }
    }
  }
  constexpr int kStrips = 32;
  if (!face) {
    piece(-1.0f, 1.0f, -1.0f, 1.0f);
    return;
  }
  // The face in clip space, cut where it passes the near plane and just short of the far one (where its
  // depth could round to the sky's), then on screen: a convex polygon.
  std::vector<glm::vec4> polygon;
  for (const glm::vec3& c : *face) polygon.push_back(view_projection * glm::vec4(c, 1.0f));
  const auto cut = [&](const glm::vec4& plane) {
    std::vector<glm::vec4> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const glm::vec4& a = polygon[i];
      const glm::vec4& b = polygon[(i + 1) % polygon.size()];
      const float da = glm::dot(plane, a), db = glm::dot(plane, b);
      if (da >= 0.0f) kept.push_back(a);
      if ((da >= 0.0f) != (db >= 0.0f)) kept.push_back(a + (b - a) * (da / (da - db)));
    }
    polygon = std::move(kept);
  };
  cut(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));           // z >= -w
  cut(glm::vec4(0.0f, 0.0f, -1.0f, 1.0f - 1e-5f));  // z <= (1 - 1e-5) w
  std::vector<glm::vec2> screen;
  for (const glm::vec4& p : polygon)
    if (p.w > 1e-6f) screen.emplace_back(glm::vec2(p) / p.w);
  if (screen.size() < 3) {
    piece(-1.0f, 1.0f, -1.0f, 1.0f);
    return;
  }
  // What the polygon covers along the vertical line at x: nothing, or low to high.
  const auto span = [&](float x) -> std::optional<glm::vec2> {
    std::optional<glm::vec2> out;
    const auto add = [&](float y) {
      out = out ? glm::vec2(std::min(out->x, y), std::max(out->y, y)) : glm::vec2(y);
    };
    for (std::size_t i = 0; i < screen.size(); ++i) {
      const glm::vec2& a = screen[i];
      const glm::vec2& b = screen[(i + 1) % screen.size()];
      if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
      if (a.x == b.x) {
        add(a.y);
        add(b.y);
      } else {
        add(a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x));
      }
    }
    return out;
  };
  // In each vertical strip the polygon, being convex, covers at least what it covers at both edges; a few
  // pixels of that are left to the sky, for the samples along its border.
  const float margin = 6.0f / static_cast<float>(std::max(viewport_height, 1));
  for (int i = 0; i < kStrips; ++i) {
    const float x0 = -1.0f + 2.0f * static_cast<float>(i) / kStrips;
    const float x1 = i + 1 == kStrips ? 1.0f : -1.0f + 2.0f * static_cast<float>(i + 1) / kStrips;
    const std::optional<glm::vec2> left = span(x0), right = span(x1);
    const float low = left && right ? std::max(left->x, right->x) + margin : 1.0f;
    const float high = left && right ? std::min(left->y, right->y) - margin : 1.0f;
    if (low >= high) {
      piece(x0, x1, -1.0f, 1.0f);
      continue;
    }
    piece(x0, x1, -1.0f, std::min(low, 1.0f));
    piece(x0, x1, std::max(high, -1.0f), 1.0f);
  }
}

void SceneRenderer::draw_sky(const engine::Camera& camera, const glm::mat4& view_projection,
                             const FrameScene& scene, FrameStats& stats) {
  const engine::Material& sky = *scene.skybox;
  // A sky texture tints the gradient with its colour (content names sky textures by the look they want).
  const glm::vec3 tint = glm::vec3(sky.colour()) * glm::vec3(sky.main_texture().colour());
  const float exposure = sky.has_float("_Exposure") ? std::max(sky.get_float("_Exposure"), 0.0f) : 1.0f;
  const GlProgram& program = sky_for(scene.night);
  program.use();
  glUniformMatrix4fv(program.uniform("u_inverse_view_projection"), 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(view_projection)));
  glUniform3fv(program.uniform("u_camera"), 1, glm::value_ptr(camera.object().position()));
  const glm::vec3 zenith = glm::vec3(0.22f, 0.42f, 0.78f) * tint;
  const glm::vec3 horizon = glm::vec3(0.72f, 0.8f, 0.9f) * tint;
  const glm::vec3 ground = glm::vec3(0.34f, 0.32f, 0.3f) * tint;
  glUniform3fv(program.uniform("u_zenith"), 1, glm::value_ptr(zenith));
  glUniform3fv(program.uniform("u_horizon"), 1, glm::value_ptr(horizon));
  glUniform3fv(program.uniform("u_ground"), 1, glm::value_ptr(ground));
  const glm::vec3 hills = glm::vec3(0.3f, 0.42f, 0.32f) * tint;
  glUniform3fv(program.uniform("u_hills"), 1, glm::value_ptr(hills));
  glUniform3fv(program.uniform("u_sun_direction"), 1, glm::value_ptr(glm::normalize(scene.sun_direction)));
  glUniform3fv(program.uniform("u_sun_colour"), 1, glm::value_ptr(scene.sun_colour));
  glUniform4fv(program.uniform("u_fog"), 1, glm::value_ptr(scene.fog));
  glUniform1f(program.uniform("u_exposure"), exposure);
  glUniform1f(program.uniform("u_night"), scene.night);
  // Drawn after the opaque scene at the far plane, so the depth test leaves the sky only the pixels nothing
  // covers. A multisampled target on a software rasteriser shades whatever it rasterises, passed or not:
  // so the pieces leave out what the ground covers (find_sky).
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(sky_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sky_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sky_corners_.size() * sizeof(glm::vec2)),
               sky_corners_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sky_corners_.size()));
  stats.add_draw(static_cast<std::int64_t>(sky_corners_.size() / 3));
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::draw_camera(engine::Engine& engine, const engine::Camera& camera, const FrameScene& scene,
                                int width, int height, FrameStats& stats) {
  const glm::ivec4 rect = pixel_rect(camera.viewport(), width, height);
  const int x = rect.x, y = rect.y, w = rect.z, h = rect.w;
  if (w <= 0 || h <= 0) return;
  // Only the rows the picture shows: the clears, the scene and the sky.
  const int shown_from = std::max(y, rows_.x), shown_to = std::min(y + h, rows_.y);
  if (shown_to <= shown_from) return;
  ++stats.cameras;
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, shown_from, w, shown_to - shown_from);

  const glm::mat4 view_projection =
      projection_matrix(camera, static_cast<float>(w) / static_cast<float>(h)) * view_matrix(camera);
  const bool sky = camera.clear() == engine::CameraClear::Skybox && scene.skybox;
  if (mask_) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clear() == engine::CameraClear::DepthOnly || sky) {
    // The sky, drawn after the opaque scene, fills every sample that the scene leaves: what it leaves out
    // (find_sky) the ground's top face covers. A colour clear would write all the samples once more.
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    const glm::vec4& c = camera.clear_colour();
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  lit_->use();
  glUniformMatrix4fv(lit_at_.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform3fv(lit_at_.camera, 1, glm::value_ptr(camera.object().position()));
  glUniform3fv(lit_at_.ambient, 1, glm::value_ptr(scene.ambient));
  glUniform4fv(lit_at_.fog, 1, glm::value_ptr(scene.fog));
  glUniform1f(lit_at_.mask, mask_ ? 1.0f : 0.0f);
  glUniform1i(lit_at_.texture, 0);
  glUniform1i(lit_at_.shadow_map, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_);
  glActiveTexture(GL_TEXTURE0);
  glUniformMatrix4fv(lit_at_.shadow_matrix, 1, GL_FALSE, glm::value_ptr(shadow_matrix_));
  glUniform2f(lit_at_.shadow, scene.sun_casts && shadow_size_ > 0 ? 1.0f : 0.0f,
              1.0f / static_cast<float>(std::max(shadow_size_, 1)));
  const ViewVolume volume(view_projection, camera.object().position(), scene.fog.a);
  // Each draw is shaded with the lights that reach it: the directional ones and the lamps and beams whose
  // range comes into its bounds (the shader's light loop stops at the count). The order of the scene's
  // lights is kept, so a shadow-casting sun stays the first. Unlit draws get none.
  std::vector<const LightData*> in_view;
  for (const LightData& l : scene.lights)
    if (l.position.w == 0.0f || volume.sees(glm::vec3(l.position), l.colour.a)) in_view.push_back(&l);
  const auto reaching = [&](const Bounds& bounds) {
    std::uint32_t lights = 0;
    for (std::size_t i = 0; i < in_view.size(); ++i)
      if (in_view[i]->position.w == 0.0f ||
          bounds.reached_by(glm::vec3(in_view[i]->position), in_view[i]->colour.a))
        lights |= 1U << i;
    return lights;
  };
  std::optional<std::uint32_t> lights_set;
  const auto set_lights = [&](std::uint32_t lights) {
    if (lights_set == lights) return;
    lights_set = lights;
    glm::vec4 positions[kMaxLights], colours[kMaxLights], spots[kMaxLights];
    int count = 0;
    for (std::size_t i = 0; i < in_view.size(); ++i)
      if ((lights >> i) & 1U) {
        positions[count] = in_view[i]->position;
        colours[count] = in_view[i]->colour;
        spots[count] = in_view[i]->spot;
        ++count;
      }
    glUniform1i(lit_at_.light_count, count);
    if (count == 0) return;
    glUniform4fv(lit_at_.light_position, count, glm::value_ptr(positions[0]));
    glUniform4fv(lit_at_.light_colour, count, glm::value_ptr(colours[0]));
    glUniform4fv(lit_at_.light_spot, count, glm::value_ptr(spots[0]));
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the z flip of the view mirrors the winding
  glDisable(GL_BLEND);
  std::vector<Draw> draws;
  select(
      scene, volume, [&](const Batch& b) { return camera.draws_layer(b.layer); }, draws);
  for (const Draw& d : draws) {
    const Batch& b = *d.batch;
    if (b.decal) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -4.0f);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    const bool lit = bind_material(b.material.get()) && !b.glow;
    if (!lit) glUniform1f(lit_at_.unlit, 1.0f);
    set_lights(lit ? reaching(d.bounds) : 0U);
    glBindVertexArray(b.mesh->vertex_array());
    point_instances(d.first_instance, d.own_instances ? view_instance_buffer_ : 0);
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(d.first) * sizeof(std::uint32_t)),
        d.instances);
    stats.add_draw(static_cast<std::int64_t>(d.count / 3) * d.instances);
    if (d.counted) stats.instances += d.instances;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);

  if (mask_) {
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    return;
  }
  if (sky) {
    find_sky(scene, draws, camera, view_projection, h);
    if (!sky_corners_.empty()) draw_sky(camera, view_projection, scene, stats);
  }
  draw_lines(engine, camera, view_projection, scene, stats);

  if (!scene.transparent.empty()) {
    lit_->use();
    const glm::vec3 eye = camera.object().position();
    std::vector<const Transparent*> order;
    for (const Transparent& t : scene.transparent) {
      const glm::vec4& sphere = scene.spheres[t.instance];
      if (camera.draws_layer(t.layer) && volume.sees(glm::vec3(sphere), sphere.w)) order.push_back(&t);
    }
    std::stable_sort(order.begin(), order.end(), [&](const Transparent* a, const Transparent* b) {
      return glm::distance(a->centre, eye) > glm::distance(b->centre, eye);
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Transparent* t : order) {
      const glm::vec4& sphere = scene.spheres[t->instance];
      Bounds bounds;
      bounds.add(glm::vec3(sphere), sphere.w);
      set_lights(bind_material(t->material.get()) ? reaching(bounds) : 0U);
      glBindVertexArray(t->mesh->vertex_array());
      point_instances(t->instance);
      glDrawElementsInstanced(
          GL_TRIANGLES, static_cast<GLsizei>(t->count), GL_UNSIGNED_INT,
          reinterpret_cast<const void*>(static_cast<std::size_t>(t->first) * sizeof(std::uint32_t)), 1);
      stats.add_draw(t->count / 3);
      ++stats.instances;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  draw_particles(engine, camera, view_projection, scene, h, stats);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
}

void SceneRenderer::draw_lines(engine::Engine& engine, const engine::Camera& camera,
                               const glm::mat4& view_projection, const FrameScene& scene, FrameStats& stats) {
  stream_vertices_.clear();
  stream_index_data_.clear();
  const glm::vec3 eye = camera.object().position();
  const glm::vec3 forward = camera.object().forward();
  WorldMatrices worlds;
  for (const engine::Handle<engine::LineRenderer>& handle : engine.find_components<engine::LineRenderer>()) {
    const engine::LineRenderer& line = *handle;
    if (!line.visible() || line.width() <= 0.0f || !camera.draws_layer(line.object().layer())) continue;
    const glm::mat4& world = worlds.of(line.object());
    std::vector<glm::vec3> points = line.positions();
    if (!line.use_world_space())
      for (glm::vec3& p : points) p = glm::vec3(world * glm::vec4(p, 1.0f));
    const glm::vec4 colour = line.colour();
    const float half = line.width() * 0.5f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const glm::vec3 a = points[i], b = points[i + 1];
      const glm::vec3 along = b - a;
      if (glm::dot(along, along) < 1e-12f) continue;
      // The strip faces the camera: its side is across the segment and across the line of sight.
      const glm::vec3 sight = camera.orthographic() ? forward : (a + b) * 0.5f - eye;
      glm::vec3 side = glm::cross(along, sight);
      if (glm::dot(side, side) < 1e-12f) continue;
      side = glm::normalize(side) * half;
      const std::uint32_t base = static_cast<std::uint32_t>(stream_vertices_.size() / kStreamFloats);
      for (const glm::vec3& p : {a - side, a + side, b + side, b - side})
        stream_vertices_.insert(stream_vertices_.end(),
                                {p.x, p.y, p.z, 0.0f, 0.0f, colour.r, colour.g, colour.b, colour.a, 0.0f});
      stream_index_data_.insert(stream_index_data_.end(),
                                {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  if (stream_index_data_.empty()) return;
  flat_->use();
  glUniformMatrix4fv(flat_->uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform3fv(flat_->uniform("u_camera"), 1, glm::value_ptr(eye));
  glUniform4fv(flat_->uniform("u_fog"), 1, glm::value_ptr(scene.fog));
  glUniform1f(flat_->uniform("u_brightness"), 1.0f);
  glBindVertexArray(stream_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_vertices_.size() * sizeof(float)),
               stream_vertices_.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(stream_index_data_.size() * sizeof(std::uint32_t)),
               stream_index_data_.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Lines lie on the road: pull them towards the camera a little so they win the depth test against it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -8.0f);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(stream_index_data_.size()), GL_UNSIGNED_INT, nullptr);
  stats.add_draw(static_cast<std::int64_t>(stream_index_data_.size() / 3));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::draw_particles(engine::Engine& engine, const engine::Camera& camera,
                                   const glm::mat4& view_projection, const FrameScene& scene,
                                   int viewport_height, FrameStats& stats) {
  const engine::GameObject& eye_object = camera.object();
  const glm::vec3 eye = eye_object.position();
  // Metres one pixel spans: per metre of distance for a perspective view, flat for an orthographic one.
  const float pixel = camera.orthographic() ? 2.0f * camera.orthographic_size() /
                                                  static_cast<float>(std::max(viewport_height, 1))
                                            : 2.0f * std::tan(glm::radians(camera.field_of_view()) * 0.5f) /
                                                  static_cast<float>(std::max(viewport_height, 1));
  const auto min_half = [&](const glm::vec3& at) {
    return 0.6f * pixel * (camera.orthographic() ? 1.0f : glm::distance(at, eye));
  };
  const glm::vec3 right = eye_object.right();
  const glm::vec3 up = eye_object.up();
  // Two passes: blended particles, then glowing ones added on top.
  std::vector<float> glow_vertices;
  std::vector<std::uint32_t> glow_indices;
  stream_vertices_.clear();
  stream_index_data_.clear();
  int count = 0;
  for (const engine::Handle<engine::ParticleEmitter>& handle :
       engine.find_components<engine::ParticleEmitter>()) {
    const engine::ParticleEmitter& emitter = *handle;
    if (!emitter.is_active_and_enabled() || emitter.particles().empty() ||
        !camera.draws_layer(emitter.object().layer()))
      continue;
    const std::string kind = lower(emitter.kind());
    SpriteMode mode = SpriteMode::Soft;
    if (contains_any(kind, {"rain", "drizzle", "storm"}))
      mode = SpriteMode::Streak;
    else if (contains_any(kind, {"firework", "spark", "glow", "finish", "star"}))
      mode = SpriteMode::Glow;
    else if (contains_any(kind, {"chip", "debris", "wood", "confetti", "leaf", "leaves"}))
      mode = SpriteMode::Flat;
    const bool fades = mode != SpriteMode::Streak;
    std::vector<float>& vertices = mode == SpriteMode::Glow ? glow_vertices : stream_vertices_;
    std::vector<std::uint32_t>& indices = mode == SpriteMode::Glow ? glow_indices : stream_index_data_;
    for (const engine::Particle& p : emitter.particles()) {
      glm::vec4 colour = p.colour;
      if (fades && p.lifetime > 0.0f) colour.a *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
      const float half = std::max(p.size * 0.5f, min_half(p.position));
      glm::vec3 corners[4];
      if (mode == SpriteMode::Streak) {
        // A streak from the drop back along its fall, facing the camera.
        glm::vec3 tail = -p.velocity * 0.06f;
        if (glm::dot(tail, tail) < 1e-6f) tail = glm::vec3(0.0f, half * 8.0f, 0.0f);
        glm::vec3 side = glm::cross(tail, p.position - eye);
        side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) * half : right * half;
        corners[0] = p.position + tail - side;
        corners[1] = p.position + tail + side;
        corners[2] = p.position + side;
        corners[3] = p.position - side;
      } else {
        corners[0] = p.position - right * half - up * half;
        corners[1] = p.position + right * half - up * half;
        corners[2] = p.position + right * half + up * half;
        corners[3] = p.position - right * half + up * half;
      }
      static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      const std::uint32_t base = static_cast<std::uint32_t>(vertices.size() / kStreamFloats);
      for (int c = 0; c < 4; ++c) {
        const glm::vec3& q = corners[c];
        // A streak's v runs from 0 at the tail to 1 at the drop.
        const float v = mode == SpriteMode::Streak ? (c < 2 ? 0.0f : 1.0f) : kUv[c][1];
        vertices.insert(vertices.end(), {q.x, q.y, q.z, kUv[c][0], v, colour.r, colour.g, colour.b, colour.a,
                                         static_cast<float>(mode)});
      }
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      ++count;
    }
  }
  stats.particles += count;
  if (count == 0) return;

  flat_->use();
  glUniformMatrix4fv(flat_->uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform3fv(flat_->uniform("u_camera"), 1, glm::value_ptr(eye));
  glUniform4fv(flat_->uniform("u_fog"), 1, glm::value_ptr(scene.fog));
  glUniform1f(flat_->uniform("u_brightness"), scene.brightness);
  glBindVertexArray(stream_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_buffer_);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  const auto draw = [&](const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices) {
    if (indices.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    stats.add_draw(static_cast<std::int64_t>(indices.size() / 3));
  };
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draw(stream_vertices_, stream_index_data_);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  draw(glow_vertices, glow_indices);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::draw_shadow_map(engine::Engine& engine, FrameScene& scene, FrameStats& stats) {
  // The picture's own framebuffer, bound again at the end.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  // About 6 cm a texel at high, which the compare filter softens into the same edges as a finer map.
  const int size = quality_ == engine::RenderQuality::High ? 1536 : 1024;
  if (size != shadow_size_) {
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadow_size_ = size;
  }
  // Around the point the last full-screen camera looks at, a little ahead of it on the ground.
  const engine::Camera* main = nullptr;
  for (const engine::Handle<engine::Camera>& camera : engine::Camera::drawing_order(engine)) {
    const engine::ViewportRect& v = camera->viewport();
    if (v.width >= 0.99f && v.height >= 0.99f) main = camera.get();
  }
  if (!main) {
    scene.sun_casts = false;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return;
  }
  const float radius = quality_ == engine::RenderQuality::High ? 45.0f : 35.0f;
  glm::vec3 ahead = main->object().forward();
  ahead.y = 0.0f;
  ahead = glm::dot(ahead, ahead) > 1e-6f ? glm::normalize(ahead) : glm::vec3(0.0f, 0.0f, 1.0f);
  glm::vec3 centre = main->object().position() + ahead * radius * 0.7f;
  centre.y = 0.0f;
  const glm::vec3 towards_sun = glm::normalize(scene.sun_direction);
  const glm::vec3 up =
      std::abs(towards_sun.y) > 0.95f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  glm::mat4 view = glm::lookAt(centre + towards_sun * 150.0f, centre, up);
  // Snapped to whole texels, so the shadows' edges do not crawl as the camera moves.
  const float texel = 2.0f * radius / static_cast<float>(size);
  glm::vec4 origin = view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  view = glm::translate(glm::mat4(1.0f), glm::vec3(std::round(origin.x / texel) * texel - origin.x,
                                                   std::round(origin.y / texel) * texel - origin.y, 0.0f)) *
         view;
  const glm::mat4 light = glm::ortho(-radius, radius, -radius, radius, 1.0f, 320.0f) * view;
  const glm::mat4 to_texture =
      glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  shadow_matrix_ = to_texture * light;

  glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  shadow_->use();
  glUniformMatrix4fv(shadow_->uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(light));
  // Only the casters that reach into the map's box are drawn: the level's far parts cost the shadow pass
  // nothing.
  std::vector<Draw> draws;
  select(
      scene, ViewVolume(light, centre, 0.0f),
      [&](const Batch& b) { return b.casts_shadow && main->draws_layer(b.layer); }, draws);
  for (const Draw& d : draws) {
    glBindVertexArray(d.batch->mesh->vertex_array());
    point_instances(d.first_instance, d.own_instances ? view_instance_buffer_ : 0);
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(d.first) * sizeof(std::uint32_t)),
        d.instances);
    stats.add_draw(static_cast<std::int64_t>(d.count / 3) * d.instances);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void SceneRenderer::render(engine::Engine& engine, int width, int height, FrameStats& stats,
                           glm::ivec2 rows) {
  rows_ = glm::clamp(rows, 0, height);
  if (rows_.y <= rows_.x) return;
  // An engine that never set its quality draws at the default one, not at the last engine's.
  const auto* quality = engine.find_service<engine::GraphicsQuality>();
  quality_ = quality ? quality->quality() : engine::RenderQuality::High;
  FrameScene scene;
  gather(engine, scene);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.instances.size() * sizeof(float)),
               scene.instances.empty() ? nullptr : scene.instances.data(), GL_STREAM_DRAW);
  if (scene.sun_casts && !mask_) draw_shadow_map(engine, scene, stats);

  const std::vector<engine::Handle<engine::Camera>> cameras = engine::Camera::drawing_order(engine);
  std::vector<const engine::Camera*> drawn;
  for (std::size_t i = 0; i < cameras.size(); ++i)
    if (!hidden_by_later(cameras, i, width, height)) drawn.push_back(cameras[i].get());
  // Black where no camera draws; a first camera that clears the whole picture itself makes this unneeded.
  const bool covered =
      !drawn.empty() && drawn.front()->clear() != engine::CameraClear::DepthOnly &&
      pixel_rect(drawn.front()->viewport(), width, height) == glm::ivec4(0, 0, width, height);
  if (!covered) {
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, rows_.x, width, rows_.y - rows_.x);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  if (mask_) {
    // Through the main camera alone: the last one that fills the picture.
    const auto main = std::find_if(drawn.rbegin(), drawn.rend(), [&](const engine::Camera* c) {
      return pixel_rect(c->viewport(), width, height) == glm::ivec4(0, 0, width, height);
    });
    drawn = main == drawn.rend() ? std::vector<const engine::Camera*>{} : std::vector{*main};
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const engine::Camera* camera : drawn) draw_camera(engine, *camera, scene, width, height, stats);
  textures_.end_frame();
  // Meshes of part models that only this cache still holds are let go.
  std::erase_if(part_meshes_, [](const auto& entry) { return entry.second.model.use_count() == 1; });
  // Meshes of roads that are gone (their scene was unloaded) are let go.
  for (auto it = roads_.begin(); it != roads_.end();) {
    if (!it->second.used)
      it = roads_.erase(it);
    else
      (it++)->second.used = false;
  }
}

double SceneRenderer::overdraw(engine::Engine& engine, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  glDisable(GL_SCISSOR_TEST);
  glClearStencil(0);
  glStencilMask(0xFF);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);  // with the depth test off (the sky), every fragment counts
  FrameStats ignored;
  render(engine, width, height, ignored);

  // The counts into the red channel, bit by bit: where bit b of the stencil is set, 2^b / 255 is added.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  fill_->use();
  glBindVertexArray(fill_vao_);
  for (int bit = 0; bit < 8; ++bit) {
    glStencilFunc(GL_EQUAL, 1 << bit, static_cast<GLuint>(1 << bit));
    glUniform4f(fill_->uniform("u_colour"), static_cast<float>(1 << bit) / 255.0f, 0.0f, 0.0f, 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glEnable(GL_DEPTH_TEST);

  std::vector<std::uint8_t> counts(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, counts.data());
  std::uint64_t fragments = 0;
  for (std::size_t i = 0; i < counts.size(); i += 4) fragments += counts[i];
  return static_cast<double>(fragments) / (static_cast<double>(width) * static_cast<double>(height));
}

bool SceneRenderer::in_mask(const engine::GameObject& object) const {
  if (!mask_) return true;
  for (const engine::GameObject* o = &object; o; o = o->parent())
    if (o == mask_) return true;
  return false;
}

void SceneRenderer::render_mask(engine::Engine& engine, const engine::GameObject& subject, int width,
                                int height) {
  mask_ = &subject;
  FrameStats ignored;
  try {
    render(engine, width, height, ignored);
  } catch (...) {
    mask_ = nullptr;
    throw;
  }
  mask_ = nullptr;
}

}  // namespace presenter
