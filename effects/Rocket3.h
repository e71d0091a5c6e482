#pragma once
// A rocket: flies for 2 s, then stops and switches off the first active "MeshRenderer3".

#include "effects/FireworkPiece.h"

class Rocket3 : public FireworkPiece {
 public:
  Rocket3();
};
