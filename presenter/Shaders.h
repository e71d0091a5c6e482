#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace presenter::shaders {

// Lit meshes, instanced: per-vertex position, normal, uv, colour; per-instance model matrix, normal matrix,
// texture-coordinate scale with the material's gloss, and the material's colour.
inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec3 i_normal0;
layout(location = 9) in vec3 i_normal1;
layout(location = 10) in vec3 i_normal2;
layout(location = 11) in vec3 i_uv;  // uv scale (xy), gloss (z)
layout(location = 12) in vec4 i_colour;
uniform mat4 u_view_projection;
uniform vec4 u_uv_transform;  // material texture scale (xy) and offset (zw)
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out float v_gloss;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
  v_uv = a_uv * i_uv.xy * u_uv_transform.xy + u_uv_transform.zw;
  v_colour = a_colour * i_colour;
  v_gloss = i_uv.z;
  gl_Position = u_view_projection * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in float v_gloss;
uniform sampler2D u_texture;
uniform vec3 u_ambient;
uniform int u_light_count;
uniform vec4 u_light_position[6];  // w = 0: xyz is the direction the light shines; w = 1: a position
uniform vec4 u_light_colour[6];    // rgb = colour x intensity, a = range
uniform vec4 u_light_spot[6];      // xyz = spot direction, w = cosine of the half angle (-2: not a spot)
uniform highp sampler2DShadow u_shadow_map;
uniform mat4 u_shadow_matrix;      // world to the shadow map's [0, 1] cube
uniform vec2 u_shadow;             // x: 1 when the first light casts shadows, y: one texel of the map
uniform vec3 u_camera;
uniform vec4 u_fog;                // rgb = colour, a = density (0 = off)
uniform float u_unlit;
uniform float u_mask;  // 1: plain white, for the picture of one object alone
out vec4 o_colour;
// How much of the shadow-casting light reaches this point: one tap of the shadow map, whose linear compare
// filter blends the four nearest texels' tests.
float sunlit(vec3 n, vec3 l) {
  vec4 p = u_shadow_matrix * vec4(v_world + n * 0.04, 1.0);
  vec3 q = p.xyz / p.w;
  if (q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
  float bias = 0.0008 + 0.002 * (1.0 - max(dot(n, l), 0.0));
  return texture(u_shadow_map, vec3(q.xy, q.z - bias));
}
void main() {
  if (u_mask > 0.5) {
    o_colour = vec4(1.0);
    return;
  }
  vec4 base = texture(u_texture, v_uv) * v_colour;
  vec3 colour = base.rgb;
  if (u_unlit < 0.5) {
    vec3 n = normalize(v_normal);
    vec3 to_eye = normalize(u_camera - v_world);
    vec3 light = u_ambient;
    vec3 shine = vec3(0.0);
    // The shadow map is sampled once, for the first light (the sun) alone, outside the loop: in the loop a
    // software rasteriser pays for the lookup at every light, whatever the branch around it.
    float sun_shadow = 1.0;
    if (u_shadow.x > 0.5) {
      vec3 l = -u_light_position[0].xyz;
      if (dot(n, l) > 0.0) sun_shadow = mix(0.25, 1.0, sunlit(n, l));
    }
    for (int i = 0; i < 6; ++i) {
      if (i >= u_light_count) break;
      vec3 l;
      float reach = 1.0;
      if (u_light_position[i].w == 0.0) {
        l = -u_light_position[i].xyz;
      } else {
        vec3 d = u_light_position[i].xyz - v_world;
        float dist = length(d);
        l = d / max(dist, 0.0001);
        reach = clamp(1.0 - dist / max(u_light_colour[i].a, 0.0001), 0.0, 1.0);
        reach *= reach;
        if (u_light_spot[i].w > -1.5) {
          float c = dot(-l, u_light_spot[i].xyz);
          reach *= smoothstep(u_light_spot[i].w, u_light_spot[i].w + 0.08, c);
        }
      }
      float nl = max(dot(n, l), 0.0);
      if (i == 0) reach *= sun_shadow;
      light += u_light_colour[i].rgb * nl * reach;
      if (nl > 0.0) {
        vec3 h = normalize(l + to_eye);
        shine += u_light_colour[i].rgb * pow(max(dot(n, h), 0.0), 8.0 + 56.0 * v_gloss) * v_gloss * reach;
      }
    }
    colour = colour * light + shine * 0.5;
  }
  if (u_fog.a > 0.0) {
    float d = length(u_camera - v_world) * u_fog.a;
    colour = mix(u_fog.rgb, colour, clamp(exp(-d * d), 0.0, 1.0));
  }
  o_colour = vec4(colour, base.a);
}
)";

// The sky behind everything: a gradient from the ground colour through the horizon to the zenith, hills along
// the horizon and a sun disc towards the main light, all scaled by the exposure. It is drawn as pieces of the
// picture given in normalised device coordinates (a_corner), at the far plane.
//
// The view ray is made in the vertex shader: the far plane's point under a pixel, less the eye, is linear
// across the screen before it is divided by its w (which is the same for every pixel of the far plane), so
// the interpolated v_ray points the way the pixel looks, whatever the pieces.
inline constexpr const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
uniform mat4 u_inverse_view_projection;
uniform vec3 u_camera;
out vec3 v_ray;
void main() {
  vec4 far_point = u_inverse_view_projection * vec4(a_corner, 1.0, 1.0);
  v_ray = far_point.xyz - u_camera * far_point.w;
  gl_Position = vec4(a_corner, 1.0, 1.0);
}
)";

// Built with SKY_SUN where there is daylight (u_night below 1) and with SKY_STARS where there is night
// (u_night above 0): a program leaves out what its sky has none of, since a software rasteriser runs both
// sides of every branch.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 v_ray;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_hills;
uniform vec3 u_sun_direction;  // towards the sun
uniform vec3 u_sun_colour;     // 0 when there is no sun
uniform vec4 u_fog;
uniform float u_exposure;
uniform float u_night;  // 0 by day, 1 at night: stars, and a moon in place of the sun
out vec4 o_colour;
float star_hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
vec2 turn(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }
// sin(k * azimuth + phase) from e = (cos, sin) of k * azimuth.
float wave(vec2 e, float phase) { return e.y * cos(phase) + e.x * sin(phase); }
void main() {
  vec3 ray = normalize(v_ray);
  float up = ray.y;
  vec3 colour = up >= 0.0 ? mix(u_horizon, u_zenith, pow(up, 0.6)) : mix(u_horizon, u_ground, min(-up * 6.0, 1.0));
  float sun = max(dot(ray, u_sun_direction), 0.0);
#ifdef SKY_STARS
  vec3 cell = floor(ray * 220.0);
  float star = step(0.9975, star_hash(cell)) * smoothstep(0.04, 0.2, up);
  colour += vec3(0.9, 0.92, 1.0) * star * u_night * (0.5 + 0.5 * star_hash(cell + 7.0));
  colour += vec3(0.85, 0.9, 1.0) * (smoothstep(0.9994, 0.9996, sun) * 1.6 + pow(sun, 40.0) * 0.12) * u_night;
#endif
#ifdef SKY_SUN
  colour += u_sun_colour * (pow(sun, 900.0) * 4.0 + pow(sun, 12.0) * 0.25) * (1.0 - u_night);
#endif
  // Two rows of hills along the horizon, the far row paler, so the land never ends at an edge. Their waves
  // are sines of multiples of the azimuth, atan(ray.x, ray.z), turned out of its cosine and sine by complex
  // products.
  vec2 e1 = ray.zx / max(length(ray.xz), 1e-6);
  vec2 e2 = turn(e1, e1);
  vec2 e3 = turn(e2, e1);
  vec2 e5 = turn(e3, e2);
  vec2 e7 = turn(e5, e2);
  vec2 e19 = turn(turn(e7, e7), e5);
  vec2 e23 = turn(e19, turn(e2, e2));
  float near_hills = 0.03 + 0.022 * wave(e3, 1.3) + 0.012 * wave(e7, 0.4) + 0.005 * e19.y;
  float far_hills = 0.05 + 0.02 * wave(e2, 4.0) + 0.012 * wave(e5, 2.2) + 0.004 * e23.y;
  vec3 hill = u_hills;
  if (up < far_hills) colour = mix(colour, mix(hill, u_horizon, 0.55), smoothstep(far_hills, far_hills - 0.002, up));
  if (up < near_hills) colour = mix(colour, mix(hill, u_horizon, 0.25 + 6.0 * max(near_hills - up, 0.0)),
                                    smoothstep(near_hills, near_hills - 0.002, up));
  colour *= u_exposure;
  if (u_fog.a > 0.0) colour = mix(colour, u_fog.rgb, clamp(1.0 - abs(up) * 3.0, 0.0, 1.0) * 0.85);
  o_colour = vec4(colour, 1.0);
}
)";

// Depth only, from the shadow-casting light.
inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
uniform mat4 u_view_projection;
void main() {
  gl_Position = u_view_projection * mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
out vec4 o_colour;
void main() { o_colour = vec4(1.0); }
)";

// Lines and particles: world positions, a uv and a colour per vertex. u_mode picks the sprite shape:
// 0 flat, 1 soft disc, 2 streak (soft across, fading towards the tail), 3 glowing disc.
inline constexpr const char* kStreamVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in float a_mode;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_colour;
flat out int v_mode;
void main() {
  v_world = a_position;
  v_uv = a_uv;
  v_colour = a_colour;
  v_mode = int(a_mode + 0.5);
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kStreamFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_colour;
flat in int v_mode;
uniform vec3 u_camera;
uniform vec4 u_fog;
uniform float u_brightness;
out vec4 o_colour;
void main() {
  vec4 c = v_colour;
  vec2 p = v_uv * 2.0 - 1.0;
  if (v_mode == 1) {
    c.a *= smoothstep(1.0, 0.5, length(p));
  } else if (v_mode == 2) {
    c.a *= smoothstep(1.0, 0.2, abs(p.x)) * v_uv.y;
  } else if (v_mode == 3) {
    float r = length(p);
    c.a *= smoothstep(1.0, 0.0, r);
    c.rgb *= 1.0 + 1.5 * smoothstep(0.5, 0.0, r);
  }
  if (c.a <= 0.004) discard;
  if (v_mode != 3) c.rgb *= u_brightness;
  if (u_fog.a > 0.0 && v_mode != 3) {
    float d = length(u_camera - v_world) * u_fog.a;
    c.rgb = mix(u_fog.rgb, c.rgb, clamp(exp(-d * d), 0.0, 1.0));
  }
  o_colour = c;
}
)";

// One triangle over the whole viewport, from the vertex index alone.
inline constexpr const char* kFullScreenVertex = R"(#version 300 es
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// One colour over the whole viewport.
inline constexpr const char* kFillFragment = R"(#version 300 es
precision mediump float;
uniform vec4 u_colour;
out vec4 o_colour;
void main() { o_colour = u_colour; }
)";

}  // namespace presenter::shaders
