/*
 * Supplies the flight time and the unnumbered mesh name to FireworkPiece.
 */
#include "effects/Rocket1.h"

Rocket1::Rocket1() : FireworkPiece(3.0f, "MeshRenderer") {}
