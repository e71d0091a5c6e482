#pragma once
// A firecracker: flies for 7 s, then stops and switches off the first active "MeshRenderer1".

#include "effects/FireworkPiece.h"

class Firecracker1 : public FireworkPiece {
 public:
  Firecracker1();
};
