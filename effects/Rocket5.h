#pragma once
// A rocket: flies for 3 s, then stops and switches off the first active "MeshRenderer5".

#include "effects/FireworkPiece.h"

class Rocket5 : public FireworkPiece {
 public:
  Rocket5();
};
