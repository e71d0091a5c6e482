/*
 * Supplies this piece's flight time and mesh name to FireworkPiece.
 */
#include "effects/Rocket5.h"

Rocket5::Rocket5() : FireworkPiece(3.0f, "MeshRenderer5") {}
