/*
 * Carries out on the body what a change of camera pivot calls for: the cockpit display, the 2D
 * head-up items, the objects on the near render layer and the interior. PrepareSwitchToNewCamPivot
 * drives a switch. It runs ChangeHUDs each time, then compares the next pivot with the previous
 * one and touches layers, cockpit and interior only where category or nearness differ.
 * UnloadCamViews undoes this and sets isUnloaded, which makes the following switch disregard its
 * previous pivot.
 */
#include "displays/CamViews.h"

#include "displays/FollowCams.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "ground/PersonMechanicalInteract.h"

using namespace engine;

ENGINE_COMPONENT(CamViews);

namespace {
using F = CamPivot::Flavour;
using HUDPivot = Cockpit::HUDPivot;

constexpr int kDefaultLayer = 0;
}  // namespace

::PhysSystem* CamViews::Body() const {
    if (::PhysSystem* body = PhysSystem.get()) return body;
    return GetComponent<::PhysSystem>();
}

CamPivot* CamViews::FindCamPivotByFlavour(CamPivot::Flavour flavour) const {
    for (const auto& ref : Pivots)
        if (CamPivot* p = ref.get(); p && p->Flavo == flavour) return p;
    return nullptr;
}

int CamViews::FindCamPivotIdxInGroup(CamPivot::Flavour flavour, CamPivot::Grouping group) const {
    int members = 0;
    for (const auto& ref : Pivots) {
        CamPivot* p = ref.get();
        if (!p) continue;
        if (p->Group == group) ++members;
        // With groups A, B, A in Pivots and the flavour on the third entry, members is 2 and the
        // result 1. A match outside the group yields the index of the last member before it, or -1
        // if none came before, which looks the same as an absent flavour.
        if (p->Flavo == flavour) return members - 1;
    }
    return -1;
}

int CamViews::GetNumPivotsFromGroup(CamPivot::Grouping group) const {
    int n = 0;
    for (const auto& ref : Pivots)
        if (CamPivot* p = ref.get(); p && p->Group == group) ++n;
    return n;
}

Cockpit::HUDPivot CamViews::HUDPivotFor(const CamPivot* next) {
    if (!next) return HUDPivot::None;
    if (next->Categ == CamPivot::Category::Interior) {
        switch (next->Flavo) {
            case F::Cockpit_Captain:
            case F::Cockpit_Close_Captain:
                return HUDPivot::Captain;
            case F::Cockpit_Copilot:
            case F::Cockpit_Close_Copilot:
                return HUDPivot::Copilot;
            default:
                return HUDPivot::OtherInterior;
        }
    }
    // Interior pivots have all returned above, so these two flavours count only for pivots of
    // another category.
    if (next->Flavo == F::Front_HUD || next->Flavo == F::Remote_HUD) return HUDPivot::Outside;
    return HUDPivot::None;
}

bool CamViews::ChangeHUDs(CamPivot* next, std::span<const Ref<GameObject>> items) {
    bool placed = false;
    if (::Cockpit* cockpit = Cockpit.get()) {
        HUDPivot where = HUDPivotFor(next);
        cockpit->SwitchHUDAndScreens(where);
        placed = where != HUDPivot::None;
    }
    // CanShowUIHUD is asked by position in the list, so the order of the items matters. Without a
    // next pivot every item is switched on.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
        if (GameObject* item = items[i].get()) item->SetActive(!next || next->CanShowUIHUD(i));
    if (placed) return true;
    return next && next->IsNear;
}

void CamViews::ChangeNearObjects(bool toNear, bool onlyInterior) {
    const int nearLayer = Useful::NearRenderLayer();
    // With a negative layer number nothing is moved, in either direction.
    if (nearLayer < 0) return;
    // Only objects found on the source layer are moved, so asking twice for the same direction
    // changes nothing the second time.
    const int source = toNear ? kDefaultLayer : nearLayer;
    const int target = toNear ? nearLayer : kDefaultLayer;
    const std::vector<Ref<GameObject>>* list = &NearSetObjects;
    int useChildren = IdxLastNearUseChildren;
    if (onlyInterior) {
        ::Interior* interior = Interior.get();
        if (!interior) return;
        list = &interior->InnerObjects;
        useChildren = interior->IdxLastInnerUseChildren;
    }
    for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i) {
        GameObject* obj = (*list)[i].get();
        // An entry on another layer belongs elsewhere: leave it with everything below it.
        if (!obj || obj->layer() != source) continue;
        obj->SetLayer(target);
        // With an index of 1, entries 0 and 1 take the renderers below them along, while entry 2
        // and later ones move alone. At -1 every entry moves alone.
        if (i > useChildren) continue;
        for (Renderer* r : obj->GetComponentsInChildren<Renderer>(true))
            if (r->gameObject()->layer() == source) r->gameObject()->SetLayer(target);
    }
}

void CamViews::PrepareSwitchToNewCamPivot(CamPivot* next, CamPivot* previous, FollowCams& cams) {
    // These values stand for having no earlier view. A first switch to a near interior pivot
    // therefore differs in both, so the near objects move and the inside view is prepared.
    CamPivot::Category prevCateg = CamPivot::Category::Undefined;
    bool prevNear = false;
    if (isUnloaded) {
        // Nothing of this body was prepared yet: build the near parts, cockpit and interior from scratch.
        isUnloaded = false;
    } else if (previous) {
        prevCateg = previous->Categ;
        prevNear = previous->IsNear;
    }
    cams.EnableDisableNearCamera(ChangeHUDs(next, cams.HUDItemsUI));
    if (!next) return;
    // The display was already updated above, because two interior pivots of equal nearness can
    // still belong to different seats. Everything below depends on category and nearness alone.
    if (next->Categ == prevCateg && next->IsNear == prevNear) return;

    if (next->IsNear && !prevNear)
        ChangeNearObjects(true, false);
    else if (!next->IsNear && prevNear)
        ChangeNearObjects(false, false);

    // Leaving an interior matters as much as entering one: nextInside is then false and both parts
    // are told so. A change between two non-interior pivots skips them.
    const bool nextInside = next->Categ == CamPivot::Category::Interior;
    if (nextInside || prevCateg == CamPivot::Category::Interior) {
        if (::Cockpit* cockpit = Cockpit.get()) cockpit->PrepareForInsideView(nextInside);
        if (::Interior* interior = Interior.get())
            interior->ChangeInnerObjectsVisibility(nextInside, ::Interior::ReasonCamera);
    }
}

void CamViews::UnloadCamViews(FollowCams& cams) {
    // A null pivot gives HUDPivot::None and a false result, so the near camera is switched off as
    // well.
    cams.EnableDisableNearCamera(ChangeHUDs(nullptr, cams.HUDItemsUI));
    ChangeNearObjects(false, false);
    if (::Cockpit* cockpit = Cockpit.get()) cockpit->PrepareForInsideView(false);
    if (::Interior* interior = Interior.get())
        interior->ChangeInnerObjectsVisibility(false, ::Interior::ReasonCamera);
    // The body is now in its outside state, so a later switch must not compare against the pivot
    // used before the unload, or it could find no difference and skip the preparation.
    isUnloaded = true;
}

void CamViews::TrySetSoundAttenForSearchCam() {
    if (auto* person = GetComponentInChildren<PersonMechanicalInteract>())
        person->SetSoundAttenForSearchCam();
}
