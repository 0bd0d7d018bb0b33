/*
 * Hands this body's cockpit attenuation to the shared sound manager, and does nothing while there
 * is none.
 */
#include "ground/PersonMechanicalInteract.h"

#include "foundation/CommonSFXManager.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(PersonMechanicalInteract);

void PersonMechanicalInteract::SetSoundAttenForSearchCam() {
    if (CommonSFXManager* sfx = Useful::UseSFXManager.get())
        sfx->TrySetInsideAttenuation(InsideCockpitAttenuation, 0);
}
