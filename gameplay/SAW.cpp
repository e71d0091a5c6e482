/*
 * Cuts a tree by either of two routes that meet in cut_tree: the sequence started when the blade
 * enters a TREE trigger, or the hundredth call of Cutt. While contact lasts, on_trigger_stay
 * records the tree and its particles, which cut_tree needs, so a stay must come before a cut.
 * cut_tree then brings back the driving camera and buttons and plays the jaw motion.
 */
#include "gameplay/SAW.h"

#include "gameplay/Game_Manager.h"
#include "gameplay/Saw_Controller.h"
#include "gameplay/excuvator_collision.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/ConvexMeshCollider.h"
#include "platform/render/Animator.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace {

using Object = engine::Handle<engine::GameObject>;

// The parent as a handle, so a missing level in the hierarchy is a clear error rather than a null pointer.
Object parent_of(const engine::GameObject& object) { return Object(object.parent()); }

}  // namespace

engine::GameObject& SAW::arm() const { return *parent_of(*parent_of(object())); }

void SAW::on_trigger_enter(const engine::Contact& other) {
  if (!other.object->compare_tag("TREE")) return;
  saw_cuttr->play();
  start_sequence(delay_anim(), "delay_anim");
}

void SAW::on_trigger_stay(const engine::Contact& other) {
  if (!other.object->compare_tag("TREE")) return;
  Game_Manager::_Instance->excuvatr_controller_lvl3->set_active(false);
  // The tag sits on a part of the tree: its parent carries the animator that cut_tree uses, its
  // first child the particles.
  tree_tocut = parent_of(*other.object);
  particles_treecut = other.object->child(0).handle();
  particles_treecut->set_active(true);
}

void SAW::on_trigger_exit(const engine::Contact& other) {
  if (!other.object->compare_tag("TREE")) return;
  cancel_invoke("Cutt");
  // tree_tocut keeps its value after contact ends, so a cut that comes later still finds the tree.
  other.object->child(0).set_active(false);
}

engine::Sequence SAW::delay_anim() {
  co_await engine::WaitSeconds{2.0};
  cut_tree(true);
}

void SAW::Cutt() {
  ++cutter;
  if (cutter < 100) return;
  // Counted again from zero even if this cut fails (no tree touched yet), so presses do not pile up.
  cutter = 0;
  cut_tree(false);
}

// The timed cut passes true to bring the minimap back; the button cut leaves the minimap as it is.
void SAW::cut_tree(bool show_minimap) {
  tree_tocut->get_component<engine::Animator>()->set_bool("tree", true);

  Game_Manager& manager = *Game_Manager::_Instance;
  manager.torq_camera->set_active(true);
  excuvator_collision::ins->camera_tree_cut->set_active(false);
  // With its collider off the blade starts no further cut; this class does not switch it on again.
  object().get_component<engine::ConvexMeshCollider>()->set_enabled(false);
  engine().service<engine::VehicleRegistry>().set_external_braking(false);
  manager.ALL_Buttons_Torq->set_active(true);
  if (show_minimap) manager.Minimap->set_active(true);
  Saw_Controller::INS->isrotation_back = false;

  engine::Animator& jaw = *arm().get_component<engine::Animator>();
  // The animator has to be enabled for the jaw motion; animator() disables it two seconds later.
  jaw.set_enabled(true);
  jaw.set_bool("jaw", true);

  particles_treecut->set_active(false);
  saw_cuttr->pause();
  invoke("animator", 2.0f);
}

void SAW::animator() {
  cancel_invoke("animator");
  arm().get_component<engine::Animator>()->set_enabled(false);
}

const engine::MethodTable& SAW::methods() const {
  static const auto table = engine::MethodTable::of<SAW>({
      {"Cutt", &SAW::Cutt},
      {"animator", &SAW::animator},
      {"delay_anim", &SAW::delay_anim},
  });
  return table;
}
