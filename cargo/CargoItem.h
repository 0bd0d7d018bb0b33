#pragma once
#include "engine/core/Behaviour.h"

// An item that can be loaded into a cargo bay, hooked or dropped. So far only its kind is known.
class CargoItem : public engine::Behaviour {};
