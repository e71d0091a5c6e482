#pragma once
// Spins a scenery object about one of its own axes by a fixed angle each frame (AxisSpin).

#include "effects/AxisSpin.h"

class RotateSceneObject : public AxisSpin {};
