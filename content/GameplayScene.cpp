#include "content/GameplayScene.h"

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "behaviours/CueScript.h"
#include "behaviours/DrivingControls.h"
#include "behaviours/DrivingHud.h"
#include "behaviours/FollowTarget.h"
#include "behaviours/KeyboardShortcuts.h"
#include "behaviours/Lightning.h"
#include "content/CutSceneBuilder.h"
#include "content/GameplayKit.h"
#include "content/LevelBuilder.h"
#include "content/LevelCache.h"
#include "content/LevelData.h"
#include "content/TruckCatalog.h"
#include "content/TruckFactory.h"
#include "effects/Firecracker1.h"
#include "effects/Firecracker2.h"
#include "effects/Firecracker3.h"
#include "effects/ParticlePresets.h"
#include "effects/Rocket1.h"
#include "effects/Rocket2.h"
#include "effects/Rocket3.h"
#include "effects/Rocket4.h"
#include "effects/Rocket5.h"
#include "effects/Rotation.h"
#include "effects/fade_image_controller.h"
#include "frontend/Control_Sound.h"
#include "gameplay/Checkpoint_Manager.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/Line_Controll.h"
#include "gameplay/Lr_Testing.h"
#include "gameplay/ProgressKeys.h"
#include "gameplay/SAW.h"
#include "gameplay/Saw_Controller.h"
#include "gameplay/Timer.h"
#include "gameplay/Vehicle_collision.h"
#include "gameplay/line_rendr_map.h"
#include "gameplay/third_person_collision.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/ArtPalette.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FootController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleRegistry.h"

using namespace content;
using namespace content::play;
using namespace behaviours;
namespace math = engine::math;

namespace {

using Object = engine::Handle<GameObject>;
using Control = DrivingControls::Control;

// The drawing layer of what only the minimap shows.
constexpr int kMinimapLayer = 8;
// The on-screen controls sit clear of a full-width banner at the bottom of the screen (canvas units of the
// 1920 x 1080 canvas, from the edge).
constexpr float kAboveBanner = 200.0f;
// The minimap's left edge, as a share of the screen's width, and the controls left of it.
constexpr float kMinimapLeft = 0.76f;
constexpr float kBesideMinimap = 24.0f;
// The player's view of the chase, kept in the store so that it stays from level to level.
constexpr char kCameraViewKey[] = "camera_view";
// 8 dp between controls, in canvas units (1080 units are 360 dp).
constexpr float kControlGap = 24.0f;

// Puts a control of the top row just left of the minimap, whatever the screen's shape: on a 4:3 screen the
// minimap is narrower, and the control stays clear of the clock in the middle.
void left_of_minimap(GameObject& control, float y) {
  auto& rect = *control.get_component<engine::UiRect>();
  rect.set_anchor({kMinimapLeft, 0.0f});
  rect.set_pivot({1.0f, 0.0f});
  rect.set_anchored_position({-kBesideMinimap, y});
}

// The level played in full; the others as much of them as the scene keeps of a level not played. The entries
// are the process's level cache's own: its slots stay in place, and nothing reads a level file again while
// the scene is being built.
std::vector<const LevelCache::Entry*> load_levels(int played) {
  std::vector<const LevelCache::Entry*> out;
  out.reserve(kLevelCount);
  for (int i = 0; i < kLevelCount; ++i) {
    const LevelCache::Entry& file =
        i == played ? LevelCache::shared().get(i) : LevelCache::shared().summary(i);
    if (!file.level) engine::Log::error(file.error);
    out.push_back(&file);
  }
  return out;
}

// Sets the scene-wide look: a day sky, its fog colour (the snow level turns the fog on) and a warm ambient.
void set_look() {
  auto& look = engine::RenderSettings::current();
  auto sky = engine::Material::create("Day Sky", "skybox");
  sky->set_colour(Vec4(0.45f, 0.65f, 0.95f, 1.0f));
  sky->set_float("_Exposure", 1.0f);
  look.set_skybox(sky);
  look.set_fog_colour(Vec4(0.85f, 0.88f, 0.92f, 1.0f));
  look.set_fog_density(0.006f);
  look.set_ambient_light(Vec4(0.5f, 0.5f, 0.52f, 1.0f));
}

void build_environment(engine::Engine& e, Game_Manager& gm, Palette& palette) {
  GameObject& environment = e.create_object("Environment");
  // One large flat ground under every level; the vehicles' wheels ride on it.
  GameObject& ground_box = environment.create_child("Ground");
  ground_box.set_position(Vec3(0.0f, -0.5f, 0.0f));
  ground_box.add_component<engine::BoxCollider>(Vec3(5000.0f, 1.0f, 5000.0f));
  ground_box.add_component<engine::Renderer>("ground", Vec3(5000.0f, 1.0f, 5000.0f))
      .set_shared_material(palette.get("Meadow", Vec3(0.36f, 0.58f, 0.28f)));
  // The hills at the horizon are the sky's: no camera, however far out its cut scene's set lies, ends
  // inside one.
  // Draws under everything, so there is always a picture (after a finish hides the driving camera).
  GameObject& backdrop = environment.create_child("Backdrop_Camera");
  backdrop.set_position(Vec3(0.0f, 60.0f, -120.0f));
  backdrop.look_at(Vec3(0.0f, 0.0f, 150.0f));
  backdrop.add_component<engine::Camera>().set_depth(-10.0f);
  environment.set_active(false);
  gm.Environmnt = environment.handle();

  GameObject& sun = e.create_object("Directional_Light");
  sun.set_euler_angles(Vec3(50.0f, -30.0f, 0.0f));
  sun.add_component<engine::Light>(engine::LightType::Directional).set_intensity(1.0f);
  gm.Directional_l8t = sun.handle();
  gm.n8t_skybox = engine::Material::create("Night Sky", "skybox");
  gm.n8t_skybox->set_colour(Vec4(0.05f, 0.06f, 0.15f, 1.0f));
  gm.SNOW_SKYBOX = engine::Material::create("Snow Sky", "skybox");
  gm.SNOW_SKYBOX->set_colour(Vec4(0.8f, 0.83f, 0.88f, 1.0f));
  gm.SNOW_SKYBOX->set_float("_Exposure", 1.2f);
}

// --- the driving screen ---

void build_driving_controls(GameObject& canvas_object, Game_Manager& gm, GP_Manager& gp,
                            DrivingControls& input) {
  DrivingControls* controls = &input;
  auto hold = [controls](Control c) {
    return [controls, c](engine::Handle<GameObject> button, bool down) { controls->press(button, c, down); };
  };
  // The brake pedal also sounds the brakes while the truck is slow.
  auto reverse = [controls](engine::Handle<GameObject> button, bool down) {
    controls->press(button, Control::Reverse, down);
    if (down && Game_Manager::_Instance) Game_Manager::_Instance->BARKE_SOUND_CONTROL();
  };
  GameObject& buttons = ui_panel(canvas_object, "ALL_Buttons_Torq", kWholeScreen, Vec4(0.0f), false);
  gm.ALL_Buttons_Torq = buttons.handle();

  const Placement gas{{180.0f, 260.0f}, {1.0f, 1.0f}, {-60.0f, -kAboveBanner}};
  const Placement brake{{180.0f, 200.0f}, {1.0f, 1.0f}, {-270.0f, -kAboveBanner}};
  auto pedals = [&](GameObject& panel) {
    ui_icon(ui_hold(panel, "Gas", "GAS", gas, hold(Control::Gas)), engine::UiIcon::Gas);
    ui_icon(ui_hold(panel, "Brake", "BRAKE", brake, reverse), engine::UiIcon::Brake);
  };
  // Mode 0: arrows and pedals.
  GameObject& arrows = ui_panel(buttons, "Buttons_Mode", kWholeScreen, Vec4(0.0f), false);
  ui_icon(ui_hold(arrows, "Left", "<", {{200.0f, 200.0f}, {0.0f, 1.0f}, {60.0f, -kAboveBanner}},
                  hold(Control::Left)),
          engine::UiIcon::SteerLeft);
  ui_icon(ui_hold(arrows, "Right", ">", {{200.0f, 200.0f}, {0.0f, 1.0f}, {290.0f, -kAboveBanner}},
                  hold(Control::Right)),
          engine::UiIcon::SteerRight);
  pedals(arrows);
  // Mode 1: tilt the phone to steer; pedals only.
  GameObject& tilt = ui_panel(buttons, "Tilt_Mode", kWholeScreen, Vec4(0.0f), false);
  ui_label(tilt, "Hint", "Tilt to steer", {{400.0f, 60.0f}, {0.0f, 1.0f}, {60.0f, -kAboveBanner - 20.0f}},
           30.0f);
  pedals(tilt);
  // Mode 2: a steering wheel, turned by holding either half.
  GameObject& wheel = ui_panel(buttons, "Wheel_Mode", kWholeScreen, Vec4(0.0f), false);
  GameObject& rim =
      ui_panel(wheel, "Steering_Wheel", {{400.0f, 400.0f}, {0.0f, 1.0f}, {60.0f, -kAboveBanner + 20.0f}},
               Vec4(0.1f, 0.1f, 0.1f, 0.5f), false);
  ui_hold(rim, "Wheel_Left", "", {{200.0f, 400.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}}, hold(Control::Left),
          Vec4(1.0f, 1.0f, 1.0f, 0.15f));
  ui_hold(rim, "Wheel_Right", "", {{200.0f, 400.0f}, {1.0f, 0.5f}, {0.0f, 0.0f}}, hold(Control::Right),
          Vec4(1.0f, 1.0f, 1.0f, 0.15f));
  // The wheel itself, over both halves; the halves take the presses.
  ui_icon(rim, "Wheel_Icon", {{340.0f, 340.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}}, engine::UiIcon::Steering,
          Vec4(1.0f, 1.0f, 1.0f, 0.9f));
  pedals(wheel);
  // Mode 3: a joystick pad; up drives, down brakes.
  GameObject& stick = ui_panel(buttons, "Joystick_Mode", kWholeScreen, Vec4(0.0f), false);
  GameObject& pad = ui_panel(stick, "Joystick", {{360.0f, 360.0f}, {0.0f, 1.0f}, {60.0f, -kAboveBanner}},
                             Vec4(0.1f, 0.1f, 0.1f, 0.5f), false);
  ui_icon(ui_hold(pad, "Stick_Up", "^", {{120.0f, 120.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}}, hold(Control::Gas)),
          engine::UiIcon::Gas);
  ui_icon(ui_hold(pad, "Stick_Down", "v", {{120.0f, 120.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}}, reverse),
          engine::UiIcon::Brake);
  ui_icon(
      ui_hold(pad, "Stick_Left", "<", {{120.0f, 120.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}}, hold(Control::Left)),
      engine::UiIcon::SteerLeft);
  ui_icon(
      ui_hold(pad, "Stick_Right", ">", {{120.0f, 120.0f}, {1.0f, 0.5f}, {0.0f, 0.0f}}, hold(Control::Right)),
      engine::UiIcon::SteerRight);
  input.mode_panels = {arrows.handle(), tilt.handle(), wheel.handle(), stick.handle()};
  for (auto& panel : input.mode_panels) panel->set_active(false);

  ui_icon(ui_hold(buttons, "Handbrake", "P", {{140.0f, 140.0f}, {1.0f, 1.0f}, {-480.0f, -kAboveBanner}},
                  hold(Control::Handbrake)),
          engine::UiIcon::Handbrake);
  GP_Manager* outcome = &gp;
  // Under the pause button, 8 dp clear of it.
  engine::Button& control_mode = ui_button(buttons, "Control_Mode", "CONTROLS", {{220.0f, 80.0f}},
                                           [outcome] { outcome->control_change_GP(); });
  left_of_minimap(control_mode.object(), 198.0f);
  // The camera's views, in turn; beside the control mode's button, well away from the pedals. It goes with
  // the driving controls, so the excavator's tree-cutting view and the finish leave it hidden.
  engine::Handle<engine::VehicleCamera> camera = gm.torq_camera
                                                     ? gm.torq_camera->get_component<engine::VehicleCamera>()
                                                     : engine::Handle<engine::VehicleCamera>{};
  engine::Button& view = ui_button(buttons, "Camera_View", "VIEW", {{kMinTarget, kMinTarget}}, [camera] {
    if (!camera) return;
    const auto chosen = camera->next_view();
    engine::PreferenceStore::current().set_int(kCameraViewKey, static_cast<int>(chosen));
  });
  left_of_minimap(view.object(), 198.0f);
  view.object().get_component<engine::UiRect>()->set_anchored_position(
      {-kBesideMinimap - control_mode.object().get_component<engine::UiRect>()->width() - kControlGap,
       198.0f});
  ui_icon(view.object(), engine::UiIcon::Camera);
}

Timer& build_driving_screen(GameObject& components, Game_Manager& gm, GP_Manager& gp, DrivingControls& input,
                            const std::optional<Level>& level, int level_index) {
  GameObject& canvas_object = components.create_child("Torq_convas");
  canvas_object.add_component<engine::Canvas>().set_follows_screen(true);
  gm.Torq_convas = canvas_object.handle();
  build_driving_controls(canvas_object, gm, gp, input);

  // The clock is part of the driving screen, so it stands still while a cut scene or the finish hides it.
  // The HUD's texts sit on solid backdrops, so they read over any sky or ground.
  ui_panel(canvas_object, "Timer_Backdrop", {{300.0f, 90.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}}, kHudBackdrop,
           false);
  engine::Text& clock_label =
      ui_label(canvas_object, "Timer", "", {{300.0f, 90.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}}, 56.0f);
  auto& timer = clock_label.object().add_component<Timer>();
  timer.totalTimeSec = level ? level->timer_seconds : 60.0f;
  timer.TimeText = clock_label;
  ui_panel(canvas_object, "Level_Name_Backdrop", {{480.0f, 70.0f}, {0.0f, 0.0f}, {20.0f, 25.0f}},
           kHudBackdrop, false);
  ui_label(canvas_object, "Level_Name",
           level ? fmt::format("Level {}: {}", level_index + 1, level->name)
                 : fmt::format("Level {}", level_index + 1),
           {{460.0f, 60.0f}, {0.0f, 0.0f}, {30.0f, 30.0f}}, 30.0f);
  // Speed at the bottom between the steering and the pedals, the next checkpoint under the clock, the points
  // under the level's name.
  auto& hud = canvas_object.add_component<behaviours::DrivingHud>();
  ui_panel(canvas_object, "Speed_Backdrop", {{300.0f, 80.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}}, kHudBackdrop,
           false);
  hud.speed_text =
      ui_label(canvas_object, "Speed", "0 km/h", {{300.0f, 80.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}}, 40.0f);
  ui_panel(canvas_object, "Next_Checkpoint_Backdrop", {{400.0f, 60.0f}, {0.5f, 0.0f}, {0.0f, 130.0f}},
           kHudBackdrop, false);
  hud.distance_text =
      ui_label(canvas_object, "Next_Checkpoint", "", {{400.0f, 60.0f}, {0.5f, 0.0f}, {0.0f, 130.0f}}, 30.0f);
  ui_panel(canvas_object, "Points_Backdrop", {{360.0f, 60.0f}, {0.0f, 0.0f}, {20.0f, 105.0f}}, kHudBackdrop,
           false);
  ui_icon(canvas_object, "Points_Coin", {{44.0f, 44.0f}, {0.0f, 0.0f}, {32.0f, 113.0f}}, engine::UiIcon::Coin,
          kCoinColour);
  hud.points_text =
      ui_label(canvas_object, "Points", "", {{300.0f, 60.0f}, {0.0f, 0.0f}, {76.0f, 105.0f}}, 30.0f);

  GP_Manager* outcome = &gp;
  engine::Button& pause =
      ui_button(canvas_object, "Pause", "II", {{110.0f, 110.0f}}, [outcome] { outcome->Paused(); });
  left_of_minimap(pause.object(), 30.0f);
  ui_icon(pause.object(), engine::UiIcon::Pause);
  return timer;
}

void build_minimap(GameObject& components, Game_Manager& gm, const std::vector<LevelParts>& levels,
                   bool level_loaded) {
  GameObject& minimap = components.create_child("Minimap");
  gm.Minimap = minimap.handle();
  GameObject& camera = minimap.create_child("Minimap_Camera");
  camera.set_euler_angles(Vec3(90.0f, 0.0f, 0.0f));
  auto& lens = camera.add_component<engine::Camera>();
  lens.set_orthographic(true);
  lens.set_orthographic_size(90.0f);
  lens.set_clear(engine::CameraClear::DepthOnly);
  lens.set_viewport({kMinimapLeft, 0.60f, 0.22f, 0.36f});
  lens.set_depth(10.0f);
  camera.add_component<FollowTarget>().offset = Vec3(0.0f, 200.0f, 0.0f);

  // The line from the level's destination to the player, drawn on the map only.
  GameObject& line = minimap.create_child("Minimap_Line");
  line.set_layer(kMinimapLayer);
  auto& renderer = line.add_component<engine::LineRenderer>();
  renderer.set_position_count(2);
  renderer.set_width(4.0f);
  renderer.set_colour(Vec4(0.2f, 0.6f, 1.0f, 1.0f));
  auto& map = line.add_component<line_rendr_map>();
  for (const LevelParts& level : levels) map.All_Levels_Points.push_back(level.map_points->handle());
  map.point_numbr = 0;
  // A level that could not be loaded has no destination, and may have no player (its excavator or car is
  // never built): the line stays off rather than failing every frame.
  if (!level_loaded) map.set_enabled(false);
}

void build_driving_components(engine::Engine& e, Game_Manager& gm, GP_Manager& gp, DrivingControls& input,
                              const std::vector<LevelParts>& levels, const std::optional<Level>& level,
                              int level_index) {
  GameObject& components = e.create_object("Torq_Components");
  gm.Torq_Components = components.handle();

  // The vehicle camera rig; the orbit camera that takes over at the finish sits at child 0 of its child 0.
  GameObject& rig = components.create_child("torq_camera");
  auto& follow = rig.add_component<engine::VehicleCamera>();
  follow.distance = 16.0f;
  follow.height = 5.0f;
  const int stored_view = engine::PreferenceStore::current().get_int(kCameraViewKey);
  if (stored_view > 0 && stored_view < engine::VehicleCamera::kViewCount)
    follow.set_view(static_cast<engine::VehicleCamera::View>(stored_view));
  gm.torq_camera = rig.handle();
  GameObject& pivot = rig.create_child("Pivot");
  GameObject& view = pivot.create_child("Main_Camera");
  view.add_component<engine::Camera>().set_far_clip(3000.0f);
  auto& orbit = view.add_component<Rotation>();
  orbit.distance = 24.0f;
  orbit.rotationSpeed = 1.0f;
  orbit.set_enabled(false);

  build_minimap(components, gm, levels, level.has_value());
  build_driving_screen(components, gm, gp, input, level, level_index);
  components.set_active(false);
}

void build_on_foot_components(engine::Engine& e, Game_Manager& gm, DrivingControls& input, const Pose& start,
                              Palette& palette) {
  GameObject& components = e.create_object("TPS_Components");
  gm.TPS_Components = components.handle();

  GameObject& character = components.create_child("Character");
  character.set_tag("Player");
  character.set_position(ground(start.at));
  character.set_rotation(yaw_rotation(start.yaw));
  character.add_component<engine::FootController>();
  character.add_component<third_person_collision>();
  walker_model(character, engine::palette::kOveralls, palette);

  GameObject& camera = components.create_child("TPS_Camera");
  auto& follow = camera.add_component<engine::VehicleCamera>();
  follow.target = character.handle();
  follow.distance = 6.0f;
  follow.height = 2.5f;
  follow.look_height = 1.2f;
  camera.add_component<engine::Camera>().set_far_clip(3000.0f);

  GameObject& canvas_object = components.create_child("TPS_Canvas");
  canvas_object.add_component<engine::Canvas>().set_follows_screen(true);
  DrivingControls* controls = &input;
  auto hold = [controls](Control c) {
    return [controls, c](engine::Handle<GameObject> button, bool down) { controls->press(button, c, down); };
  };
  ui_icon(ui_hold(canvas_object, "Walk", "WALK", {{200.0f, 200.0f}, {1.0f, 1.0f}, {-60.0f, -60.0f}},
                  hold(Control::Gas)),
          engine::UiIcon::Walk);
  ui_hold(canvas_object, "Back", "BACK", {{160.0f, 160.0f}, {1.0f, 1.0f}, {-290.0f, -60.0f}},
          hold(Control::Reverse));
  ui_icon(ui_hold(canvas_object, "Turn_Left", "<", {{180.0f, 180.0f}, {0.0f, 1.0f}, {60.0f, -60.0f}},
                  hold(Control::Left)),
          engine::UiIcon::TurnLeft);
  ui_icon(ui_hold(canvas_object, "Turn_Right", ">", {{180.0f, 180.0f}, {0.0f, 1.0f}, {270.0f, -60.0f}},
                  hold(Control::Right)),
          engine::UiIcon::TurnRight);
  ui_panel(canvas_object, "Hint_Backdrop", {{760.0f, 80.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}}, kHudBackdrop,
           false);
  ui_label(canvas_object, "Hint", "Walk to the excavator", {{700.0f, 60.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}},
           40.0f);
  components.set_active(false);
}

// --- the outcome panels and the screen-wide overlays ---

GameObject& panel_frame(GameObject& canvas, const std::string& name, const std::string& title,
                        const Vec4& colour) {
  // Opaque: the HUD under it does not show through, not even faintly.
  GameObject& panel = ui_panel(canvas, name, kWholeScreen, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  GameObject& frame = ui_panel(panel, "Frame", {{900.0f, 640.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}}, colour);
  ui_label(frame, "Title", title, {{860.0f, 120.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}}, 64.0f);
  return panel;
}

// Esc pauses and resumes; Q and E swing the excavator's arm as its two hold buttons do, C is its cut button;
// V changes the camera's view.
void build_keyboard_shortcuts(GameObject& owner, const Game_Manager& gm, const GP_Manager& gp) {
  auto& keys = owner.add_component<KeyboardShortcuts>();
  const auto under = [](const engine::Handle<GameObject>& parent, std::string_view name) {
    return parent ? parent->find_descendant(name) : engine::Handle<GameObject>{};
  };
  keys.add_tap("escape", under(gp.Pause_Panel, "Resume"));
  keys.add_tap("escape", under(gm.Torq_convas, "Pause"));
  keys.add_hold("q", under(gm.excuvatr_controller_lvl3, "Arm_Forward"));
  keys.add_hold("e", under(gm.excuvatr_controller_lvl3, "Arm_Back"));
  keys.add_tap("c", under(gm.excuvatr_controller_lvl3, "Cut"));
  keys.add_tap("v", under(gm.Torq_convas, "Camera_View"));
}

void build_canvas(engine::Engine& e, Game_Manager& gm, GP_Manager& gp, SAW* saw) {
  GameObject& canvas_object = e.create_object("Canvas");
  auto& canvas = canvas_object.add_component<engine::Canvas>();
  canvas.set_sort_order(10);
  canvas.set_follows_screen(true);
  GP_Manager* outcome = &gp;
  auto command = [outcome](const char* text) { return [outcome, text] { outcome->GP_Buttons_Fun(text); }; };
  const Vec2 button_size{240.0f, 100.0f};

  GameObject& complete =
      panel_frame(canvas_object, "Complete_Panel", "LEVEL COMPLETE", Vec4(0.1f, 0.45f, 0.2f, 0.95f));
  gp.points_text = ui_label(complete, "Points", "0", {{600.0f, 80.0f}, {0.5f, 0.5f}, {0.0f, -90.0f}}, 48.0f);
  gp.Total_Points_text =
      ui_label(complete, "Total_Points", "0", {{600.0f, 80.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}}, 40.0f);
  ui_button(complete, "Home", "HOME", {button_size, {0.5f, 0.5f}, {-270.0f, 180.0f}}, command("Home"));
  ui_button(complete, "Restart", "RESTART", {button_size, {0.5f, 0.5f}, {0.0f, 180.0f}}, command("Restart"));
  ui_button(complete, "Next", "NEXT", {button_size, {0.5f, 0.5f}, {270.0f, 180.0f}}, command("Next"));
  complete.set_active(false);
  gp.Complete_Panel = complete.handle();

  GameObject& failed =
      panel_frame(canvas_object, "Failed_Panel", "LEVEL FAILED", Vec4(0.5f, 0.1f, 0.1f, 0.95f));
  ui_button(failed, "Home", "HOME", {button_size, {0.5f, 0.5f}, {-150.0f, 150.0f}}, command("Home"));
  ui_button(failed, "Restart", "RESTART", {button_size, {0.5f, 0.5f}, {150.0f, 150.0f}}, command("Restart"));
  failed.set_active(false);
  gp.Failed_Panel = failed.handle();

  GameObject& paused = panel_frame(canvas_object, "Pause_Panel", "PAUSED", Vec4(0.15f, 0.2f, 0.35f, 0.95f));
  ui_button(paused, "Home", "HOME", {button_size, {0.5f, 0.5f}, {-270.0f, 150.0f}}, command("Home"));
  ui_button(paused, "Restart", "RESTART", {button_size, {0.5f, 0.5f}, {0.0f, 150.0f}}, command("Restart"));
  ui_button(paused, "Resume", "RESUME", {button_size, {0.5f, 0.5f}, {270.0f, 150.0f}}, command("Resume"));
  paused.set_active(false);
  gp.Pause_Panel = paused.handle();

  // The excavator's arm buttons: hold to swing the saw arm; the cut button is the slow way through a tree.
  GameObject& arm = ui_panel(canvas_object, "excuvatr_controller_lvl3", kWholeScreen, Vec4(0.0f), false);
  auto swing = [](bool forward) {
    return [forward](engine::Handle<GameObject>, bool down) {
      if (!Saw_Controller::INS) return;
      Saw_Controller& arm_control = *Saw_Controller::INS;
      if (forward) {
        if (down)
          arm_control.ONTRIGGER_UP();
        else
          arm_control.ONTRIGGER_DOWN();
      } else {
        if (down)
          arm_control.ONTRIGGER_UP_back();
        else
          arm_control.ONTRIGGER_DOWN_back();
      }
    };
  };
  ui_hold(arm, "Arm_Forward", "ARM <", {{220.0f, 180.0f}, {0.0f, 1.0f}, {60.0f, -60.0f}}, swing(true));
  ui_hold(arm, "Arm_Back", "ARM >", {{220.0f, 180.0f}, {0.0f, 1.0f}, {320.0f, -60.0f}}, swing(false));
  engine::Handle<SAW> blade(saw);
  ui_button(arm, "Cut", "CUT", {{200.0f, 180.0f}, {1.0f, 1.0f}, {-60.0f, -60.0f}}, [blade] {
    if (blade) blade->Cutt();
  });
  arm.set_active(false);
  gm.excuvatr_controller_lvl3 = arm.handle();

  // Shown for a moment when the walker reaches the excavator; it hides itself.
  GameObject& fade = ui_panel(canvas_object, "Fade_Image", kWholeScreen, Vec4(0.0f, 0.0f, 0.0f, 1.0f), false);
  auto& fader = fade.add_component<fade_image_controller>();
  fade.add_component<CueScript>().cues = {{0.8f, [&fader] { fader.fade(); }}};
  fade.set_active(false);
  gm.Fade_Image = fade.handle();
}

// --- effects, weather and sounds ---

template <class Piece>
void firework(GameObject& parent, const std::string& name, const char* burst, const Vec3& at,
              const Vec3& push, Palette& palette, const Vec3& colour) {
  GameObject& o = parent.create_child(name);
  o.set_local_position(at);
  o.add_component<engine::SphereCollider>(0.2f, Vec3(0.0f), true);
  auto& body = o.add_component<engine::RigidBody>(1.0f);
  body.set_use_gravity(false);
  auto& force = o.add_component<engine::ConstantForce>(push);
  auto& piece = o.add_component<Piece>();
  piece.rig = body;
  piece.cf = force;
  piece.IsKinematic = o.handle();
  GameObject& mesh =
      shape(o, burst, Vec3(0.0f), Vec3(0.6f), palette.get(name + " Spark", colour, "unlit"), "sphere");
  effects::add_particles(mesh, "fireworks");
}

void build_effects(engine::Engine& e, Game_Manager& gm, GP_Manager& gp, Palette& palette) {
  GameObject& effects = e.create_object("Effects");
  effects.add_component<FollowTarget>();

  GameObject& finish = effects.create_child("Finish_Particles");
  for (int i = 0; i < 3; ++i) {
    GameObject& burst = finish.create_child(fmt::format("Burst_{}", i));
    burst.set_local_position(Vec3(-6.0f + 6.0f * static_cast<float>(i), 3.0f, 4.0f));
    effects::add_particles(burst, "fireworks");
  }
  finish.set_active(false);
  gm.Finish_Particles = finish.handle();

  GameObject& victory = effects.create_child("victroy_effects");
  const Vec3 up(0.0f, 9.0f, 0.0f);
  firework<Firecracker1>(victory, "Firecracker1", "MeshRenderer1", Vec3(-8.0f, 4.0f, 6.0f), up, palette,
                         Vec3(1.0f, 0.3f, 0.2f));
  firework<Firecracker2>(victory, "Firecracker2", "MeshRenderer2", Vec3(8.0f, 4.0f, 6.0f), up, palette,
                         Vec3(0.3f, 1.0f, 0.3f));
  firework<Firecracker3>(victory, "Firecracker3", "MeshRenderer3", Vec3(0.0f, 4.0f, 12.0f), up * 0.7f,
                         palette, Vec3(1.0f, 0.9f, 0.2f));
  firework<Rocket1>(victory, "Rocket1", "MeshRenderer", Vec3(-4.0f, 4.0f, 10.0f), up * 2.0f, palette,
                    Vec3(0.3f, 0.5f, 1.0f));
  firework<Rocket2>(victory, "Rocket2", "MeshRenderer2", Vec3(4.0f, 4.0f, 10.0f), up * 2.0f, palette,
                    Vec3(1.0f, 0.4f, 1.0f));
  firework<Rocket3>(victory, "Rocket3", "MeshRenderer3", Vec3(-10.0f, 4.0f, 0.0f), up * 2.5f, palette,
                    Vec3(1.0f, 1.0f, 1.0f));
  firework<Rocket4>(victory, "Rocket4", "MeshRenderer4", Vec3(10.0f, 4.0f, 0.0f), up * 2.0f, palette,
                    Vec3(1.0f, 0.6f, 0.1f));
  firework<Rocket5>(victory, "Rocket5", "MeshRenderer5", Vec3(0.0f, 4.0f, -8.0f), up * 2.0f, palette,
                    Vec3(0.2f, 1.0f, 1.0f));
  victory.set_active(false);
  gp.victroy_effects = victory.handle();
}

void build_weather(engine::Engine& e, Game_Manager& gm, engine::AudioSource& thunder_sound) {
  GameObject& weather = e.create_object("Weather");
  auto falling = [&](const std::string& name, const std::string& kind) -> GameObject& {
    GameObject& o = weather.create_child(name);
    o.add_component<FollowTarget>().offset = Vec3(0.0f, 25.0f, 0.0f);
    auto& emitter = effects::add_particles(o, kind);
    emitter.settings().shape_radius = 40.0f;
    o.set_active(false);
    return o;
  };
  gm.SNOW = falling("SNOW", "snow").handle();
  gm.Rain = falling("Rain", "rain").handle();

  GameObject& storm = weather.create_child("thunder_strom");
  storm.add_component<FollowTarget>().offset = Vec3(30.0f, 80.0f, 60.0f);
  auto& flash = storm.add_component<engine::Light>(engine::LightType::Point);
  flash.set_range(600.0f);
  flash.set_intensity(0.0f);
  flash.set_colour(Vec3(0.8f, 0.85f, 1.0f));
  storm.set_active(false);
  gm.thunder_strom = storm.handle();

  GameObject& script = weather.create_child("thundr_scrpt");
  auto& lightning = script.add_component<Lightning>();
  lightning.flash = flash;
  lightning.thunder = thunder_sound;
  script.set_active(false);
  gm.thundr_scrpt = script.handle();
}

struct Sounds {
  engine::AudioSource* thunder = nullptr;
  std::vector<engine::Handle<engine::AudioSource>> effects;
  std::vector<engine::Handle<engine::AudioSource>> music;
};

Sounds build_sounds(engine::Engine& e, Game_Manager& gm) {
  Sounds out;
  GameObject& sounds = e.create_object("Sounds");
  auto effect = [&](const std::string& name, float seconds, float tone,
                    bool loop = false) -> engine::AudioSource& {
    engine::AudioSource& s = sound(sounds, name, seconds, tone, loop);
    out.effects.emplace_back(s);
    return s;
  };
  gm.Turn_Left = effect("Turn_Left", 0.8f, 880.0f);
  gm.Turn_Right = effect("Turn_Right", 0.8f, 660.0f);
  gm.BRAKE_SOUND = effect("Brake", 0.7f, 180.0f);
  gm.fire_crackers_sound = effect("Fire_Crackers", 4.0f, 0.0f);
  gm.TRAFFIC_COLLIDE = {effect("Traffic_Collide_0", 0.6f, 110.0f), effect("Traffic_Collide_1", 0.6f, 140.0f)};
  out.thunder = &effect("Thunder", 3.0f, 0.0f);
  engine::AudioSource& music_0 = sound(sounds, "BG_Music_0", 90.0f, 0.0f, true, true);
  engine::AudioSource& music_1 = sound(sounds, "BG_Music_1", 90.0f, 0.0f, true, false);
  gm.BG_Musics = {music_0, music_1};
  out.music = {music_0, music_1};
  return out;
}

// --- cut scenes, each on a set of its own beyond the routes ---

Pose studio(int slot) { return {{-1800.0f + 450.0f * static_cast<float>(slot), -2000.0f}, 0.0f}; }

void build_cut_scenes(engine::Engine& e, Game_Manager& gm, const std::vector<LevelParts>& levels,
                      Palette& palette) {
  // The woods stage change can happen in any level, so its scene is a root of its own.
  GameObject& holder = e.create_object("Stage_Scenes");
  GameObject& woods = cut_scene(holder, "cut_scene_lvl1", {studio(0), 4.5f, 9.0f, 0, true, false}, palette);
  woods.set_active(false);
  gm.cut_scene_lvl1 = woods.handle();

  // Opening scenes live in their level's root: shown with the level, hidden by their sequence's end.
  gm.cut_scene_lvl4_2 =
      cut_scene(*levels[3].root, "cut_scene_lvl4_2", {studio(1), 18.0f, 8.0f, -1, false, true}, palette)
          .handle();
  gm.cut_scene_lvl5_2 =
      cut_scene(*levels[4].root, "cut_scene_lvl5_2", {studio(2), 18.0f, 8.0f, -1, true, false}, palette)
          .handle();
  gm.cut_scene_lvl6_2 =
      cut_scene(*levels[5].root, "cut_scene_lvl6_2", {studio(3), 36.0f, 7.0f, -1, false, true}, palette)
          .handle();
  gm.cut_scene_lvl7 =
      cut_scene(*levels[6].root, "cut_scene_lvl7", {studio(4), 16.0f, 8.0f, -1, false, true}, palette)
          .handle();
  gm.cut_scene_lvl8 =
      cut_scene(*levels[7].root, "cut_scene_lvl8", {studio(5), 42.0f, 6.0f, 5, true, true}, palette).handle();
  // The trailer hook-ups of level indices 4 and 5.
  GameObject& hookup_5 =
      cut_scene(*levels[4].root, "cut_scene_lvl5", {studio(6), 4.5f, 8.0f, 3, false, false}, palette);
  hookup_5.set_active(false);
  gm.cut_scene_lvl5 = hookup_5.handle();
  GameObject& hookup_6 =
      cut_scene(*levels[5].root, "cut_scene_lvl6", {studio(7), 4.5f, 8.0f, 4, false, true}, palette);
  hookup_6.set_active(false);
  gm.cut_scene_lvl6 = hookup_6.handle();
}

}  // namespace

void build_gameplay_scene(engine::Engine& e) {
  const int level_index = engine::PreferenceStore::current().get_int(ProgressKeys::kLevel);
  const std::vector<const LevelCache::Entry*> files = load_levels(level_index);
  const std::optional<Level>* current = level_index >= 0 && level_index < kLevelCount
                                            ? &files[static_cast<std::size_t>(level_index)]->level
                                            : nullptr;
  const std::optional<Level> no_level;
  const std::optional<Level>& level = current ? *current : no_level;
  Palette palette;
  set_look();
  // The vehicles' shared state outlives scenes: a finish in the previous level left the brakes on.
  e.service<engine::VehicleRegistry>().set_external_braking(false);
  e.service<engine::VehicleRegistry>().set_player_vehicle({});

  // The directory comes first, so its first frame sets the level up before any other first frame runs.
  GameObject& directory = e.create_object("Game_Manager");
  auto& gm = directory.add_component<Game_Manager>();
  GameObject& outcome = e.create_object("GP_Manager");
  auto& gp = outcome.add_component<GP_Manager>();
  GameObject& checkpoints = e.create_object("Checkpoint_Manager");
  auto& markers = checkpoints.add_component<Checkpoint_Manager>();

  build_environment(e, gm, palette);

  GameObject& levels_root = e.create_object("Levels");
  GameObject& starts = e.create_object("Start_Points");
  std::vector<LevelParts> levels;
  levels.reserve(kLevelCount);
  for (int i = 0; i < kLevelCount; ++i) {
    const LevelCache::Entry& entry = *files[static_cast<std::size_t>(i)];
    const std::optional<Level>& file = entry.level;
    levels.push_back(build_level(levels_root, i, file, entry.error, i == level_index, palette));
    LevelParts& parts = levels.back();
    gm.Levels.push_back(parts.root->handle());
    const Pose start = file ? file->start : Pose{};
    GameObject& pose = starts.create_child(fmt::format("Start_{:02}", i));
    pose.set_position(ground(start.at, kRideHeight));
    pose.set_rotation(yaw_rotation(start.yaw));
    gm.Starting_point.push_back(pose.handle());
    markers.CheckPoint_Parent.push_back(parts.checkpoints->handle());
    gp.Total_Points.push_back(file ? file->points : 0);
    if (parts.excavator) gm.excuvator_lvl1 = parts.excavator->handle();
    if (parts.first_car) gm.car1_lvl7 = parts.first_car->handle();
    if (parts.second_car) gm.car2_lvl7 = parts.second_car->handle();
    if (parts.arrow1) gm.arrow1 = parts.arrow1->handle();
    if (parts.arrow2) gm.arrow2 = parts.arrow2->handle();
  }
  SAW* saw = levels[2].saw;

  // The trucks, in the menu's order, all parked until the directory picks one.
  GameObject& trucks = e.create_object("Trucks");
  for (const TruckEntry& truck_entry : truck_catalog()) {
    GameObject& truck = drivable_truck(trucks, truck_entry, palette);
    truck.set_active(false);
    gm.Vehicles.push_back(truck.handle());
    gm.Trucks_Enginestarted.push_back(truck.get_component<engine::CarController>());
  }

  GameObject& input_object = e.create_object("Drive_Input");
  auto& input = input_object.add_component<DrivingControls>();
  build_driving_components(e, gm, gp, input, levels, level, level_index);
  const std::optional<Level>& first = files[0]->level;
  const Pose walker_start = first && first->walker ? *first->walker : Pose{};
  build_on_foot_components(e, gm, input, walker_start, palette);

  // The guide line, fed with the level's waypoints.
  GameObject& guide = e.create_object("Guide_Line");
  auto& stroke = guide.add_component<engine::LineRenderer>();
  stroke.set_width(1.2f);
  stroke.set_colour(Vec4(0.1f, 0.9f, 0.3f, 0.8f));
  auto& line = guide.add_component<Line_Controll>();
  auto& feeder = guide.add_component<Lr_Testing>();
  for (const LevelParts& parts : levels) feeder.points.push_back(parts.waypoints->handle());
  feeder.Line = line;

  build_effects(e, gm, gp, palette);
  const Sounds sounds = build_sounds(e, gm);
  build_weather(e, gm, *sounds.thunder);
  build_cut_scenes(e, gm, levels, palette);
  build_canvas(e, gm, gp, saw);
  build_keyboard_shortcuts(input_object, gm, gp);

  auto& volumes = directory.add_component<Control_Sound>();
  for (const auto& s : sounds.music) volumes.BAckground_Audio.push_back(s);
  for (const auto& s : sounds.effects) volumes.Sound_Effect_Audio.push_back(s);
  if (saw) volumes.Sound_Effect_Audio.push_back(saw->saw_cuttr);

  // The map's own drawings are for the map: every other camera of the scene leaves them out.
  for (const auto& camera : e.find_components<engine::Camera>(true))
    if (gm.Minimap && !camera->object().is_descendant_of(*gm.Minimap))
      camera->set_culling_mask(camera->culling_mask() & ~(1u << kMinimapLayer));
}
