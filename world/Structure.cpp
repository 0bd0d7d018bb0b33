/*
 * Turns a building's authored bulbs into signal lights of the world container when the weather
 * manager reports low lighting.
 */
#include "world/Structure.h"

#include "engine/core/Transform.h"
#include "foundation/Useful.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(Structure);

void Structure::ExplicitInit() {
    initialized = true;
    TimeWeatherManager* weather = Useful::UseTimeWeatherMng.get();
    WorldContainer* container = Useful::UseWorldContainer.get();
    // The mission's weather has to be applied before this runs, because ApplyWeatherPreset decides
    // whether lighting is low.
    if (!weather || !weather->LowLighting() || !container) return;
    for (const BulbLight& bulb : Bulbs)
        container->AddSignalLight(container->ConvertToWorldCont(transform()->TransformPoint(bulb.Location)),
                                  bulb.Size > 0 ? bulb.Size : BulbsDefaultSize, bulb.Color);
}
