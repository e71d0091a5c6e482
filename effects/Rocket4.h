#pragma once
// A rocket: flies for 3 s, then stops and switches off the first active "MeshRenderer4".

#include "effects/FireworkPiece.h"

class Rocket4 : public FireworkPiece {
 public:
  Rocket4();
};
