#pragma once
// Draws the 3D scene of an engine: every camera in drawing order into its viewport, with the sky, the
// renderers' procedural meshes lit by the scene's lights and ambient colour, fog, vehicle wheels at their
// simulated poses, line renderers and particles.
//
// Cost: renderers that share a mesh kind and a texture are drawn together as one instanced call (each
// instance carries its material's colour and gloss), so a scene's draw calls grow with its distinct (kind,
// texture) pairs, not with its objects. The roads of a layer that share their materials are one mesh. A
// camera whose whole viewport a later camera clears is not drawn. Transparent materials (alpha below 1, or a
// "transparent"/"fade" shader) are drawn one by one, far to near.
//
// Each camera, and the shadow map, draws only what its view takes in: the instances whose bounding spheres
// reach into it (and, in fog, come nearer than where the fog covers everything), and of a chunked mesh (a
// level's roads and buildings) only the runs of chunks it sees.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/GraphicsQuality.h"
#include "presenter/FrameStats.h"
#include "presenter/Gl.h"
#include "presenter/GlProgram.h"
#include "presenter/GpuMesh.h"
#include "presenter/TextureCache.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
class Material;
class PartModel;
}  // namespace engine

namespace presenter {

struct MeshKind;

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into the bound framebuffer of width x height pixels. With no camera the picture is cleared to
  // black. `rows` (from the bottom: first, end) limits the drawing to the rows the picture shows, when
  // something opaque is drawn over the others later; the rows outside are left as they were.
  void render(engine::Engine& engine, int width, int height, FrameStats& stats, glm::ivec2 rows);
  void render(engine::Engine& engine, int width, int height, FrameStats& stats) {
    render(engine, width, height, stats, {0, height});
  }

  // Fragments shaded per pixel when the scene is drawn as render() draws it: it is drawn once more into the
  // bound framebuffer (which needs a stencil buffer) with every fragment that passes the depth test counted
  // in the stencil, up to 255 a pixel; the counts are then read back. Leaves the counts' picture behind.
  double overdraw(engine::Engine& engine, int width, int height);

  // World-to-clip transform of a camera for a viewport of this aspect ratio (width / height). The engine is
  // left-handed (z forward); the view flips z into the right-handed eye space the projection expects.
  // `subject` and what hangs under it, alone, white on black, through the main camera (the last one that
  // fills the picture): where on screen the thing a frame is about is, without anything in front of it.
  void render_mask(engine::Engine& engine, const engine::GameObject& subject, int width, int height);

  static glm::mat4 view_matrix(const engine::Camera& camera);
  static glm::mat4 projection_matrix(const engine::Camera& camera, float aspect);

 private:
  struct Instance;
  struct Batch;
  struct Transparent;
  struct LightData;
  struct FrameScene;
  struct Draw;
  struct Bounds;
  class ViewVolume;

  GpuMesh& mesh_for(const MeshKind& kind, bool with_wheels);
  GpuMesh& mesh_for(const std::shared_ptr<const engine::PartModel>& model);
  void gather(engine::Engine& engine, FrameScene& scene);
  void draw_camera(engine::Engine& engine, const engine::Camera& camera, const FrameScene& scene, int width,
                   int height, FrameStats& stats);
  // The sky over the pieces of the viewport in sky_corners_.
  void draw_sky(const engine::Camera& camera, const glm::mat4& view_projection, const FrameScene& scene,
                FrameStats& stats);
  // Where the sky can show through a camera's `draws` (opaque, as select() leaves them), into sky_corners_:
  // the whole viewport but what the largest plain box among them covers with its top face.
  void find_sky(const FrameScene& scene, const std::vector<Draw>& draws, const engine::Camera& camera,
                const glm::mat4& view_projection, int viewport_height);
  // The opaque batches that `wanted` keeps, as far as `volume` sees them, in `draws`; the instances of a
  // batch that it sees only in part are copied into view_instances_ (uploaded to view_instance_buffer_).
  template <typename Wanted>
  void select(const FrameScene& scene, const ViewVolume& volume, const Wanted& wanted,
              std::vector<Draw>& draws);
  // Sets the material's texture and placement; true when it is lit.
  bool bind_material(const engine::Material* material);
  // Points the instance attributes at `first_instance` of `buffer` (the frame's instances by default).
  void point_instances(std::size_t first_instance, GLuint buffer = 0);
  void draw_lines(engine::Engine& engine, const engine::Camera& camera, const glm::mat4& view_projection,
                  const FrameScene& scene, FrameStats& stats);
  // `viewport_height` in pixels: particles are never drawn thinner than about a pixel.
  void draw_particles(engine::Engine& engine, const engine::Camera& camera, const glm::mat4& view_projection,
                      const FrameScene& scene, int viewport_height, FrameStats& stats);

  // The shadow map of the frame's main light, fitted around what the main camera looks at.
  void draw_shadow_map(engine::Engine& engine, FrameScene& scene, FrameStats& stats);

  struct LitUniforms {
    GLint view_projection, uv_transform, texture, ambient, light_count, light_position, light_colour,
        light_spot, camera, fog, unlit, shadow_map, shadow_matrix, shadow, mask;
  };

  engine::RenderQuality quality_ = engine::RenderQuality::High;
  glm::ivec2 rows_{0, 0};                     // of the picture render() draws, from the bottom: first, end
  const engine::GameObject* mask_ = nullptr;  // while render_mask() draws
  bool in_mask(const engine::GameObject& object) const;
  std::unique_ptr<GlProgram> shadow_;
  GLuint shadow_texture_ = 0;
  GLuint shadow_framebuffer_ = 0;
  int shadow_size_ = 0;
  glm::mat4 shadow_matrix_{1.0f};

  std::unique_ptr<GlProgram> lit_;
  LitUniforms lit_at_{};
  // The sky's programs: by day (the sun), at dusk (the sun and the stars), at night (the stars).
  std::unique_ptr<GlProgram> skies_[3];
  const GlProgram& sky_for(float night) const;
  std::unique_ptr<GlProgram> flat_;  // lines and particles
  std::unique_ptr<GlProgram> fill_;  // a full-screen constant colour
  std::map<std::string, std::unique_ptr<GpuMesh>> meshes_;
  std::set<const GpuMesh*> plain_box_meshes_;  // those of meshes_ built for box kinds (is_plain_box)
  // Renderers' part models: the model is held with its mesh, so that its address stays its own.
  struct PartModelMesh {
    std::shared_ptr<const engine::PartModel> model;
    std::unique_ptr<GpuMesh> mesh;
  };
  std::map<const engine::PartModel*, PartModelMesh> part_meshes_;
  // Roads of one layer with the same materials, slot by slot, share a mesh.
  using RoadGroupKey = std::pair<int, std::vector<const engine::Material*>>;
  struct RoadMeshEntry {
    std::vector<std::pair<const void*, std::uint64_t>> shapes;  // the roads in it and their revisions
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::unique_ptr<GpuMesh> mesh;
    bool used = false;  // drawn this frame
  };
  std::map<RoadGroupKey, RoadMeshEntry> roads_;
  TextureCache textures_;
  std::shared_ptr<engine::Material> default_material_;
  std::shared_ptr<engine::Material> tyre_material_;

  GLuint instance_buffer_ = 0;
  GLuint view_instance_buffer_ = 0;  // the instances a camera or the shadow map sees of partly seen batches
  std::vector<float> view_instances_;
  GLuint sky_vao_ = 0;
  GLuint sky_buffer_ = 0;
  std::vector<glm::vec2> sky_corners_;  // triangles in normalised device coordinates
  GLuint fill_vao_ = 0;                 // no attributes: the full-screen triangle
  GLuint stream_vao_ = 0;               // lines and particles: positions, uv, colour from stream_buffer_
  GLuint stream_buffer_ = 0;
  GLuint stream_indices_ = 0;
  std::vector<float> stream_vertices_;
  std::vector<std::uint32_t> stream_index_data_;
};

}  // namespace presenter
