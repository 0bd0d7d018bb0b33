// The missile warner: present on some aircraft, switched on (the component enabled) by a mission.
#pragma once
#include "engine/core/Behaviour.h"

class MissileDetector : public engine::Behaviour {};
