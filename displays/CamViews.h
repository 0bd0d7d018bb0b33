// The camera pivots of a viewable body, and what switching between them changes on the body: the
// cockpit's head-up display and screens, the 2D head-up items, the near-drawn parts and the interior.
#pragma once
#include <span>
#include <vector>

#include "displays/CamPivot.h"
#include "displays/Cockpit.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "ground/Interior.h"

class FollowCams;
class PhysSystem;  // complete where a CamViews is added (its field visitor needs it)

class CamViews : public engine::Behaviour {
public:
    std::vector<engine::Ref<CamPivot>> Pivots;  // in the order of group cycling
    engine::Ref<::Cockpit> Cockpit;
    engine::Ref<::Interior> Interior;
    engine::Ref<::PhysSystem> PhysSystem;
    std::vector<engine::Ref<engine::GameObject>> NearSetObjects;  // drawn by the near camera in near views
    int IdxLastNearUseChildren = -1;   // entries 0 .. this index also move the renderers below them
    bool IsSeatingCloseToEnv = false;  // set by the seated person; read by the clip planes

    template <class V>
    void Fields(V& v) {
        v("Pivots", Pivots);
        v("Cockpit", Cockpit);
        v("Interior", Interior);
        v("PhysSystem", PhysSystem);
        v("NearSetObjects", NearSetObjects);
        v("IdxLastNearUseChildren", IdxLastNearUseChildren);
    }

    // The body: the authored one, else one on this object.
    ::PhysSystem* Body() const;
    CamPivot* FindCamPivotByFlavour(CamPivot::Flavour flavour) const;
    // Members of the group up to and including the first pivot of that flavour, minus 1; -1 when the
    // flavour is absent.
    int FindCamPivotIdxInGroup(CamPivot::Flavour flavour, CamPivot::Grouping group) const;
    int GetNumPivotsFromGroup(CamPivot::Grouping group) const;

    void UnloadCamViews(FollowCams& cams);
    // Places the cockpit's display for the next view and shows or hides the 2D head-up items; whether
    // the near camera is wanted.
    bool ChangeHUDs(CamPivot* next, std::span<const engine::Ref<engine::GameObject>> items);
    // Moves the near-set objects (or only the interior's) to the near render layer or back.
    void ChangeNearObjects(bool toNear, bool onlyInterior);
    void PrepareSwitchToNewCamPivot(CamPivot* next, CamPivot* previous, FollowCams& cams);
    void TrySetSoundAttenForSearchCam();
    bool IsUnloaded() const { return isUnloaded; }

private:
    static ::Cockpit::HUDPivot HUDPivotFor(const CamPivot* next);

    bool isUnloaded = true;
};
