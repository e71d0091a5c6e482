#pragma once
// Anchor of a further ad network in the scenes; ads run through the first network only.

#include "platform/core/Behaviour.h"

class MaxMediation : public engine::Behaviour {};
