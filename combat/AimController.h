#pragma once
#include <vector>

#include "displays/CamPivot.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "flight/Damageable.h"

class MarkersDisplay;

// The aiming controller of an aircraft (a search camera, a gun aircraft's weapons): how it keeps its aim,
// the zoom it moves to, the point it looks at, and whether it still works. The aiming itself comes with
// the cameras that use it.
class AimController : public engine::Behaviour {
public:
    enum class AimType : int { Simple = 0, MaintainDirection = 1, MaintainPoint = 2, MaintainObjectLock = 3 };

    bool IsBroken = false;
    AimType AimMode = AimType::MaintainPoint;
    float nextZoomLevel = 0;                  // -1..1, where the zoom goes
    engine::Ref<engine::Transform> AimPoint;  // where it looks; its forward is the aim direction
    // Damage of these kinds to the aircraft breaks the controller (the parts it sits on).
    std::vector<Damageable::DamageType> BrokenBy;

    template <class V>
    void Fields(V& v) {
        v("IsBroken", IsBroken);
        v("AimMode", AimMode);
        v("AimPoint", AimPoint);
        v("BrokenBy", BrokenBy);
    }

    // The camera grouping and the markers the aiming shows in.
    void SetCurrentAimMode(CamPivot::Grouping modeGroup, MarkersDisplay* markersDisplay);
    CamPivot::Grouping CrtModeGroup() const { return modeGroup; }
    // Whether this damage reached the controller; it is broken from then on.
    bool HasReceivedDamage(const Damageable::DamageData& dmgData);

private:
    CamPivot::Grouping modeGroup = CamPivot::Grouping::AircraftDefault;
    engine::Ref<MarkersDisplay> markers;
};

ENGINE_ENUM(AimController::AimType, {"Simple", 0}, {"MaintainDirection", 1}, {"MaintainPoint", 2},
            {"MaintainObjectLock", 3});
