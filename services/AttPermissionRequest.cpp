#include "services/AttPermissionRequest.h"

// No platform here asks for tracking permission, so there is nothing to request.
void AttPermissionRequest::on_create() {}
