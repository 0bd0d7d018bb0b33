// The AI driver of a ground vehicle: the base's route follower.
#pragma once
#include "ai/BaseAIInput.h"

class VehicleAIInput : public BaseAIInput {};
