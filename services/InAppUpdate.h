#pragma once
// Anchor of the store's in-app update flow in the scenes; the flow itself is not wired in.

#include "platform/core/Behaviour.h"

class InAppUpdate : public engine::Behaviour {};
