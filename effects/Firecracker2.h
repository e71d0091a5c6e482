#pragma once
// A firecracker: flies for 5 s, then stops and switches off the first active "MeshRenderer2".

#include "effects/FireworkPiece.h"

class Firecracker2 : public FireworkPiece {
 public:
  Firecracker2();
};
