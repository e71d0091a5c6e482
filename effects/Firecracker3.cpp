/*
 * Sets the flight values; Rocket3 looks up the same mesh name.
 */
#include "effects/Firecracker3.h"

Firecracker3::Firecracker3() : FireworkPiece(10.0f, "MeshRenderer3") {}
