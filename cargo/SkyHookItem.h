#pragma once
#include "engine/core/Behaviour.h"

// An item the skyhook can pick up in flight. So far only its kind is known.
class SkyHookItem : public engine::Behaviour {};
