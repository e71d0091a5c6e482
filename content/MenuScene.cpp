#include "content/MenuScene.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ads/AD_REC_ADP.h"
#include "ads/AdsController.h"
#include "ads/RewardReadyCheck.h"
#include "ads/Testingads.h"
#include "behaviours/DialogLayout.h"
#include "behaviours/LoadingProgress.h"
#include "behaviours/ShowcaseCamera.h"
#include "behaviours/ShowroomCaption.h"
#include "behaviours/VolumeIcon.h"
#include "content/TruckCatalog.h"
#include "content/TruckFactory.h"
#include "content/TruckMaterials.h"
#include "content/UiFactory.h"
#include "content/VehicleModels.h"
#include "dialogs/AlertMessage.h"
#include "effects/ParticlePresets.h"
#include "effects/Rotate.h"
#include "frontend/AudioManager_BG.h"
#include "frontend/Control_Sound.h"
#include "frontend/Main_Menu.h"
#include "frontend/Main_Menu_SEASONS.h"
#include "frontend/ProfileManager.h"
#include "frontend/VehicleProperty.h"
#include "gameplay/ProgressKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TextFormat.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/ShineEffect.h"
#include "platform/ui/UiRect.h"
#include "shop/SaveLoadData.h"
#include "shop/ShopUI.h"

namespace content {

namespace {

namespace c = ui::colour;
using behaviours::LoadingProgress;
using behaviours::ShowroomCaption;
using engine::GameObject;
using engine::Handle;
using engine::math::Vec3;
using ShopUpgradeSystem::CarLevelData;
using ShopUpgradeSystem::ShopItem;
using ui::Place;
using ui::Vec2;
using ui::Vec4;
using Object = Handle<GameObject>;

constexpr int kLevelsPerMode = 10;
constexpr int kProfileCanvasOrder = 10;
constexpr int kShopCanvasOrder = 20;
constexpr int kTestAdsCanvasOrder = 30;
constexpr int kAlertCanvasOrder = 50;

// Showroom trucks with paint choices: the scenery controller repaints the first three.
constexpr std::size_t kPaintedTrucks = 3;
// The truck models' road level below their origin.
constexpr float kTruckGround = -0.45f;
// The turntable's top above the ground, and its deck's rim beyond the truck and trailer on it.
constexpr float kTurntableTop = 0.15f;
constexpr float kTurntableRim = 0.6f;
// The showroom's trucks tow the container trailer; its body takes the weather's trailer texture.
constexpr int kShowroomTrailer = 1;

const std::array<const char*, 6> kAvatars{"Ace", "Blaze", "Chase", "Dusty", "Echo", "Flint"};
const std::array<const char*, 8> kCountries{"Canada", "Mexico", "Brazil", "Germany",
                                            "Poland", "Turkey", "India",  "Japan"};

// The objects one part of the scene wires into another.
struct MenuParts {
  engine::Engine& e;
  const SceneOptions& options;

  GameObject& menu_root;
  GameObject& audio_root;
  GameObject& scenery_root;
  GameObject& showroom;
  GameObject& canvas;
  GameObject& profile_canvas;
  GameObject& shop_root;
  GameObject& alert_canvas;
  GameObject& test_ads;

  Main_Menu& menu;
  ProfileManager& profile;
  AudioManager_BG& sound_settings;
  Main_Menu_SEASONS* seasons = nullptr;
  // Around everything that turns on the turntable (the largest truck, its trailer and its deck): its radius
  // and height above the turntable's top; and around each truck with its own.
  float showcase_radius = 1.0f;
  float showcase_height = 1.0f;
  std::vector<behaviours::ShowcaseCamera::Piece> showcase_pieces{};

  Handle<engine::AudioSource> click{};
  Handle<engine::AudioSource> music{};
  Handle<engine::AudioSource> rain_sound{};
  std::shared_ptr<const engine::AudioClip> click_clip{};

  Object main_panel{};
  Object truck_selection{};
  Object shop_canvas{};
  Object shop_garage{};
};

// ---------------------------------------------------------------- small scene helpers

// A full-screen shade over what lies under it, with a card in the middle for the dialog's controls.
GameObject& dialog(GameObject& parent, std::string name, Vec2 card_size) {
  GameObject& shade = ui::panel(parent, std::move(name), ui::full_screen(), c::kShade, false);
  ui::image(shade, "Card", ui::centre(card_size), c::kPanel);
  return shade;
}

// An opaque backdrop filling the object's own rectangle, drawn under its text; clicks go through it.
void solid_backdrop(GameObject& object) {
  auto& backdrop = object.add_component<engine::Image>();
  backdrop.set_color(c::kBackdrop);
  backdrop.set_raycast_target(false);
}

// A button's listener that runs `call` on a behaviour; a click once the behaviour is gone is one error line.
template <class T, class F>
std::function<void()> on(T& behaviour, F call) {
  return [target = Handle<T>(behaviour), call] { call(*target); };
}

std::function<void()> command(Main_Menu& menu, std::string text) {
  return on(menu, [text = std::move(text)](Main_Menu& m) { m.Main_Menu_Buttons(text); });
}

std::shared_ptr<engine::Material> flat_material(std::string name, Vec4 colour) {
  auto m = engine::Material::create(std::move(name));
  m->set_colour(colour);
  return m;
}

GameObject& prop(GameObject& parent, std::string name, std::string mesh, Vec3 size, Vec3 position,
                 std::shared_ptr<engine::Material> material) {
  GameObject& o = parent.create_child(std::move(name));
  o.set_local_position(position);
  auto& r = o.add_component<engine::Renderer>(std::move(mesh), size);
  r.set_shared_material(std::move(material));
  return o;
}

// ---------------------------------------------------------------- audio

void build_audio(MenuParts& m) {
  m.click_clip = engine::AudioClip::create("click", 0.08f, 880.0f);
  auto& click = m.audio_root.create_child("Click").add_component<engine::AudioSource>(m.click_clip);
  click.set_play_on_awake(false);
  m.click = click;
}

// ---------------------------------------------------------------- scenery and showroom

void build_scenery(MenuParts& m) {
  GameObject& root = m.scenery_root;
  auto& s = root.add_component<Main_Menu_SEASONS>();
  m.seasons = &s;

  // Each camera keeps its own angle on the turntable; where it stands follows the screen that shows (see
  // frame_showcase).
  GameObject& camera1 = root.create_child("Camera1");
  camera1.add_component<engine::Camera>();
  // The opening camera looks at the truck from ahead and a little to its right, from not far above it: the
  // lower a camera, the less of the screen's height the turntable's far side takes.
  camera1.set_position({5.0f, 3.2f, 16.0f});
  camera1.look_at({0.0f, 1.4f, 0.0f});
  GameObject& camera2 = root.create_child("Camera2");
  camera2.add_component<engine::Camera>();
  // The second camera, from the truck's side and a little higher, with the road and the trees behind.
  camera2.set_position({15.0f, 4.2f, 8.0f});
  camera2.look_at({0.0f, 1.4f, 0.0f});
  camera2.set_active(false);

  GameObject& sun = root.create_child("Sun");
  sun.add_component<engine::Light>(engine::LightType::Directional).set_intensity(1.0f);
  sun.set_euler_angles({50.0f, -30.0f, 0.0f});

  GameObject& rain = root.create_child("Rain");
  rain.set_position({0.0f, 14.0f, 0.0f});
  effects::add_particles(rain, "rain");
  auto& rain_sound = rain.add_component<engine::AudioSource>(engine::AudioClip::create("rain", 12.0f));
  rain_sound.set_loop(true);
  m.rain_sound = rain_sound;
  rain.set_active(false);

  GameObject& snow = root.create_child("Snow");
  snow.set_position({0.0f, 14.0f, 0.0f});
  effects::add_particles(snow, "snow");
  snow.set_active(false);

  prop(root, "Ground", "box", {160.0f, 0.2f, 160.0f}, {0.0f, -0.1f, 0.0f},
       flat_material("Menu ground", {0.32f, 0.42f, 0.26f, 1.0f}));
  prop(root, "Road", "box", {12.0f, 0.05f, 160.0f}, {-22.0f, 0.02f, 0.0f},
       flat_material("Menu road", {0.18f, 0.18f, 0.20f, 1.0f}));
  // Far off to the side, at the edge of the showroom camera's view: nothing large stands behind the truck.
  prop(root, "Depot", "box", {26.0f, 9.0f, 12.0f}, {-70.0f, 4.5f, 14.0f},
       flat_material("Menu depot", {0.55f, 0.50f, 0.46f, 1.0f}));
  GameObject& trees = root.create_child("Trees");
  const auto leaves = flat_material("Menu trees", {0.16f, 0.36f, 0.18f, 1.0f});
  // Behind the turntable as both cameras see it (they look towards -x and -z), and farther off than either
  // stands on any screen shape.
  const std::array<Vec3, 6> tree_spots{Vec3{-58.0f, 0.0f, -44.0f}, Vec3{-70.0f, 0.0f, -16.0f},
                                       Vec3{-30.0f, 0.0f, -66.0f}, Vec3{-4.0f, 0.0f, -72.0f},
                                       Vec3{-46.0f, 0.0f, -60.0f}, Vec3{-66.0f, 0.0f, -32.0f}};
  for (std::size_t i = 0; i < tree_spots.size(); ++i)
    prop(trees, "Tree" + std::to_string(i + 1), "tree", {3.0f, 8.0f, 3.0f}, tree_spots[i], leaves);

  const auto skybox = [](const char* name, Vec4 tint, float exposure) {
    auto sky = engine::Material::create(name, "skybox");
    sky->set_colour(tint);
    sky->set_main_texture(engine::Texture::create(std::string(name) + " sky", 256, 128, tint));
    sky->set_float("_Exposure", exposure);
    return sky;
  };
  s.orgnal_skybox = skybox("Clear skybox", {0.55f, 0.75f, 0.95f, 1.0f}, 1.0f);
  s.cloudy_skybox = skybox("Cloudy skybox", {0.45f, 0.48f, 0.52f, 1.0f}, 0.6f);
  s.white_skybox = skybox("Snow skybox", {0.88f, 0.90f, 0.94f, 1.0f}, 1.3f);

  auto& render = m.e.service<engine::RenderSettings>();
  render.set_skybox(s.orgnal_skybox);
  render.set_fog(false);
  render.set_fog_colour({0.82f, 0.85f, 0.90f, 1.0f});
  render.set_fog_density(0.025f);
  render.set_ambient_light({0.36f, 0.38f, 0.42f, 1.0f});

  s.CAMERA1 = camera1;
  s.CAMERA2 = camera2;
  s.snow = snow;
  s.rain = rain;
  s.directionl_l8t = sun;
}

void build_showroom(MenuParts& m) {
  GameObject& root = m.showroom;
  Main_Menu& menu = m.menu;
  Main_Menu_SEASONS& s = *m.seasons;

  // Under the showroom, so the music and the sound settings start when the main menu opens: by then the
  // settings panel has written its first-run volumes, and the music never plays at a volume not yet set.
  auto& sound = root.add_component<Control_Sound>();
  auto& music = root.create_child("Music").add_component<engine::AudioSource>(
      engine::AudioClip::create("menu_music", 96.0f));
  music.set_loop(true);
  m.music = music;
  sound.BAckground_Audio = {m.music};
  sound.Sound_Effect_Audio = {m.click, m.rain_sound};

  // The weather shows on the chassis and the trailer.
  s.truck_tx = flat_material("Showroom chassis", {1.0f, 1.0f, 1.0f, 1.0f});
  s.container_tex = flat_material("Showroom trailer", {1.0f, 1.0f, 1.0f, 1.0f});
  s.trucktx1 = engine::Texture::create("chassis snowy", 64, 64, {0.92f, 0.94f, 0.97f, 1.0f});
  s.trucktx2 = engine::Texture::create("chassis clean", 64, 64, {0.20f, 0.21f, 0.23f, 1.0f});
  s.trailertx1 = engine::Texture::create("trailer snowy", 64, 64, {0.90f, 0.92f, 0.95f, 1.0f});
  s.trailertx2 = engine::Texture::create("trailer clean", 64, 64, {0.70f, 0.72f, 0.74f, 1.0f});
  s.truck_tx->set_main_texture(s.trucktx2);
  s.container_tex->set_main_texture(s.trailertx2);

  const auto details = flat_material("Showroom details", {1.0f, 1.0f, 1.0f, 1.0f});
  const auto lamps = engine::Material::create("Showroom lamps", "unlit");
  const auto trucks = truck_catalog();
  const auto stored = engine::PreferenceStore::current().get_int(ProgressKeys::kVehicle, 0);
  // Browsing starts at the truck the gameplay scene would drive, so what the showroom shows, what the paint
  // buttons repaint and what the level is played with agree.
  const std::int32_t on_show = stored >= 0 && stored < static_cast<std::int32_t>(trucks.size()) ? stored : 0;

  // Each truck with its trailer stands centred on the turntable, on a deck a little larger than it.
  struct Footprint {
    float shift = 0.0f;  // the truck's origin along its length from the turntable's middle
    float radius = 0.0f;
    float height = 0.0f;
  };
  const auto footprint = [](std::size_t truck) {
    const PartModelRef body = truck_parts(truck, true);
    const PartModelRef trailer = trailer_parts(kShowroomTrailer, truck_tows_by_drawbar(truck));
    const Vec3 hitch{0.0f, 0.0f, truck_hitch_z(truck)};
    const Vec3 lo = glm::min(body->min_corner(), trailer->min_corner() + hitch);
    const Vec3 hi = glm::max(body->max_corner(), trailer->max_corner() + hitch);
    Footprint f;
    f.shift = -(lo.z + hi.z) * 0.5f;
    f.radius = glm::length(glm::vec2(std::max(-lo.x, hi.x), (hi.z - lo.z) * 0.5f)) + kTurntableRim;
    f.height = hi.y - kTruckGround;
    return f;
  };
  for (std::size_t i = 0; i < trucks.size(); ++i) {
    m.showcase_radius = std::max(m.showcase_radius, footprint(i).radius);
    m.showcase_height = std::max(m.showcase_height, footprint(i).height);
  }
  GameObject& turntable = root.create_child("Turntable");
  turntable.add_component<Rotate>(12.0f);
  const auto deck = flat_material("Turntable", {0.25f, 0.27f, 0.30f, 1.0f});

  play::Palette palette;
  for (std::size_t i = 0; i < trucks.size(); ++i) {
    const TruckEntry& entry = trucks[i];
    GameObject& truck = turntable.create_child(entry.name);
    truck.set_local_position({0.0f, kTurntableTop - kTruckGround, footprint(i).shift});
    auto& body = truck.add_component<engine::Renderer>("truck", Vec3{1.0f, 1.0f, 1.0f});
    body.set_model(truck_parts(i, true));
    body.set_shared_materials({truck_body_material(i), s.truck_tx, details, lamps});
    GameObject& trailer =
        play::trailer_model(truck, kShowroomTrailer, palette, truck_hitch_z(i), truck_tows_by_drawbar(i));
    auto& box = *trailer.get_component<engine::Renderer>();
    auto materials = box.shared_materials();
    materials.at(0) = s.container_tex;
    box.set_shared_materials(materials);
    // Its deck turns with it, centred on the turntable's axis.
    const float across = 2.0f * footprint(i).radius;
    prop(truck, "Deck", "cylinder", {across, 2.0f * kTurntableTop, across},
         {0.0f, kTruckGround - kTurntableTop, -footprint(i).shift}, deck);
    m.showcase_pieces.push_back({truck, footprint(i).radius, footprint(i).height});
    truck.add_component<VehicleProperty>().Price = entry.price;
    truck.set_active(static_cast<std::int32_t>(i) == on_show);
    menu.Vehicles.push_back(truck);
  }
  menu.Selected_Car_No_Int = on_show;

  for (std::size_t i = 0; i < kPaintedTrucks && i < trucks.size(); ++i)
    s.TRUCK_M.push_back(truck_body_material(i));
  const auto paints = [](std::size_t truck) {
    engine::Array<engine::Texture> set;
    for (std::size_t p = 0; p < truck_catalog()[truck].paints.size(); ++p)
      set.push_back(truck_paint(truck, p));
    return set;
  };
  s.TRUCK1 = paints(0);
  s.TRUCK2 = paints(1);
  s.TRUCK3 = paints(2);

  menu.truck = root;
}

// Both menu cameras keep the truck and its trailer, at any turn of the turntable, in the part of the screen
// the open screen leaves free: on the main menu right of its buttons, between the points bar and the link
// buttons (or under the buttons, where that shows it larger, as on a 4:3 screen); in the showroom between
// the title, the arrows and the price. Insets are canvas pixels from the safe area's edges, with room to
// spare around the panels, and count the buttons as tall as a thumb's target makes them.
void frame_showcase(MenuParts& m) {
  using Area = behaviours::ShowcaseCamera::Area;
  // The testers' AD TESTS button stands under the points bar when it shows.
  const float right_top = m.options.ad_debug_mode ? 334.0f : 170.0f;
  const std::vector<behaviours::ShowcaseCamera::Layout> layouts{
      {m.main_panel, {Area{1064.0f, right_top, 60.0f, 264.0f}, Area{60.0f, 512.0f, 60.0f, 264.0f}}},
      {m.truck_selection, {Area{250.0f, 270.0f, 250.0f, 340.0f}}},
  };
  for (const Object& camera : {m.seasons->CAMERA1, m.seasons->CAMERA2}) {
    auto& framing = camera->add_component<behaviours::ShowcaseCamera>();
    framing.base = m.showroom.position() + Vec3(0.0f, kTurntableTop, 0.0f);
    framing.radius = m.showcase_radius;
    framing.height = m.showcase_height;
    framing.pieces = m.showcase_pieces;
    framing.layouts = layouts;
  }
}

// ---------------------------------------------------------------- the menu canvas

void build_intro(MenuParts& m) {
  GameObject& intro = ui::element(m.canvas, "Intro", ui::full_screen());
  // The title reads over whatever the showroom shows behind it.
  ui::image(intro, "TitleBackdrop", ui::top({0.0f, 120.0f}, {1400.0f, 300.0f}), c::kPanel);
  ui::label(intro, "Title", "HAUL ROUTE", ui::top({0.0f, 140.0f}, {1400.0f, 200.0f}), 1.6f * ui::kTitleFont,
            c::kButton);
  ui::label(intro, "Subtitle", "Pick a truck, hook up and deliver", ui::top({0.0f, 330.0f}, {1400.0f, 60.0f}),
            ui::kBodyFont);
  ui::button(intro, "Start", "START", ui::bottom({0.0f, -180.0f}, {420.0f, 130.0f}),
             on(m.menu, [](Main_Menu& menu) { menu.Before_Start(); }));
  m.menu.Main_metr_panl = intro;
}

void build_main_panel(MenuParts& m) {
  Main_Menu& menu = m.menu;
  GameObject& panel = ui::element(m.canvas, "MainMenu", ui::full_screen());
  panel.set_active(false);
  m.main_panel = panel;

  ui::image(panel, "TitleBackdrop", ui::top_left({60.0f, 30.0f}, {740.0f, 110.0f}), c::kPanel);
  ui::label(panel, "Title", "HAUL ROUTE", ui::top_left({80.0f, 30.0f}, {700.0f, 110.0f}), ui::kTitleFont,
            c::kButton, engine::HorizontalAlign::Left);
  // Two rows of two thumb-sized buttons, 8 dp apart, fit between banners at the top and the bottom.
  const Vec2 size{460.0f, ui::kMinTarget};
  const auto column = [&](int slot) {
    return ui::top_left(
        {80.0f + 484.0f * static_cast<float>(slot % 2), 170.0f + 168.0f * static_cast<float>(slot / 2)},
        size);
  };
  ui::button(panel, "Play", "PLAY", column(0), command(menu, "PLAY"));
  ui::button(panel, "Shop", "SHOP", column(1), {}, c::kButtonQuiet);
  ui::button(panel, "Settings", "SETTINGS", column(2), {}, c::kButtonQuiet);
  ui::button(panel, "Exit", "EXIT", column(3), command(menu, "EXIT"), c::kDanger);

  const Vec2 small{260.0f, 80.0f};
  ui::button(panel, "RateUs", "RATE US", ui::bottom_right({-640.0f, -60.0f}, small),
             on(menu, [](Main_Menu& mm) { mm.Links(kRateUrl); }), c::kButtonQuiet);
  ui::button(panel, "Privacy", "PRIVACY", ui::bottom_right({-350.0f, -60.0f}, small),
             on(menu, [](Main_Menu& mm) { mm.Links(kPrivacyUrl); }), c::kButtonQuiet);
  ui::button(panel, "MoreGames", "MORE GAMES", ui::bottom_right({-60.0f, -60.0f}, small),
             on(menu,
                [](Main_Menu& mm) {
                  const Handle<Main_Menu> target(mm);
                  AlertMessage::Instance->ShowAlert_YesNo(
                      "More games", "Open the page with our other games in your browser?",
                      [target] { target->Links(kMoreGamesUrl); }, {});
                }),
             c::kButtonQuiet);
  // The ad test screen is for testers: its button shows only with the ad status lines on.
  auto& debug =
      ui::button(panel, "Debug", "AD TESTS", ui::top_right({-60.0f, 160.0f}, small), {}, c::kButtonQuiet);
  debug.object().set_active(m.options.ad_debug_mode);

  menu.Main_menu_panel = panel;
}

void build_points_bar(MenuParts& m) {
  // Narrow, so the screens' titles fit beside it on a 4:3 screen.
  GameObject& bar = ui::element(m.canvas, "PointsBar", ui::top_right({-60.0f, 50.0f}, {300.0f, 90.0f}));
  ui::image(bar, "Background", ui::centre({300.0f, 90.0f}), c::kPanel);
  ui::icon(bar, "Coin", ui::top_left({15.0f, 15.0f}, {60.0f, 60.0f}), engine::UiIcon::Coin, c::kCoin);
  m.menu.Total_Points_Text = ui::label(bar, "Points", "0", ui::top_left({95.0f, 0.0f}, {190.0f, 90.0f}),
                                       ui::kHeadingFont, c::kText, engine::HorizontalAlign::Left);
}

void build_truck_selection(MenuParts& m) {
  Main_Menu& menu = m.menu;
  GameObject& panel = ui::element(m.canvas, "TruckSelection", ui::full_screen());
  panel.set_active(false);
  m.truck_selection = panel;

  // The captions over the showroom get solid backdrops.
  // Narrow enough to stay clear of BACK on a 4:3 screen.
  ui::image(panel, "TitleBackdrop", ui::top({0.0f, 60.0f}, {640.0f, 180.0f}), c::kPanel);
  ui::label(panel, "Title", "CHOOSE YOUR TRUCK", ui::top({0.0f, 60.0f}, {640.0f, 90.0f}), ui::kHeadingFont);
  auto& name =
      ui::label(panel, "TruckName", "", ui::top({0.0f, 160.0f}, {640.0f, 80.0f}), ui::kTitleFont, c::kButton);
  auto& caption = panel.add_component<ShowroomCaption>();
  caption.menu = menu;
  caption.label = name;
  for (const TruckEntry& truck : truck_catalog()) caption.names.push_back(truck.display_name);

  ui::button(panel, "Previous", "<", ui::Place{{0.0f, 0.5f}, {80.0f, 0.0f}, {140.0f, 180.0f}},
             on(menu, [](Main_Menu& mm) { mm.Vehicle_Selection(-1); }), c::kButtonQuiet);
  ui::button(panel, "Next", ">", ui::Place{{1.0f, 0.5f}, {-80.0f, 0.0f}, {140.0f, 180.0f}},
             on(menu, [](Main_Menu& mm) { mm.Vehicle_Selection(1); }), c::kButtonQuiet);

  menu.Cars_Points_Text = ui::label(panel, "Price", "0", ui::bottom({0.0f, -250.0f}, {500.0f, 70.0f}),
                                    ui::kHeadingFont, c::kButton);
  menu.OWNED_Text = ui::label(panel, "Owned", "OWNED", ui::bottom({0.0f, -250.0f}, {500.0f, 70.0f}),
                              ui::kHeadingFont, c::kConfirm);
  // Narrow enough to stay 8 dp clear of the paint buttons on a 4:3 screen.
  menu.buy_btn = ui::button(panel, "Buy", "BUY", ui::bottom({0.0f, -90.0f}, {300.0f, 120.0f}),
                            on(menu, [](Main_Menu& mm) { mm.BuyFun(); }), c::kConfirm);
  Object selection = panel;
  menu.select_btn = ui::button(panel, "Select", "SELECT", ui::bottom({0.0f, -90.0f}, {300.0f, 120.0f}),
                               [menu = Handle<Main_Menu>(menu), selection] {
                                 menu->SelectFun();
                                 menu->Main_Menu_Buttons("SELECT");
                                 selection->set_active(false);
                                 menu->Mode_Selection_Panel->set_active(true);
                               });

  // A row of thumb-sized paint buttons, 8 dp apart, under their title.
  GameObject& paints = ui::element(panel, "Paints", ui::bottom_left({60.0f, -60.0f}, {480.0f, 224.0f}));
  ui::image(paints, "TitleBackdrop", ui::top_left({0.0f, 0.0f}, {480.0f, 60.0f}), c::kPanel);
  ui::label(paints, "Title", "PAINT", ui::top_left({0.0f, 0.0f}, {480.0f, 60.0f}), ui::kBodyFont, c::kText,
            engine::HorizontalAlign::Left);
  const auto trucks = truck_catalog();
  for (std::size_t p = 0; p < trucks.front().paints.size(); ++p) {
    const int index = static_cast<int>(p);
    ui::button(paints, "Paint" + std::to_string(p + 1), std::to_string(p + 1),
               ui::top_left({168.0f * index, 80.0f}, {ui::kMinTarget, ui::kMinTarget}),
               on(*m.seasons, [index](Main_Menu_SEASONS& s) { s.TEXTURES_FUN(index); }), c::kButtonQuiet);
  }

  ui::button(panel, "Back", "BACK", ui::top_left({60.0f, 60.0f}, {220.0f, 90.0f}), command(menu, "CSBACK"),
             c::kButtonQuiet)
      .on_click()
      .add_listener(ui::switch_panels(panel, m.main_panel));

  // Play on the main panel leads here.
  m.main_panel->find_child("Play")->get_component<engine::Button>()->on_click().add_listener(
      ui::switch_panels(m.main_panel, panel));
}

void build_level_panels(MenuParts& m) {
  Main_Menu& menu = m.menu;
  GameObject& modes = ui::panel(m.canvas, "ModeSelection", ui::full_screen(), c::kBackdrop, false);
  menu.Mode_Selection_Panel = modes;
  ui::label(modes, "Title", "CHOOSE A MODE", ui::top({0.0f, 80.0f}, {640.0f, 100.0f}), ui::kTitleFont);

  const std::array<const char*, 2> mode_titles{"CITY HAULS", "COUNTRY HAULS"};
  for (int mode = 0; mode < 2; ++mode) {
    const std::string n = std::to_string(mode + 1);
    GameObject& levels = ui::panel(m.canvas, "Mode" + n + "Levels", ui::full_screen(), c::kBackdrop, false);
    ui::label(levels, "Title", std::string(mode_titles[mode]), ui::top({0.0f, 80.0f}, {640.0f, 100.0f}),
              ui::kTitleFont);
    const Vec2 size{260.0f, 180.0f};
    for (int i = 0; i < kLevelsPerMode; ++i) {
      const int level = mode * kLevelsPerMode + i;
      // Two rows of five from the top of the screen, 8 dp clear of each other and of the BACK button over
      // the first.
      const Vec2 at{-2.0f * 300.0f + 300.0f * (i % 5), 230.0f + 210.0f * (i / 5)};
      auto& b = ui::button(levels, "Level" + std::to_string(i + 1), std::to_string(i + 1), ui::top(at, size),
                           on(menu, [level](Main_Menu& mm) { mm.LevelSelect(level); }));
      b.object().add_component<engine::ShineEffect>().set_enabled(false);
      // A locked level shows a padlock in its corner.
      b.set_disabled_badge(ui::icon(b.object(), "Padlock", ui::top_right({-12.0f, 12.0f}, {64.0f, 64.0f}),
                                    engine::UiIcon::Padlock, c::kTextDark));
      menu.levelbuttons.push_back(b);
    }
    ui::button(levels, "Back", "BACK", ui::top_left({60.0f, 60.0f}, {220.0f, 90.0f}),
               command(menu, "MODE" + n + "BACK"), c::kButtonQuiet)
        .on_click()
        .add_listener(ui::switch_panels(levels, modes));

    auto& pick = ui::button(modes, "Mode" + n, std::string(mode_titles[mode]),
                            ui::centre({560.0f, 320.0f}, {mode == 0 ? -330.0f : 330.0f, 40.0f}),
                            command(menu, "MODE" + n), mode == 0 ? c::kButton : c::kConfirm);
    pick.on_click().add_listener(ui::switch_panels(modes, levels));
  }
  // Back from the modes goes to the trucks.
  const Object trucks = m.canvas.find_child("TruckSelection");
  ui::button(modes, "Back", "BACK", ui::top_left({60.0f, 60.0f}, {220.0f, 90.0f}),
             ui::switch_panels(modes, trucks), c::kButtonQuiet);
  menu.Is_Level_Lock = true;
}

void build_settings(MenuParts& m) {
  // The two sliders and DONE are each a thumb high and 8 dp apart.
  GameObject& panel = dialog(m.canvas, "Settings", {1000.0f, 700.0f});
  ui::label(panel, "Title", "SETTINGS", ui::centre({900.0f, 90.0f}, {0.0f, -270.0f}), ui::kTitleFont);
  constexpr float kMusicRow = -130.0f, kEffectsRow = 44.0f;
  ui::label(panel, "MusicLabel", "Music", ui::centre({240.0f, 60.0f}, {-300.0f, kMusicRow}), ui::kBodyFont,
            c::kText, engine::HorizontalAlign::Left);
  auto& music = ui::slider(panel, "Music", ui::centre({520.0f, 50.0f}, {120.0f, kMusicRow}), 1.0f);
  ui::label(panel, "EffectsLabel", "Effects", ui::centre({240.0f, 60.0f}, {-300.0f, kEffectsRow}),
            ui::kBodyFont, c::kText, engine::HorizontalAlign::Left);
  auto& effects = ui::slider(panel, "Effects", ui::centre({520.0f, 50.0f}, {120.0f, kEffectsRow}), 1.0f);

  // A speaker before each slider, crossed out while it is at zero.
  for (const auto& [name, slider, y] :
       {std::tuple{"MusicIcon", &music, kMusicRow}, std::tuple{"EffectsIcon", &effects, kEffectsRow}}) {
    auto& speaker = panel.add_component<behaviours::VolumeIcon>();
    speaker.slider = *slider;
    speaker.icon =
        ui::icon(panel, name, ui::centre({60.0f, 60.0f}, {-460.0f, y}), engine::UiIcon::SoundOn, c::kText);
  }

  AudioManager_BG& audio = m.sound_settings;
  audio.Bg_Slider = music;
  audio.Sound_Effect_Slider = effects;
  audio.BAckground_Audio = {m.music};
  audio.Sound_Effect_Audio = {m.click, m.rain_sound};
  const Handle<AudioManager_BG> target(audio);
  music.on_value_changed().add_listener([target](float) { target->Update_Sound(); });
  effects.on_value_changed().add_listener([target](float) { target->Update_Sound(); });

  auto& close = ui::button(panel, "Close", "DONE", ui::centre({360.0f, 110.0f}, {0.0f, 240.0f}),
                           on(audio, [](AudioManager_BG& a) { a.SaveSoundSetting(); }), c::kConfirm);
  close.on_click().add_listener(ui::hide(panel));

  m.main_panel->find_child("Settings")
      ->get_component<engine::Button>()
      ->on_click()
      .add_listener(ui::show(panel));
}

void build_exit_question(MenuParts& m) {
  Main_Menu& menu = m.menu;
  GameObject& panel = dialog(m.canvas, "ExitPanel", {900.0f, 460.0f});
  ui::label(panel, "Question", "Leave the road for today?", ui::centre({800.0f, 120.0f}, {0.0f, -90.0f}),
            ui::kHeadingFont);
  ui::button(panel, "Yes", "YES", ui::centre({300.0f, 110.0f}, {-180.0f, 110.0f}), command(menu, "Yes"),
             c::kDanger);
  ui::button(panel, "No", "NO", ui::centre({300.0f, 110.0f}, {180.0f, 110.0f}), command(menu, "NO"),
             c::kConfirm)
      .on_click()
      .add_listener(ui::hide(panel));
  m.main_panel->find_child("Exit")->get_component<engine::Button>()->on_click().add_listener(ui::show(panel));
}

void build_overlays(MenuParts& m) {
  Main_Menu& menu = m.menu;

  GameObject& short_of_points = dialog(m.canvas, "NotEnoughPoints", {900.0f, 420.0f});
  // It goes by itself after two seconds; OK closes it sooner.
  short_of_points.add_component<AD_REC_ADP>();
  ui::label(short_of_points, "Message", "Not enough points yet. Finish levels to earn more!",
            ui::centre({800.0f, 160.0f}, {0.0f, -60.0f}), ui::kBodyFont);
  ui::button(short_of_points, "Ok", "OK", ui::centre({300.0f, 110.0f}, {0.0f, 110.0f}),
             ui::hide(short_of_points));
  menu.Not_Enough_Cashh_Panel = short_of_points;

  GameObject& loading = ui::panel(m.canvas, "Loading", ui::full_screen(), c::kBackdrop, false);
  ui::label(loading, "Label", "Loading level...", ui::centre({1000.0f, 100.0f}, {0.0f, -80.0f}),
            ui::kTitleFont);
  const Vec2 bar_size{900.0f, 36.0f};
  auto& bar = ui::image(loading, "ProgressBar", ui::centre(bar_size, {0.0f, 40.0f}), c::kCard);
  auto& fill = ui::image(bar.object(), "Fill", ui::top_left({0.0f, 0.0f}, bar_size), c::kButton);
  auto& percent = ui::label(loading, "Percent", "0%", ui::centre({300.0f, 50.0f}, {0.0f, 100.0f}));
  ui::label(loading, "Tip", "Tip: brake early before the checkpoints.",
            ui::bottom({0.0f, -120.0f}, {1400.0f, 60.0f}), ui::kSmallFont, c::kTextMuted);
  auto& progress = loading.add_component<LoadingProgress>();
  progress.fill = fill;
  progress.percent = percent;
  progress.seconds = 5.0f;
  menu.Loading_Panel = loading;

  GameObject& ad_loading = ui::panel(m.canvas, "AdLoading", ui::full_screen(), c::kShade, false);
  ui::label(ad_loading, "Label", "Loading ad...", ui::centre({800.0f, 100.0f}), ui::kHeadingFont);
  menu.Loading_ADV_New = ad_loading;
}

// ---------------------------------------------------------------- profile screens

// The mark of the chosen option on one of its buttons: a frame round its edge, inside it, that the caption
// stands clear of (a wash over the whole button would dim the caption drawn under it). Shown and hidden by
// the profile's rules; hidden at first.
GameObject& chosen_frame(engine::Button& button, Vec2 size) {
  constexpr float kRim = 12.0f;
  GameObject& frame = ui::element(button.object(), "Highlight", ui::centre(size));
  ui::image(frame, "Top", ui::top({0.0f, 0.0f}, {size.x, kRim}), c::kHighlight);
  ui::image(frame, "Bottom", ui::bottom({0.0f, 0.0f}, {size.x, kRim}), c::kHighlight);
  ui::image(frame, "Left", ui::centre({kRim, size.y}, {(kRim - size.x) * 0.5f, 0.0f}), c::kHighlight);
  ui::image(frame, "Right", ui::centre({kRim, size.y}, {(size.x - kRim) * 0.5f, 0.0f}), c::kHighlight);
  if (auto caption = ui::caption_of(button))
    caption->object().get_component<engine::UiRect>()->set_size(size - Vec2(4.0f * kRim));
  frame.set_active(false);
  return frame;
}

void build_profile(MenuParts& m) {
  ProfileManager& profile = m.profile;
  GameObject& canvas = m.profile_canvas;
  ui::panel(canvas, "Shade", ui::full_screen(), c::kShade);
  const Vec2 card{1300.0f, 740.0f};
  const Place save_place = ui::centre({360.0f, 110.0f}, {0.0f, 290.0f});

  GameObject& age = ui::panel(canvas, "AgePanel", ui::centre(card), c::kPanel);
  ui::label(age, "Title", "How old are you?", ui::centre({1100.0f, 100.0f}, {0.0f, -280.0f}), ui::kTitleFont);
  auto& age_value = ui::label(age, "AgeValue", "18", ui::centre({300.0f, 100.0f}, {0.0f, -90.0f}),
                              ui::kTitleFont, c::kButton);
  auto& age_slider = ui::slider(age, "Age", ui::centre({800.0f, 60.0f}, {0.0f, 40.0f}), 18.0f, 5.0f, 99.0f);
  age_slider.set_whole_numbers(true);
  age_slider.on_value_changed().add_listener([label = Handle<engine::Text>(age_value)](float years) {
    label->set_text(engine::TextFormat::whole(years));
  });
  auto& save_age = ui::button(age, "Save", "NEXT", save_place, {}, c::kConfirm);

  GameObject& avatars = ui::panel(canvas, "AvatarPanel", ui::centre(card), c::kPanel, false);
  ui::label(avatars, "Title", "Pick your driver", ui::centre({1100.0f, 100.0f}, {0.0f, -280.0f}),
            ui::kTitleFont);
  for (std::size_t i = 0; i < kAvatars.size(); ++i) {
    const int index = static_cast<int>(i);
    // Two rows 8 dp apart, clear of the NEXT button under them.
    const Vec2 at{-360.0f + 360.0f * (index % 3), -120.0f + 210.0f * (index / 3)};
    auto& b =
        ui::button(avatars, "Avatar" + std::to_string(i + 1), kAvatars[i], ui::centre({260.0f, 180.0f}, at),
                   on(profile, [index](ProfileManager& p) { p.ClickAvatar(index); }), c::kButtonQuiet);
    profile.avatras.push_back(chosen_frame(b, {260.0f, 180.0f}));
  }
  auto& save_avatar = ui::button(avatars, "Save", "NEXT", save_place, {}, c::kConfirm);

  GameObject& countries = ui::panel(canvas, "CountryPanel", ui::centre(card), c::kPanel, false);
  ui::label(countries, "Title", "Where do you drive?", ui::centre({1100.0f, 100.0f}, {0.0f, -280.0f}),
            ui::kTitleFont);
  for (std::size_t i = 0; i < kCountries.size(); ++i) {
    const int index = static_cast<int>(i);
    const Vec2 at{-450.0f + 300.0f * (index % 4), -90.0f + 200.0f * (index / 4)};
    auto& b = ui::button(countries, "Country" + std::to_string(i + 1), kCountries[i],
                         ui::centre({270.0f, 150.0f}, at),
                         on(profile, [index](ProfileManager& p) { p.ClickCountry(index); }), c::kButtonQuiet);
    profile.country.push_back(chosen_frame(b, {270.0f, 150.0f}));
  }
  auto& save_country = ui::button(countries, "Save", "DONE", save_place, {}, c::kConfirm);

  GameObject& ads_loading = ui::panel(canvas, "AdsLoading", ui::full_screen(), c::kShade, false);
  ui::label(ads_loading, "Label", "Loading ad...", ui::centre({800.0f, 100.0f}), ui::kHeadingFont);

  profile.agePanel = age;
  profile.avaterPanel = avatars;
  profile.countryPanel = countries;
  profile.profileCanvas = canvas;
  profile.BtnClick = m.click;
  profile.SetSceneReferences(save_avatar, save_country, save_age, ads_loading);
  // Opened by the profile screens on a cold start only.
  canvas.set_active(false);
}

// ---------------------------------------------------------------- shop screen

ShopItem shop_car(std::string name, bool owned, std::int32_t cost, std::vector<CarLevelData> levels) {
  ShopItem car;
  car.carName = std::move(name);
  car.isUnlocked = owned;
  car.unlockCost = cost;
  car.unlockedLevel = 0;
  car.carLevelsData = std::move(levels);
  return car;
}

void build_shop(MenuParts& m) {
  GameObject& root = m.shop_root;
  auto& shop = root.add_component<ShopUpgradeSystem::ShopUI>();
  auto& saver = root.add_component<ShopUpgradeSystem::SaveLoadData>();
  shop.set_totalCoins(kShopStartingCoins);
  shop.set_saveLoadData(saver);
  saver.set_shopUI(shop);
  shop.shopData = authored_shop_catalogue();

  // The cars stand far from the showroom, in a garage with its own camera drawn over the menu's.
  GameObject& garage = root.create_child("Garage");
  garage.set_position({200.0f, 0.0f, 0.0f});
  garage.set_active(false);
  GameObject& camera = garage.create_child("Camera");
  camera.add_component<engine::Camera>().set_depth(5.0f);
  camera.set_local_position({0.0f, 2.6f, 9.0f});
  camera.look_at(garage.transform_point({0.0f, 0.8f, 0.0f}));
  GameObject& light = garage.create_child("Light");
  light.add_component<engine::Light>(engine::LightType::Directional);
  light.set_euler_angles({45.0f, 30.0f, 0.0f});
  prop(garage, "Floor", "box", {30.0f, 0.2f, 30.0f}, {0.0f, -0.1f, 0.0f},
       flat_material("Garage floor", {0.30f, 0.31f, 0.34f, 1.0f}));
  const std::array<Vec4, 4> paint{Vec4{0.85f, 0.20f, 0.15f, 1.0f}, Vec4{0.20f, 0.45f, 0.85f, 1.0f},
                                  Vec4{0.95f, 0.75f, 0.15f, 1.0f}, Vec4{0.25f, 0.65f, 0.35f, 1.0f}};
  // The same bodies the roads' traffic has, the van for the van.
  const std::array<CarBody, 3> bodies{CarBody::Hatch, CarBody::Van, CarBody::Saloon};
  play::Palette palette;
  for (int i = 0; i < shop.shopData.shopItems.Length(); ++i) {
    const auto at = static_cast<std::size_t>(i);
    GameObject& car = play::car_model(garage, "Car" + std::to_string(i + 1), Vec3(paint[at % paint.size()]),
                                      palette, bodies[at % bodies.size()]);
    car.set_active(false);
    shop.carList.push_back(car);
  }

  GameObject& canvas = ui::canvas(root, "Canvas", kShopCanvasOrder);
  canvas.set_active(false);
  // Between BACK and the coins even on a 4:3 screen.
  ui::image(canvas, "TitleBackdrop", ui::top({0.0f, 50.0f}, {440.0f, 100.0f}), c::kPanel);
  ui::label(canvas, "Title", "GARAGE SHOP", ui::top({0.0f, 50.0f}, {440.0f, 100.0f}), ui::kHeadingFont,
            c::kButton);
  // Opaque: the menu's own points bar stands in the same place under it.
  ui::image(canvas, "CoinsBackground", ui::top_right({-60.0f, 50.0f}, {420.0f, 90.0f}), c::kPanelSolid);
  ui::icon(canvas, "Coin", ui::top_right({-405.0f, 65.0f}, {60.0f, 60.0f}), engine::UiIcon::Coin, c::kCoin);
  shop.totalCoinsText =
      ui::label(canvas, "Coins", "0", ui::top_right({-60.0f, 50.0f}, {420.0f, 90.0f}), ui::kHeadingFont);
  // Low enough to stay clear of BACK above it when banners take the top and the bottom of a small screen.
  ui::image(canvas, "InfoBackground", ui::Place{{0.0f, 0.5f}, {60.0f, -10.0f}, {520.0f, 420.0f}}, c::kPanel);
  const auto info = [&](const char* name, float y, float font) {
    return Handle<engine::Text>(ui::label(canvas, name, "",
                                          ui::Place{{0.0f, 0.5f}, {90.0f, y}, {460.0f, 70.0f}}, font,
                                          c::kText, engine::HorizontalAlign::Left));
  };
  shop.carNameText = info("CarName", -150.0f, ui::kHeadingFont);
  shop.levelText = info("Level", -60.0f, ui::kBodyFont);
  shop.speedText = info("Speed", 30.0f, ui::kBodyFont);
  shop.accelerationText = info("Acceleration", 120.0f, ui::kBodyFont);

  shop.previousButton =
      ui::button(canvas, "Previous", "<", ui::Place{{0.0f, 0.5f}, {620.0f, 0.0f}, {130.0f, 170.0f}}, {},
                 c::kButtonQuiet);
  shop.nextBtn = ui::button(canvas, "Next", ">", ui::Place{{1.0f, 0.5f}, {-80.0f, 0.0f}, {130.0f, 170.0f}},
                            {}, c::kButtonQuiet);
  auto& unlock =
      ui::button(canvas, "Unlock", "", ui::bottom({-260.0f, -70.0f}, {460.0f, 120.0f}), {}, c::kConfirm);
  auto& upgrade = ui::button(canvas, "Upgrade", "", ui::bottom({260.0f, -70.0f}, {460.0f, 120.0f}));
  shop.unlockBtn = unlock;
  shop.upgradeBtn = upgrade;
  shop.unlockBtnText = ui::caption_of(unlock);
  shop.upgradeBtnText = ui::caption_of(upgrade);

  // The garage camera keeps the car on show between the arrows, under the title and over the buttons.
  auto& framing = camera.add_component<behaviours::ShowcaseCamera>();
  framing.base = garage.position();
  for (std::size_t i = 0; i < shop.carList.size(); ++i) {
    const PartModelRef model = car_parts(bodies[i % bodies.size()], true);
    const Vec3 reach = glm::max(-model->min_corner(), model->max_corner());
    framing.pieces.push_back(
        {shop.carList[i], glm::length(glm::vec2(reach.x, reach.z)), model->max_corner().y});
  }
  framing.layouts = {{canvas, {behaviours::ShowcaseCamera::Area{780.0f, 170.0f, 240.0f, 244.0f}}}};

  m.shop_canvas = canvas;
  m.shop_garage = garage;
  const Object screen = canvas;
  const Object cars = garage;
  const Object main_panel = m.main_panel;
  ui::button(
      canvas, "Close", "BACK", ui::top_left({60.0f, 50.0f}, {220.0f, 90.0f}),
      [screen, cars, main_panel] {
        screen->set_active(false);
        cars->set_active(false);
        main_panel->set_active(true);
      },
      c::kButtonQuiet);
  const auto open = [screen, cars, main_panel] {
    main_panel->set_active(false);
    cars->set_active(true);
    screen->set_active(true);
  };
  const Handle<ShopUpgradeSystem::ShopUI> shop_screen(shop);
  m.main_panel->find_child("Shop")->get_component<engine::Button>()->on_click().add_listener(
      [open, shop_screen] {
        if (!shop_screen->IsClosed()) return open();
        // A save file that cannot be read is never saved over behind the player's back: they choose.
        AlertMessage::Instance->ShowAlert_YesNo(
            "The shop is closed",
            "Its save file cannot be read (" + shop_screen->ClosedReason() +
                "). Reset the shop? Its cars and upgrades start over; the damaged file is kept beside it "
                "under a dated name. NO leaves everything as it is.",
            [open, shop_screen] {
              shop_screen->ResetShop();
              open();
            },
            {});
      });
}

// ---------------------------------------------------------------- alert dialog

void build_alert(MenuParts& m) {
  GameObject& canvas = m.alert_canvas;
  auto& alert = canvas.add_component<AlertMessage>();
  alert.canvasRect = canvas.get_component<engine::Canvas>()->rect();

  GameObject& panel = ui::panel(canvas, "Panel", ui::full_screen(), c::kShade, false);
  engine::Image& card = ui::image(panel, "Card", ui::centre({1700.0f, 640.0f}), c::kCard);
  // The title and the message each sit on a solid box of their own, as large as their text's box (the dialog
  // sizes the message's to its wrapped text), so they read whatever the card or the screen shows.
  GameObject& title_box = ui::element(panel, "TitleBox", ui::centre({1200.0f, 90.0f}, {0.0f, -230.0f}));
  solid_backdrop(title_box);
  auto& title = ui::label(title_box, "Title", "", ui::full_screen(), ui::kHeadingFont, c::kButton);
  auto& message =
      ui::label(panel, "Dialogue", "", ui::centre({1536.0f, 200.0f}, {0.0f, -40.0f}), ui::kBodyFont);
  message.set_alignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Top);
  solid_backdrop(message.object());

  alert.alertPanel = panel;
  alert.titleBoxRect = title_box.get_component<engine::UiRect>();
  alert.titleText = title;
  alert.dialogueBoxRect = message.object().get_component<engine::UiRect>();
  alert.messageText = message;
  alert.paddingPercentageHorizontal = 20;
  const Vec2 size{300.0f, 110.0f};
  alert.yesButton = ui::button(panel, "Yes", "YES", ui::centre(size), {}, c::kConfirm);
  alert.noButton = ui::button(panel, "No", "NO", ui::centre(size), {}, c::kDanger);
  alert.okayButton = ui::button(panel, "OK", "OK", ui::centre(size));

  // The card, the title, the message and the buttons that each alert shows, centred and lined up at any
  // screen shape.
  auto& layout = panel.add_component<behaviours::DialogLayout>();
  layout.card = card.object().get_component<engine::UiRect>();
  layout.title_box = alert.titleBoxRect;
  layout.message = message;
  layout.message_share = 1.0f - static_cast<float>(alert.paddingPercentageHorizontal) / 100.0f;
  for (const auto& button : {alert.yesButton, alert.noButton, alert.okayButton})
    layout.buttons.push_back(button->object().get_component<engine::UiRect>());
}

// ---------------------------------------------------------------- ad test screen

void build_test_ads(MenuParts& m) {
  GameObject& screen = m.test_ads;
  auto& tests = screen.add_component<Testingads>();
  ui::panel(screen, "Background", ui::full_screen(), c::kBackdrop);
  ui::label(screen, "Title", "AD TESTS", ui::top({0.0f, 30.0f}, {800.0f, 80.0f}), ui::kHeadingFont,
            c::kButton);

  int slot = 0;
  const auto place = [&slot] {
    const int i = slot++;
    return ui::top_left({60.0f + 450.0f * (i % 4), 140.0f + 104.0f * (i / 4)}, {420.0f, 88.0f});
  };
  const auto add = [&](std::string name, std::string caption, std::function<void()> call) -> engine::Button& {
    return ui::button(screen, std::move(name), std::move(caption), place(), std::move(call), c::kButtonQuiet);
  };
  const auto on_tests = [&tests](auto call) { return on(tests, call); };
  const auto on_facade = [](void (AdsController::*hook)()) {
    return [hook] { ((*AdsController::Instance).*hook)(); };
  };

  for (int banner = 0; banner < 3; ++banner) {
    const std::string n = std::to_string(banner);
    add("ShowBanner" + n, "Show banner " + n,
        on_tests([banner](Testingads& t) { t.ShowBanner_Admob(banner); }));
    add("HideBanner" + n, "Hide banner " + n,
        on_tests([banner](Testingads& t) { t.HideBanner_Admob(banner); }));
    add("DestroyBanner" + n, "Destroy banner " + n,
        on_tests([banner](Testingads& t) { t.DestroyBanner_Admob(banner); }));
  }
  add("Interstitial", "Interstitial", on_tests([](Testingads& t) { t.ShowInterStitial_Admob(); }));
  add("InterstitialLoading", "Interstitial, countdown",
      on_tests([](Testingads& t) { t.ShowInterStitialLoading_Admob(); }));
  // Offered only once a rewarded ad is ready; its badge shows then.
  auto& rewarded = add("Rewarded", "Rewarded", on_tests([](Testingads& t) { t.ShowRewarded_Admob(); }));
  ui::image(rewarded.object(), "Badge", ui::top_right({-8.0f, 8.0f}, {70.0f, 36.0f}), c::kButton);
  rewarded.object().add_component<RewardReadyCheck>().RewardedBtn = rewarded;
  add("RewardedLoading", "Rewarded, countdown",
      on_tests([](Testingads& t) { t.ShowRewardedLoading_Admob(); }));
  add("RewardedInterstitial", "Rewarded interstitial",
      on_tests([](Testingads& t) { t.ShowRewardedInterstitial_Admob(); }));
  add("RewardedInterstitialLoading", "Rewarded inter., countdown",
      on_tests([](Testingads& t) { t.ShowRewardedInterstitialLoading_Admob(); }));
  add("SecondNetworkBanner", "Second network banner", on_tests([](Testingads& t) { t.ShowBanner_MAX(0); }));
  add("SecondNetworkHideBanner", "Second network hide", on_tests([](Testingads& t) { t.HideBanner_MAX(0); }));
  add("SecondNetworkInterstitial", "Second network inter.",
      on_tests([](Testingads& t) { t.ShowInterStitial_MAX(); }));
  add("SecondNetworkRewarded", "Second network rewarded",
      on_tests([](Testingads& t) { t.ShowRewarded_MAX(); }));

  add("FacadeReward", "Facade reward", on_facade(&AdsController::Test_ShowReward_Admob));
  add("FacadeRewardLoading", "Facade reward, countdown",
      on_facade(&AdsController::Test_ShowRewardLoading_Admob));
  add("FacadeRewardInter", "Facade reward inter.", on_facade(&AdsController::Test_ShowRewardInter_Admob));
  add("FacadeRewardInterLoading", "Facade reward inter., countd.",
      on_facade(&AdsController::Test_ShowRewardInterLoading_Admob));
  add("AllInterstitial", "Any network inter.", on_facade(&AdsController::ShowInterstitialAd_All));
  add("AllInterstitialLoading", "Any network inter., countd.",
      on_facade(&AdsController::ShowInterstitialAd_Loading_All));
  add("AllReward", "Any network reward", on_facade(&AdsController::Test_ShowReward_All));
  add("AllRewardLoading", "Any network reward, countd.",
      on_facade(&AdsController::Test_ShowRewardedAd_Loading_All));
  add("AllRewardInter", "Any network reward inter.",
      on_facade(&AdsController::Test_ShowRewardedInsterstitialAd_All));
  add("RemoveAds", "Remove ads", on_facade(&AdsController::RemoveAds));

  const Object self = screen;
  ui::button(screen, "Close", "CLOSE", ui::bottom_right({-60.0f, -40.0f}, {300.0f, 100.0f}), ui::hide(self));
  m.main_panel->find_child("Debug")->get_component<engine::Button>()->on_click().add_listener(ui::show(self));
  screen.set_active(false);
}

// Every button on the menu's own screens clicks audibly.
void add_click_sounds(MenuParts& m, GameObject& root) {
  const auto source = m.click;
  const auto clip = m.click_clip;
  for (GameObject* o : root.descendants())
    if (auto b = o->get_component<engine::Button>())
      b->on_click().add_listener([source, clip] { source->play_one_shot(clip); });
}

}  // namespace

ShopUpgradeSystem::ShopData authored_shop_catalogue() {
  ShopUpgradeSystem::ShopData data;
  data.shopItems = {
      shop_car("Pickup", true, 0, {{0, 120, 40}, {750, 135, 48}, {1500, 150, 56}}),
      shop_car("Van", false, 1500, {{0, 110, 35}, {600, 122, 42}, {1200, 134, 50}}),
      shop_car("Tipper", false, 3000, {{0, 100, 30}, {900, 112, 36}, {1800, 124, 44}, {2700, 136, 52}}),
      shop_car("Tanker", false, 5000, {{0, 95, 28}, {1200, 108, 34}, {2400, 121, 40}}),
  };
  return data;
}

void build_menu_scene(engine::Engine& e, const SceneOptions& options) {
  // Roots in the order their behaviours are created: the menu controller and the profile screens first.
  GameObject& menu_root = e.create_object("Menu");
  GameObject& audio_root = e.create_object("Audio");
  GameObject& scenery_root = e.create_object("Scenery");
  GameObject& showroom = e.create_object("Showroom");
  GameObject& canvas = ui::canvas(e, "Canvas");
  GameObject& profile_canvas = ui::canvas(e, "ProfileCanvas", kProfileCanvasOrder);
  GameObject& shop_root = e.create_object("Shop");
  GameObject& alert_canvas = ui::canvas(e, "AlertCanvas", kAlertCanvasOrder);
  GameObject& test_ads = ui::canvas(e, "TestAdsCanvas", kTestAdsCanvasOrder);

  auto& menu = menu_root.add_component<Main_Menu>();
  // Not under the profile canvas: closing the canvas must not stop its ad sequences.
  auto& profile = menu_root.add_component<ProfileManager>();
  // Active from the start, so a first run stores the default volumes before the showroom's sound control
  // reads them.
  auto& sound_settings = audio_root.add_component<AudioManager_BG>();

  MenuParts m{e,        options, menu_root,      audio_root,    scenery_root,
              showroom, canvas,  profile_canvas, shop_root,     alert_canvas,
              test_ads, menu,    profile,        sound_settings};

  build_audio(m);
  build_scenery(m);
  showroom.set_active(false);
  build_showroom(m);

  build_intro(m);
  build_main_panel(m);
  build_truck_selection(m);
  frame_showcase(m);
  build_level_panels(m);
  build_points_bar(m);
  build_settings(m);
  build_exit_question(m);
  build_overlays(m);

  build_profile(m);
  build_shop(m);
  build_alert(m);
  build_test_ads(m);

  menu.shopData_main_menu = authored_shop_catalogue();
  add_click_sounds(m, canvas);
  add_click_sounds(m, *m.shop_canvas);
}

}  // namespace content
