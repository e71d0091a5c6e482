#pragma once
// A firecracker: flies for 10 s, then stops and switches off the first active "MeshRenderer3".

#include "effects/FireworkPiece.h"

class Firecracker3 : public FireworkPiece {
 public:
  Firecracker3();
};
