/*
 * Turns each rod's pivot towards its target every frame, skipping rods whose marker is inactive or
 * whose transforms are unset.
 */
#include "foundation/KinematicRods.h"

#include <cmath>

#include "engine/core/Log.h"

using namespace engine;

ENGINE_COMPONENT(KinematicRods);

void KinematicRods::Update() {
    for (KineRod& rod : Rods) rod.Actuate();
}

void KinematicRods::KineRod::Actuate() {
    if (!ActiveMarker || !ActiveMarker->activeInHierarchy() || !RodPivot || !AlignPos) return;
    // Zero means not worked out yet; the value is kept after the first active frame.
    if (invSign == 0) {
        if (SignZAxis == 0) {
            Log::Once("KineRodZero", LogLevel::Debug, "A kinematic rod with SignZAxis 0 stays still");
            return;
        }
        invSign = 1 / std::fabs(SignZAxis);
    }
    Vector3 d = AlignPos->position() - RodPivot->position();
    if (invSign == 1) {
        Vector3 up = StableUpAxis ? StableUpAxis->up() : RodPivot->up();
        RodPivot->SetRotation(Quaternion::LookRotation(d * SignZAxis, up));
    } else {
        // The product is only a sign: SignZAxis -2 gives 0.5 * -2 = -1, so Y points away from the
        // target.
        Vector3 up = (d * (invSign * SignZAxis)).normalized();
        Vector3 fwd = Vector3::Cross(RodPivot->right(), up);
        RodPivot->SetRotation(Quaternion::LookRotation(fwd, up));
    }
}
