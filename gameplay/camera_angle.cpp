/*
 * Finds the vehicle camera on the first frame, then overwrites its distance and height, undoing
 * values written there by others.
 */
#include "gameplay/camera_angle.h"

#include "gameplay/Game_Manager.h"
#include "platform/vehicle/VehicleCamera.h"

void camera_angle::on_first_frame() {
  torq_camera = Game_Manager::_Instance->torq_camera->get_component<engine::VehicleCamera>();
}

void camera_angle::on_after_frame() {
  torq_camera->distance = camera_distance;
  torq_camera->height = camera_height;
}
