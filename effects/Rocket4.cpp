/*
 * Supplies this piece's flight time and mesh name to FireworkPiece.
 */
#include "effects/Rocket4.h"

Rocket4::Rocket4() : FireworkPiece(3.0f, "MeshRenderer4") {}
