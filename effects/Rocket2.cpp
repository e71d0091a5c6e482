/*
 * Sets the flight values; Firecracker2 looks up the same mesh name.
 */
#include "effects/Rocket2.h"

Rocket2::Rocket2() : FireworkPiece(3.0f, "MeshRenderer2") {}
