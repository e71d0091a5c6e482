/*
 * Sets the flight values; Rocket2 looks up the same mesh name.
 */
#include "effects/Firecracker2.h"

Firecracker2::Firecracker2() : FireworkPiece(5.0f, "MeshRenderer2") {}
