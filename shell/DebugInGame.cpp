/*
 * Shows live values of one mission object at a time on a debug panel. The previous and next
 * messages ask the current mission for an object and pass it to PopulateFields, which keeps its
 * game object in crtGameObject and writes the row names; Update then fills in the values each
 * frame. Row 0 is for the rigid body and rows 1 to 7 for a missile. Everything hangs on
 * crtGameObject: while it is null, Update changes nothing.
 */
#include "shell/DebugInGame.h"

#include "combat/MissilePhysics.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/text/Format.h"
#include "flight/Damageable.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(DebugInGame);

using engine::Vector3;

namespace {

// Falls back to the number when the enum has no name table or the value has no name in it.
template <class E>
std::string EnumText(E value) {
    const engine::EnumInfo* info = engine::EnumNames<E>::Get();
    const char* name = info ? info->NameOf(static_cast<long long>(value)) : nullptr;
    return name ? name : std::to_string(static_cast<int>(value));
}

}  // namespace

void DebugInGame::Messages(engine::MessageTable<DebugInGame>& m) {
    m.On("OnDebugPrevItem", &DebugInGame::OnDebugPrevItem);
    m.On("OnDebugNextItem", &DebugInGame::OnDebugNextItem);
    m.On("OnDebugApplyBackDamage", &DebugInGame::OnDebugApplyBackDamage);
    m.On("OnCloseDebug", &DebugInGame::OnCloseDebug);
}

void DebugInGame::Start() {
    ClearFields();
}

// Once the object is gone the labels keep their last texts until another item is chosen or the
// panel is closed.
void DebugInGame::Update() {
    engine::GameObject* obj = crtGameObject.get();
    if (!obj) return;
    Vector3 p = GetLocationCont();
    if (ContPosValLabel) ContPosValLabel->SetText(engine::Format("({0:F2}, {1:F2}, {2:F2})", p.x, p.y, p.z));
    Vector3 e = obj->transform()->eulerAngles();
    if (RotValLabel) RotValLabel->SetText(engine::Format("({0:F5}, {1:F5}, {2:F5})", e.x, e.y, e.z));
    RefreshFields(false);
}

void DebugInGame::ClearFields() {
    for (const auto* labels : {&FieldDescrLabels, &FieldValLabels})
        for (const engine::Ref<engine::UILabel>& l : *labels)
            if (l) l->SetText("");
}

// Gives the position in the world container's coordinates, or the plain scene position when there
// is no container. The distance flown compares two of these, so both ends must come from here.
Vector3 DebugInGame::GetLocationCont() const {
    engine::GameObject* obj = crtGameObject.get();
    if (!obj) return Vector3::zero;
    Vector3 p = obj->transform()->position();
    WorldContainer* wc = Useful::UseWorldContainer.get();
    return wc ? wc->ConvertToWorldCont(p) : p;
}

// An index outside the list is ignored, so a panel may have fewer labels than there are rows.
void DebugInGame::SetField(const std::vector<engine::Ref<engine::UILabel>>& labels, int idx,
                           std::string text) {
    if (idx < 0 || idx >= static_cast<int>(labels.size())) return;
    if (engine::UILabel* l = labels[static_cast<size_t>(idx)].get()) l->SetText(std::move(text));
}

// True writes the row names, once per chosen object; false writes the values. The two are never
// written in the same call.
void DebugInGame::RefreshFields(bool onItemChanged) {
    engine::GameObject* obj = crtGameObject.get();
    if (!obj) return;
    if (onItemChanged) {
        SetField(FieldDescrLabels, 0, "Rigidbody");
    } else {
        auto* body = obj->GetComponent<engine::Rigidbody>();
        SetField(FieldValLabels, 0, !body ? "NA" : (body->IsSleeping() ? "Sleeping" : "Awake"));
    }
    RefreshFieldsMissile(onItemChanged);
}

bool DebugInGame::RefreshFieldsMissile(bool onItemChanged) {
    engine::GameObject* obj = crtGameObject.get();
    auto* missile = obj ? obj->GetComponent<MissilePhysics>() : nullptr;
    if (!missile) return false;
    if (onItemChanged) {
        static constexpr const char* names[NumMissileFields] = {
            "State", "Type", "ETA [s]", "Velo [m/s]", "Altitude [m]", "Dist Flown", "Pitch Angle"};
        for (int i = 0; i < NumMissileFields; ++i) SetField(FieldDescrLabels, i + 1, names[i]);
        // The start point for "Dist Flown" is where the missile was when chosen, not where it was
        // launched.
        localVariable1 = GetLocationCont();
        return true;
    }
    Vector3 pos = GetLocationCont();
    float eta = missile->InterceptionETA;
    // Angle to the vertical turned into pitch: level flight is 90 - 90 = 0, straight up 90 - 0 =
    // 90, straight down 90 - 180 = -90.
    float pitch = 90 - Vector3::Angle(Vector3::up, obj->transform()->forward());
    SetField(FieldValLabels, 1, EnumText(missile->CrtState()));
    SetField(FieldValLabels, 2, EnumText(missile->MissileKind));
    SetField(FieldValLabels, 3, eta < MissilePhysics::NoInterception ? engine::Format("{0:F1}", eta) : "NA");
    SetField(FieldValLabels, 4, engine::Format("{0:F0}", missile->Velocity().magnitude()));
    SetField(FieldValLabels, 5, engine::Format("{0:F0}", pos.y));
    // A straight line, not the path's length: from (0, 100, 0) to (300, 500, 0) it shows 500, and
    // a missile that circles back shows about 0.
    SetField(FieldValLabels, 6, engine::Format("{0:F0}", Vector3::Distance(pos, localVariable1)));
    SetField(FieldValLabels, 7, engine::Format("{0:F1}", pitch));
    return true;
}

// The rows are cleared first, or a missile's names would stay beside an object that has none.
// crtGameObject must be set before RefreshFields, which reads it. An entry without a game object
// still shows its id and description.
void DebugInGame::PopulateFields(const Mission::MsObj* msObj) {
    ClearFields();
    if (msObj) {
        if (IdxUIdValLabel) IdxUIdValLabel->SetText(engine::Format("{0} | {1}", crtIdx, msObj->UniqueId));
        if (NameValLabel) NameValLabel->SetText(msObj->Description);
        crtGameObject = msObj->GameObjReference.get();
        if (crtGameObject) RefreshFields(true);
    } else {
        if (IdxUIdValLabel) IdxUIdValLabel->SetText(std::to_string(crtIdx));
        if (NameValLabel) NameValLabel->SetText("NA");
        crtGameObject = nullptr;
    }
    if (ContPosValLabel) ContPosValLabel->SetText("");
    if (RotValLabel) RotValLabel->SetText("");
}

Mission* DebugInGame::CrtMission() {
    MissionsManager* m = Useful::UseMissionsMng.get();
    return m ? m->CrtMission.get() : nullptr;
}

// The mission's step is finished before PopulateFields prints crtIdx. Without a mission the name
// reads "NA".
void DebugInGame::OnDebugPrevItem() {
    Mission* mission = CrtMission();
    PopulateFields(mission ? mission->GetPrevMissionObject(crtIdx) : nullptr);
}

void DebugInGame::OnDebugNextItem() {
    Mission* mission = CrtMission();
    PopulateFields(mission ? mission->GetNextMissionObject(crtIdx) : nullptr);
}

void DebugInGame::OnDebugApplyBackDamage() {
    engine::GameObject* obj = crtGameObject.get();
    if (auto* damage = obj ? obj->GetComponent<Damageable>() : nullptr)
        damage->ApplyDamage(Damageable::DamageType::Back, Damageable::DamageMsgParam::None, false);
}

// Dropping the object keeps Update idle if the panel is opened again, until an item is chosen.
// crtIdx is kept, so stepping goes on from the same place.
void DebugInGame::OnCloseDebug() {
    gameObject()->SetActive(false);
    crtGameObject = nullptr;
    ClearFields();
}
