#pragma once
// A rocket: flies for 3 s, then stops and switches off the first active "MeshRenderer".

#include "effects/FireworkPiece.h"

class Rocket1 : public FireworkPiece {
 public:
  Rocket1();
};
