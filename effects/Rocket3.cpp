/*
 * Sets the flight values; Firecracker3 looks up the same mesh name.
 */
#include "effects/Rocket3.h"

Rocket3::Rocket3() : FireworkPiece(2.0f, "MeshRenderer3") {}
