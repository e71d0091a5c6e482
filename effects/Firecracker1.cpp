/*
 * Supplies this piece's flight time and mesh name to FireworkPiece.
 */
#include "effects/Firecracker1.h"

Firecracker1::Firecracker1() : FireworkPiece(7.0f, "MeshRenderer1") {}
