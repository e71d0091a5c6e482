#pragma once
// Spins a checkpoint marker about one of its own axes by a fixed angle each frame (AxisSpin).

#include "effects/AxisSpin.h"

class RotateCheckpoint : public AxisSpin {};
