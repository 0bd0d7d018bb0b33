// The VTOL engine page: its template is static, so the component has nothing to start or refresh.
#pragma once
#include "engine/core/Behaviour.h"

class ScreenECAMVTOL : public engine::Behaviour {};
