#include "world/TimeWeatherManager.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(TimeWeatherManager);

void TimeWeatherManager::Awake() {
    Useful::UseTimeWeatherMng = this;
}
