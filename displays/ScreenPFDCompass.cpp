/*
 * Feeds the aircraft and this screen's compass and path parts to the update shared with ScreenHSI
 * on each refresh.
 */
#include "displays/ScreenPFDCompass.h"

#include "displays/ScreenHSI.h"
#include "flight/AircraftPhysics.h"

ENGINE_COMPONENT(ScreenPFDCompass);

void ScreenPFDCompass::UpdateHeadingDisplay() {
    ScreenHSI::UpdateCompassAndPath(*aircraft, {Compass.get(), PathContainer.get(), PathAlignment.get(),
                                                PathDeviation.get(), PathDevPointsPerDeg, MaxPathDevPoints});
}
