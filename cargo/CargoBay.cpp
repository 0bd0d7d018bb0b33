/*
 * Stows items in a bay, carries them along with it and lets them out for an airdrop. Places are
 * measured along and across the pivot, or the bay's own transform when no pivot is set;
 * AddCargoItem records them in Items, and LateUpdate puts the items back there after the bay has
 * moved. For a drop, RefreshNumItemsCanDrop sets how many, OpenCloseFlatDoor works the door, and
 * BeginCargoDrop moves entries from Items to the dropping list once the door is fully open. The
 * entrance, door and alignment tests only read state.
 */
#include "cargo/CargoBay.h"

#include <algorithm>
#include <cmath>

#include "cargo/CargoItem.h"
#include "displays/WarningsDisplay.h"
#include "engine/physics/Rigidbody.h"
#include "flight/AircraftPhysics.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(CargoBay);

bool CargoBay::CheckObstructingEntrance(const PhysSystem& physSystem) const {
    const Transform* pivot = Pivot ? Pivot.get() : transform();
    Vector3 d = physSystem.Position() - pivot->position();
    Vector3 D = physSystem.Dimensions();
    if (std::fabs(Vector3::Dot(d, pivot->up())) > 2 * D.y) return false;
    // Half the body's length serves as its reach sideways too, whichever way it is turned.
    if (std::fabs(Vector3::Dot(d, pivot->right())) - D.z / 2 > Width / 2) return false;
    float fwd = Vector3::Dot(d, pivot->forward());
    // Blocks when its rear end is at least 1 m beyond the hold's back and its front end is not
    // past the ramp's end. With the default 5 m and 4 m, a 4 m long body blocks while its centre
    // is 4 to 11 m behind the pivot.
    return !(D.z / 2 - fwd < DistBack + 1 || -fwd - D.z / 2 > DistBack + LengthRamp);
}

bool CargoBay::IsRampOrFlatDoorOpen(bool includeOpeningNow, bool checkRamp, bool checkFlat,
                                    bool includeRemovedDoor) const {
    using S = Interior::DoorState;
    auto open = [&](S s) {
        return s == S::Open || s == S::JammedOpen || (includeOpeningNow && s == S::Opening);
    };
    if (checkFlat) {
        // A bay without a flat door counts as open here, whereas one without a ramp counts as shut
        // below.
        if (!HasFlatDoor || open(FlatDoorState)) return true;
        bool r = includeRemovedDoor && FlatDoorState == S::Removed;
        // A shut flat door settles the answer only when the ramp is not asked about; otherwise the
        // ramp decides.
        if (r || !checkRamp) return r;
    }
    if (checkRamp) {
        if (!HasRamp) return false;
        if (open(RampState)) return true;
        return includeRemovedDoor && RampState == S::Removed;
    }
    return false;
}

Vector3 CargoBay::GetInsideBayPositionWS(float longitude, float latitude) const {
    const Transform* pivot = Pivot ? Pivot.get() : transform();
    return pivot->position() + pivot->forward() * longitude + pivot->right() * latitude;
}

void CargoBay::AddCargoItem(CargoItem* item, float longitude, float latitude, int direction) {
    if (!item) return;
    Transform* t = item->transform();
    t->SetPosition(GetInsideBayPositionWS(longitude, latitude));
    const Transform* pivot = Pivot ? Pivot.get() : transform();
    // Keep the item's fore or aft when asked: whichever end of the bay is nearer its own forward.
    const bool aft = direction < 0 && Vector3::Dot(t->forward(), pivot->forward()) < 0;
    // Worked out before the rotation is set, which overwrites the item's own heading. An item
    // facing backward with direction -1 gets exactly 180 degrees; otherwise it is lined up with
    // the bay.
    const Quaternion turn = aft ? Quaternion::Euler(Vector3(0, 180, 0)) : Quaternion::identity;
    t->SetRotation(pivot->rotation() * turn);
    Items.push_back({item, longitude, latitude, turn});
}

void CargoBay::LateUpdate() {
    const Quaternion rot = PivotOrSelf()->rotation();
    for (const StowedItem& s : Items) {
        CargoItem* item = s.Item.get();
        if (!item || item->InTransfer()) continue;
        const Rigidbody* body = item->GetComponent<Rigidbody>();
        if (body && !body->isKinematic) continue;  // physics carries it
        // The stored turn is applied in the bay's frame, so an item stowed backward stays so
        // however the bay pitches or rolls.
        item->transform()->SetPositionAndRotation(GetInsideBayPositionWS(s.Longitude, s.Latitude),
                                                  rot * s.Turn);
    }
}

namespace {
// The default index of -1 ends up as null here. The pointer leads into the interior's own vector,
// so it must not be kept across a change of that vector's size.
Interior::DoorOperation* DoorOf(const CargoBay& bay, int idx) {
    Interior* interior = bay.GetComponent<Interior>();
    if (!interior || idx < 0 || idx >= static_cast<int>(interior->DoorsOperations.size())) return nullptr;
    return &interior->DoorsOperations[idx];
}
}  // namespace

Interior::DoorOperation* CargoBay::GetFlatDoorStatus() const {
    return DoorOf(*this, IdxFlatDoorOperation);
}

Interior::DoorOperation* CargoBay::GetRampDoorStatus() const {
    return DoorOf(*this, IdxRampDoorOperation);
}

// ---- The airdrop.

void CargoBay::RefreshNumItemsCanDrop(int wanted) {
    if (wanted != KeepChoice) numItemsToDrop = wanted;
    const int count = NumItemsInBay();
    // With 5 items a wish for 8 becomes 5 and one for 0 becomes 1; an empty bay gives 0. The lower
    // bound must drop to 0 then, as clamp needs its bounds in order.
    numItemsToDrop = std::clamp(numItemsToDrop, count > 0 ? 1 : 0, count);
}

// Only asks: it does not take the hold, so HeldFor has to be set elsewhere.
bool CargoBay::VerifyNotHoldForAnother(HoldFor operation, bool warn) const {
    if (HeldFor == HoldFor::None || HeldFor == operation) return true;
    if (warn) Useful::UseWarningMessage(static_cast<int>(WarningsDisplay::WarnType::CantUseCargoOpOther));
    return false;
}

bool CargoBay::OpenCloseFlatDoor(bool open) {
    Interior::DoorOperation* door = GetFlatDoorStatus();
    if (!door || !door->IsUsableNow()) return false;
    // Toggle reverses the door, so it is called only when the door is not already open or opening
    // as wanted.
    if (door->IsOpenOrOpening() != open) door->Toggle();
    FlatDoorState = door->crtDoorState;
    return true;
}

bool CargoBay::BeginCargoDrop(CargoItem* only) {
    const auto* body = GetComponentInParent<AircraftPhysics>();
    auto warn = [](WarningsDisplay::WarnType w) { Useful::UseWarningMessage(static_cast<int>(w)); };
    if (body && body->IsGrounded) {
        warn(WarningsDisplay::WarnType::CantAirdropOnGround);
        return false;
    }
    // Reads the door operation itself and not the FlatDoorState copy; a door that is still opening
    // does not pass.
    const Interior::DoorOperation* door = GetFlatDoorStatus();
    if (!door || door->crtDoorState != Interior::DoorState::Open || Items.empty() || numItemsToDrop <= 0) {
        warn(WarningsDisplay::WarnType::CantAirdropNotFlat);
        return false;
    }
    dropping.clear();
    // Takes entries from the front until the chosen number is reached: 2 of 5 leaves the last 3.
    // erase returns the next entry, so the iterator is advanced by hand only for a skipped one.
    for (auto it = Items.begin(); it != Items.end() && static_cast<int>(dropping.size()) < numItemsToDrop;) {
        if (only && it->Item.get() != only) {
            ++it;
            continue;
        }
        dropping.push_back(it->Item);
        it = Items.erase(it);
    }
    // Fewer items may remain than the choice: dropping 4 of 5 brings it down to 1.
    RefreshNumItemsCanDrop(KeepChoice);
    return !dropping.empty();
}

CargoItem* CargoBay::FirstDroppingItem() const {
    for (const auto& ref : dropping)
        if (CargoItem* item = ref.get()) return item;
    return nullptr;
}

void CargoBay::RemoveCargoItem(CargoItem* item) {
    std::erase_if(Items, [item](const StowedItem& s) { return s.Item.get() == item; });
}

Vector3 CargoBay::GetInsideBayDirection(const CargoItem& item) const {
    const Vector3 fwd = PivotOrSelf()->forward();
    // An item standing exactly across the bay has a dot product of 0 and gets the forward
    // direction.
    return Vector3::Dot(item.transform()->forward(), fwd) < 0 ? -fwd : fwd;
}

Vector3 CargoBay::BackPoint() const {
    const Transform* pivot = PivotOrSelf();
    return pivot->position() - pivot->forward() * DistBack;
}

bool CargoBay::CheckAlignedWith(const CargoBay& other, float deviationLimit,
                                float separationTolerance) const {
    const Vector3 f1 = PivotOrSelf()->forward(), f2 = other.PivotOrSelf()->forward();
    if (Vector3::Dot(f1, f2) >= 0) return false;  // not facing each other
    const Vector3 b1 = BackPoint(), b2 = other.BackPoint();
    auto offAxis = [](const Vector3& d, const Vector3& axis) {
        Vector3 lateral = d - axis * Vector3::Dot(d, axis);
        return lateral.magnitude();
    };
    // Measured against both centre lines, since a bay standing at an angle can have its back on
    // the other's line while its own line misses the other's back.
    if (offAxis(b2 - b1, f1) > deviationLimit || offAxis(b1 - b2, f2) > deviationLimit) return false;
    const float ramps = (HasRamp ? LengthRamp : 0) + (other.HasRamp ? other.LengthRamp : 0);
    // The other back lies behind this one, so the dot product is negative and the sign is turned.
    // Backs 8.5 m apart with two 4 m ramps leave a gap of 0.5 m.
    const float gap = -Vector3::Dot(b2 - b1, f1) - ramps;
    return gap >= -separationTolerance && gap <= deviationLimit;
}
