/*
 * Defines the private handle and the public const reference bound to it.
 */
#include "services/IAP_Controller.h"

engine::Handle<IAP_Controller> IAP_Controller::instance_;
const engine::Handle<IAP_Controller>& IAP_Controller::Instance = IAP_Controller::instance_;
