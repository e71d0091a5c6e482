#pragma once
// A rocket: flies for 3 s, then stops and switches off the first active "MeshRenderer2".

#include "effects/FireworkPiece.h"

class Rocket2 : public FireworkPiece {
 public:
  Rocket2();
};
